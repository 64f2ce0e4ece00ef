# Compares the library's defined dynamic symbols with the expected list.
execute_process(COMMAND nm -D --defined-only --format=just-symbols ${LIBRARY}
                OUTPUT_VARIABLE out RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "nm failed on ${LIBRARY}")
endif()
string(REPLACE "\n" ";" symbols "${out}")
list(FILTER symbols EXCLUDE REGEX "^$")
# Linker-provided markers are not ours.
list(FILTER symbols EXCLUDE REGEX "^(_init|_fini|_edata|_end|__bss_start|ORVANTIS_[0-9.]+)$")
list(SORT symbols)
file(STRINGS ${EXPECTED} expected)
list(SORT expected)
if(NOT symbols STREQUAL expected)
  message(FATAL_ERROR "exported symbols differ.\nexpected: ${expected}\nactual:   ${symbols}")
endif()
