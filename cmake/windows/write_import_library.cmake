# Run after the DLL is linked: turns the export list the linker wrote into orvantis.def
# (named for the DLL, so that lib.exe /def: also makes a correct import library) and
# orvantis.lib. Ordinals are left out: callers import by name.
# cmake -DEXPORTS= -DDLL= -DDEF= -DLIB= -DDLLTOOL= -DMACHINE= -P write_import_library.cmake
cmake_minimum_required(VERSION 3.20)

file(STRINGS ${EXPORTS} lines)
set(def "LIBRARY ${DLL}\nEXPORTS\n")
set(count 0)
foreach(line IN LISTS lines)
  if(line MATCHES "^[ \t]+([A-Za-z_][A-Za-z0-9_]*)")
    string(APPEND def "    ${CMAKE_MATCH_1}\n")
    math(EXPR count "${count} + 1")
  endif()
endforeach()
if(count EQUAL 0)
  message(FATAL_ERROR "${EXPORTS} lists no exports")
endif()
file(WRITE ${DEF} "${def}")
execute_process(COMMAND ${DLLTOOL} -m ${MACHINE} -d ${DEF} -l ${LIB} COMMAND_ERROR_IS_FATAL ANY)
