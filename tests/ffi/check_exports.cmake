# Compares the library's defined dynamic symbols with the expected list, and checks that it
# imports no lock: encoders and writers share no mutable state, so no mutex, once flag or
# static guard (a function-local static initialised at run time takes the guard's lock).
# Thread-local storage for the last error is no lock and is allowed.
cmake_minimum_required(VERSION 3.20)

function(dynamic_symbols which result)
  execute_process(COMMAND nm -D --${which}-only --format=just-symbols ${LIBRARY}
                  OUTPUT_VARIABLE out RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "nm failed on ${LIBRARY}")
  endif()
  string(REPLACE "\n" ";" symbols "${out}")
  list(FILTER symbols EXCLUDE REGEX "^$")
  set(${result} "${symbols}" PARENT_SCOPE)
endfunction()

dynamic_symbols(defined symbols)
# Linker-provided markers are not ours.
list(FILTER symbols EXCLUDE REGEX "^(_init|_fini|_edata|_end|__bss_start|ORVANTIS_[0-9.]+)$")
list(SORT symbols)
file(STRINGS ${EXPECTED} expected)
list(SORT expected)
if(NOT symbols STREQUAL expected)
  message(FATAL_ERROR "exported symbols differ.\nexpected: ${expected}\nactual:   ${symbols}")
endif()

dynamic_symbols(undefined imports)
list(FILTER imports INCLUDE REGEX "pthread_mutex_|pthread_once|pthread_rwlock_|pthread_spin_|__cxa_guard_|__once_")
if(imports)
  message(FATAL_ERROR "the library imports lock functions: ${imports}")
endif()
