/*
 * Helpers shared by the symbology tests. One is a loop that checks a table of refused payloads
 * against encode_symbology. The others are converters that turn a symbol's modules, a byte list, a
 * packed row or a run-length string into the same '1'/'0' text, so that a whole row compares in
 * one EXPECT_EQ.
 */
#include "tests/support/encode_cases.h"

#include <gtest/gtest.h>

#include "core/dispatch.h"

namespace orvantis::testing {

void expect_encode_errors(std::span<const ErrorCase> cases, const EncodeOptions& options) {
    for (const ErrorCase& c : cases) {
        SCOPED_TRACE(std::string(lookup_symbology_info(c.symbology).code) + " '" + c.payload + "'");
        Result<Symbol> r = encode_symbology(c.symbology, c.payload, options);
        // ASSERT_FALSE returns from this function on failure, so a payload that encodes ends the
        // loop and the later cases go unchecked. error() is only read once the result is known to
        // hold one.
        ASSERT_FALSE(r.ok());
        EXPECT_EQ(r.error().kind, c.kind);
        EXPECT_EQ(format_error_message(r.error()), c.message);
    }
}

std::string module_row(const Symbol& s, std::size_t y) {
    std::string row;
    row.reserve(s.modules.width);
    for (std::size_t x = 0; x < s.modules.width; ++x) row += s.modules.get(x, y) ? '1' : '0';
    return row;
}

std::string module_column(const Symbol& s, std::size_t x) {
    std::string column;
    column.reserve(s.modules.height);
    for (std::size_t y = 0; y < s.modules.height; ++y) column += s.modules.get(x, y) ? '1' : '0';
    return column;
}

std::string module_text(std::span<const std::uint8_t> modules) {
    std::string text;
    text.reserve(modules.size());
    for (std::uint8_t m : modules) text += m ? '1' : '0';
    return text;
}

std::string module_text(ModuleRow row) {
    const std::span<const std::uint64_t> words = row.words();
    std::string text;
    text.reserve(row.width());
    // Bits are packed low bit first: module x is bit x % 64 of word x / 64, so module 70 is bit 6
    // of word 1.
    for (std::size_t x = 0; x < row.width(); ++x) text += (words[x / 64] >> (x % 64)) & 1u ? '1' : '0';
    return text;
}

// Each digit appends that many modules of the current colour and then flips it. runs("21 3") gives
// "110111", and runs("101") gives "11", since the 0 only flips the colour back.
std::string runs(std::string_view widths) {
    std::string row;
    char colour = '1';
    for (char w : widths) {
        if (w == ' ') continue;
        row.append(static_cast<std::size_t>(w - '0'), colour);
        colour = colour == '1' ? '0' : '1';
    }
    return row;
}

}  // namespace orvantis::testing
