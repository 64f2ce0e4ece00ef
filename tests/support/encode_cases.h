// Shared pieces of the symbology tests: a table of refused payloads checked the same way
// everywhere, and a symbol's modules written as '0'/'1' text so a row or column compares as
// one string.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "core/catalogue.h"
#include "core/error.h"
#include "core/module_row.h"
#include "core/symbol.h"

namespace orvantis::testing {

// A payload the encoder must refuse, with the error's kind and its exact display text.
struct ErrorCase {
    Symbology symbology;
    std::string payload;
    EncodeError::Kind kind;
    std::string message;
};

// Encodes each case through encode_symbology and expects the refusal it names; failures
// are traced with the symbology code and the payload.
void expect_encode_errors(std::span<const ErrorCase> cases, const EncodeOptions& options = {});

// Module row y, one character per module: '1' dark, '0' light.
std::string module_row(const Symbol& s, std::size_t y = 0);
// Module column x, top first, in the same characters.
std::string module_column(const Symbol& s, std::size_t x);
// A module list (one byte a module, non-zero dark) in the same characters.
std::string module_text(std::span<const std::uint8_t> modules);
// A packed module row in the same characters, read from a copy (reading stores its last word).
std::string module_text(ModuleRow row);

// Alternating runs written as width digits, dark first, as module text; blanks only group
// them for the reader. A 0 changes the colour without drawing.
std::string runs(std::string_view widths);

}  // namespace orvantis::testing
