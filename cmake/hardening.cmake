# The library parses untrusted payloads inside other people's processes, so it is built
# the way distributions build theirs: stack protector, fortified libc calls in optimised
# configurations, and relocations made read-only at load (full RELRO). The flags are put
# in front of CMAKE_<LANG>_FLAGS and CMAKE_<KIND>_LINKER_FLAGS, so whatever a user passes
# there comes later on the command line and wins (-fno-stack-protector, -Wl,-z,lazy);
# a user who names _FORTIFY_SOURCE in any of them gets exactly what they asked for.
#
# ELF targets only. On Windows, MinGW-w64's stack protector and fortified calls come from
# libssp, which seeds its canary through ADVAPI32: the DLL would import more than the C
# runtime and KERNEL32. The PE linker already marks the DLL for ASLR and DEP.
option(ORVANTIS_HARDEN "Build with stack protector, _FORTIFY_SOURCE=2 and full RELRO (ELF targets)" ON)

if(ORVANTIS_HARDEN AND CMAKE_EXECUTABLE_FORMAT STREQUAL "ELF")
  include(CheckCSourceCompiles)
  include(CheckLinkerFlag)

  # A function with a local array is one -fstack-protector-strong guards; linking it
  # proves the runtime provides __stack_chk_fail.
  set(CMAKE_REQUIRED_FLAGS -fstack-protector-strong)
  check_c_source_compiles("
void fill(char* p, int n);
int main(int argc, char** argv) { char buf[32]; (void)argv; fill(buf, argc); return buf[0]; }
void fill(char* p, int n) { while (n-- > 0) p[n] = 1; }" ORVANTIS_HAVE_STACK_PROTECTOR)
  unset(CMAKE_REQUIRED_FLAGS)
  check_linker_flag(C "-Wl,-z,relro,-z,now" ORVANTIS_HAVE_FULL_RELRO)

  set(orvantis_hardening "")
  if(ORVANTIS_HAVE_STACK_PROTECTOR)
    foreach(lang C CXX)
      set(CMAKE_${lang}_FLAGS "-fstack-protector-strong ${CMAKE_${lang}_FLAGS}")
    endforeach()
    string(APPEND orvantis_hardening " -fstack-protector-strong")
  endif()

  # Fortified calls need optimisation (glibc warns without it) and are left out under
  # the sanitizers, whose interceptors replace the same calls.
  set(orvantis_user_flags "${CMAKE_C_FLAGS} ${CMAKE_CXX_FLAGS}")
  foreach(config RELEASE RELWITHDEBINFO MINSIZEREL)
    string(APPEND orvantis_user_flags " ${CMAKE_C_FLAGS_${config}} ${CMAKE_CXX_FLAGS_${config}}")
  endforeach()
  if(NOT orvantis_user_flags MATCHES "_FORTIFY_SOURCE"
     AND NOT (ORVANTIS_SANITIZE OR ORVANTIS_SANITIZE_THREAD OR ORVANTIS_FUZZ))
    foreach(lang C CXX)
      foreach(config RELEASE RELWITHDEBINFO MINSIZEREL)
        set(CMAKE_${lang}_FLAGS_${config} "-D_FORTIFY_SOURCE=2 ${CMAKE_${lang}_FLAGS_${config}}")
      endforeach()
    endforeach()
    string(APPEND orvantis_hardening " -D_FORTIFY_SOURCE=2 (optimised configurations)")
  endif()

  if(ORVANTIS_HAVE_FULL_RELRO)
    foreach(kind SHARED MODULE EXE)
      set(CMAKE_${kind}_LINKER_FLAGS "-Wl,-z,relro,-z,now ${CMAKE_${kind}_LINKER_FLAGS}")
    endforeach()
    string(APPEND orvantis_hardening " -Wl,-z,relro,-z,now")
  endif()
  # What the build puts in front of the user's flags, not what the binaries end up with:
  # a flag the user's own flags undo later on the command line is still listed here.
  message(STATUS "Hardening flags put before the user's:${orvantis_hardening}")
endif()
