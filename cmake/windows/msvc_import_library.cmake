# MSVC's tools link against an import library of their own format, orvantis.lib, made
# with the module-definition file orvantis.def; both are installed beside the MinGW
# import library. The linker writes the DLL's exports as it links (the functions the
# header marks dllexport, so the list cannot drift from the DLL), and a step after
# each link turns them into the two files.
find_program(ORVANTIS_DLLTOOL NAMES llvm-dlltool DOC "dlltool that writes orvantis.lib")
if(NOT ORVANTIS_DLLTOOL)
  # Binutils' dlltool comes with the MinGW-w64 toolchain; llvm-dlltool writes the short
  # import format that MSVC's lib.exe writes, and is preferred.
  set(ORVANTIS_DLLTOOL "${CMAKE_DLLTOOL}")
endif()
if(NOT ORVANTIS_DLLTOOL)
  message(FATAL_ERROR "No dlltool found to make the MSVC import library orvantis.lib: install llvm "
                      "(llvm-dlltool) or binutils-mingw-w64, or set ORVANTIS_DLLTOOL.")
endif()
if(CMAKE_SYSTEM_PROCESSOR MATCHES "^(x86_64|AMD64)$")
  set(ORVANTIS_DLL_MACHINE i386:x86-64)
elseif(CMAKE_SYSTEM_PROCESSOR MATCHES "^i.86$")
  set(ORVANTIS_DLL_MACHINE i386)
else()
  message(FATAL_ERROR "No import library machine known for ${CMAKE_SYSTEM_PROCESSOR}")
endif()

set(ORVANTIS_LINKER_EXPORTS ${CMAKE_CURRENT_BINARY_DIR}/orvantis-linker-exports.def)
target_link_options(orvantis PRIVATE -Wl,--output-def,${ORVANTIS_LINKER_EXPORTS})
add_custom_command(TARGET orvantis POST_BUILD
  COMMAND ${CMAKE_COMMAND} -DEXPORTS=${ORVANTIS_LINKER_EXPORTS} -DDLL=$<TARGET_FILE_NAME:orvantis>
          -DDEF=${CMAKE_CURRENT_BINARY_DIR}/orvantis.def -DLIB=${CMAKE_CURRENT_BINARY_DIR}/orvantis.lib
          -DDLLTOOL=${ORVANTIS_DLLTOOL} -DMACHINE=${ORVANTIS_DLL_MACHINE}
          -P ${CMAKE_CURRENT_LIST_DIR}/write_import_library.cmake
  BYPRODUCTS ${CMAKE_CURRENT_BINARY_DIR}/orvantis.def ${CMAKE_CURRENT_BINARY_DIR}/orvantis.lib
  COMMENT "Writing orvantis.def and the MSVC import library orvantis.lib"
  VERBATIM)
