// The structural text of an EncodeError: its variant and field names as declared,
// for the diagnostics of the bench command's fatal errors.
#pragma once

#include <string>

#include "core/error.h"

namespace orvantis::cli {

// Appends, e.g., InvalidLength { symbology: "EAN-13", expected: "12 or 13 digits", actual: 5 }.
void format_error_debug(const EncodeError& e, std::string& out);

}  // namespace orvantis::cli
