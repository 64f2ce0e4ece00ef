#include "core/render/cursor.h"

#include <string>

namespace orvantis::render {

void output_overrun(const char* writer) {
    throw InternalError(std::string(writer) + " writer: output past its size bound");
}

}  // namespace orvantis::render
