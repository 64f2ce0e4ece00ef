# On 32-bit x86, GCC and Clang evaluate float expressions on the x87 stack in 80-bit
# extended precision unless told otherwise. The vector writers and the print-quality
# audit round 32-bit float steps into their output, so an x87 build would print other
# numbers than x86-64 and Windows (a bounding box one point larger, an audit width
# 0.01 mm off). Whatever flags a 32-bit x86 build was configured with, it computes
# floats in SSE2 registers, one rounding per operation, as the 64-bit targets do.
include(CheckCSourceCompiles)

check_c_source_compiles("
#if !defined(__i386__)
#error not 32-bit x86
#endif
int main(void) { return 0; }" ORVANTIS_TARGET_X86_32)

if(ORVANTIS_TARGET_X86_32)
  # Compile options come after CMAKE_<LANG>_FLAGS on the command line, so these win
  # over an -mfpmath=387 given there.
  set(ORVANTIS_X86_SSE_FLAGS -msse2 -mfpmath=sse)
  add_compile_options(${ORVANTIS_X86_SSE_FLAGS})
  list(JOIN ORVANTIS_X86_SSE_FLAGS " " CMAKE_REQUIRED_FLAGS)
  check_c_source_compiles("
#if !defined(__FLT_EVAL_METHOD__) || __FLT_EVAL_METHOD__ != 0
#error floats still evaluated in extended precision
#endif
int main(void) { return 0; }" ORVANTIS_X86_SSE_MATH)
  unset(CMAKE_REQUIRED_FLAGS)
  if(NOT ORVANTIS_X86_SSE_MATH)
    message(FATAL_ERROR "This compiler does not evaluate floats in SSE2 for 32-bit x86; "
                        "its output would differ from the 64-bit builds.")
  endif()
endif()
