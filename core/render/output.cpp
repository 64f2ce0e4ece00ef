#include "core/render/cursor.h"

#include <cstdio>
#include <cstdlib>

namespace orvantis::render {

#ifdef ORVANTIS_CHECKED_OUTPUT
// One line and an abort, at the write itself: a crash that the fuzzer keeps as a
// finding and a test run reports, where an exception would become a -99 refusal at
// the C interface. stderr is unbuffered, so the line is out before the abort.
void output_overrun(const char* writer) noexcept {
    std::fprintf(stderr, "%s writer: output past its size bound\n", writer);
    std::abort();
}
#endif

}  // namespace orvantis::render
