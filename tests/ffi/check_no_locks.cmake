# Encoders and writers share no mutable state and take no locks: the library must import no
# mutex, once-flag or static-guard call (a function-local static initialised at run time
# takes the guard's lock). Thread-local storage for the last error is no lock and is allowed.
cmake_minimum_required(VERSION 3.20)
execute_process(COMMAND nm -D --undefined-only --format=just-symbols ${LIBRARY}
                OUTPUT_VARIABLE out RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "nm failed on ${LIBRARY}")
endif()
string(REPLACE "\n" ";" symbols "${out}")
list(FILTER symbols INCLUDE REGEX "pthread_mutex_|pthread_once|pthread_rwlock_|pthread_spin_|__cxa_guard_|__once_")
if(symbols)
  message(FATAL_ERROR "the library imports lock functions: ${symbols}")
endif()
