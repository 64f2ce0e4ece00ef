// Every encode is bounded by its payload: a linear row or four-state grid over the module
// budget, and a DotCode payload far beyond any symbol, are refused from the payload's
// length before anything of their size is built, and what fits still encodes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/dispatch.h"
#include "core/matrix/dotcode.h"
#include "tests/support/address_cap.h"

namespace orvantis {
namespace {

// `unit` over and over, cut at `length`; doubled in place, for payloads of megabytes.
std::string repeated(std::string_view unit, std::size_t length) {
    std::string text(unit.substr(0, length));
    text.reserve(length);
    while (text.size() < length) text.append(text, 0, std::min(text.size(), length - text.size()));
    return text;
}

std::string trace(Symbology symbology, std::string_view unit, std::size_t length) {
    return std::string(lookup_symbology_info(symbology).code) + ", " + std::to_string(length) + " x '" +
           std::string(unit) + "'";
}

// One refused grid module more than the budget's 2^28, in whole 64-module words: 83,887
// words over 50 rows, 104,858 over 40, 77,673 over 54 (bearers), 524,289 over 8.
constexpr std::uint64_t OVER_AT_50_ROWS = 268438400;
constexpr std::uint64_t OVER_AT_40_ROWS = 268436480;

struct Boundary {
    Symbology symbology;
    std::string_view unit;     // repeated to the payload's length
    std::size_t longest;       // the longest payload that encodes
    std::string_view label;    // its version label
    std::size_t refused;       // the shortest one refused
    std::string_view message;  // its refusal
};

// The longest payload encodes as before; the next one is refused with its length, the
// default bar height and the grid it would make.
TEST(PayloadBudget, LinearRowsPastTheBudgetAreRefusedFromTheirLength) {
    auto message = [](std::size_t length, std::uint32_t rows, std::uint64_t modules) {
        return "invalid option: payload of " + std::to_string(length) + " bytes at the default bar height of " +
               std::to_string(rows) + " rows makes a grid of " + std::to_string(modules) +
               " modules, more than the limit of 268435456";
    };
    struct Case {
        Symbology symbology;
        std::string_view unit;
        std::size_t longest;
        std::size_t modules;  // of the longest payload's row
        std::size_t refused;
        std::uint32_t rows;
        std::uint64_t grid;  // of the refused payload
    };
    // clang-format off
    const Case cases[] = {
        {Symbology::Code39,        "A",  412975, 5368700, 412976, 50, OVER_AT_50_ROWS},  // 13 modules a character
        {Symbology::Code39Mod43,   "A",  412974, 5368700, 412975, 50, OVER_AT_50_ROWS},  // and its check character
        {Symbology::Hibc39,        "A",  412973, 5368700, 412974, 50, OVER_AT_50_ROWS},  // '+' and the check
        {Symbology::Code39Ext,     "a",  206487, 5368687, 206488, 50, OVER_AT_50_ROWS},  // '+A': two characters
        {Symbology::Code93,        "a",  298259, 5368699, 298260, 50, OVER_AT_50_ROWS},  // a shift and a letter
        {Symbology::Itf,           "1",  596520, 5368689, 596521, 50, OVER_AT_50_ROWS},  // an odd count gets a 0
        {Symbology::C25Industrial, "1",  383477, 5368697, 383478, 50, OVER_AT_50_ROWS},
        {Symbology::C25Iata,       "1",  383478, 5368701, 383479, 50, OVER_AT_50_ROWS},
        {Symbology::C25Matrix,     "1",  536868, 5368697, 536869, 50, OVER_AT_50_ROWS},
        {Symbology::C25Datalogic,  "1",  536869, 5368699, 536870, 50, OVER_AT_50_ROWS},
        {Symbology::Codabar,       "1",  536868, 5368701, 536869, 50, OVER_AT_50_ROWS},
        {Symbology::Code11,        "-",  766953, 5368702, 766954, 50, OVER_AT_50_ROWS},  // check values of any width
        {Symbology::Code11,        "1",  671084, 5368702, 671085, 50, OVER_AT_50_ROWS},
        {Symbology::Msi,           "1",  447390, 5368699, 447391, 50, OVER_AT_50_ROWS},
        {Symbology::Plessey,       "F",  335539, 5368691, 335540, 50, OVER_AT_50_ROWS},
        {Symbology::Telepen,       "A",  335541, 5368703, 335542, 50, OVER_AT_50_ROWS},
        {Symbology::TelepenNum,    "12", 671082, 5368703, 671084, 50, OVER_AT_50_ROWS},
        {Symbology::Flattermarken, "1",  745649, 6710841, 745650, 40, OVER_AT_40_ROWS},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(trace(c.symbology, c.unit, c.longest));
        Result<Symbol> fits = encode_symbology(c.symbology, repeated(c.unit, c.longest), {});
        ASSERT_TRUE(fits.ok()) << format_error_message(fits.error());
        EXPECT_EQ(fits->version_label, "1D (" + std::to_string(c.modules) + " modules)");
        Result<Symbol> over = encode_symbology(c.symbology, repeated(c.unit, c.refused), {});
        ASSERT_FALSE(over.ok());
        EXPECT_EQ(over.error().kind, EncodeError::Kind::InvalidOption);
        EXPECT_EQ(format_error_message(over.error()), message(c.refused, c.rows, c.grid));
    }

    // Bearers add their four rows to the default height; a bar_height option is named as before.
    EncodeOptions bearers;
    bearers.bearer_bars = true;
    EXPECT_EQ(encode_symbology(Symbology::Itf, repeated("12", 552332), bearers)->modules.height, 54u);
    EXPECT_EQ(format_error_message(encode_symbology(Symbology::Itf, repeated("12", 552334), bearers).error()),
              message(552334, 50, 268437888));
    EncodeOptions tall;
    tall.bar_height = 4194304;  // one word a row: 64 modules, three Code 39 characters
    EXPECT_EQ(encode_symbology(Symbology::Code39, "AAA", tall)->version_label, "1D (64 modules)");
    EXPECT_EQ(format_error_message(encode_symbology(Symbology::Code39, "AAAA", tall).error()),
              "invalid option: bar_height 4194304 makes a grid of 536870912 modules, more than the limit of 268435456");
}

// Eight rows whatever the options: 2^28 modules hold 524,288 words a row, 16,777,216 bars.
TEST(PayloadBudget, FourStateGridsPastTheBudgetAreRefusedFromTheirLength) {
    struct Case {
        Symbology symbology;
        std::string_view unit;
        std::size_t longest;
        std::size_t bars;  // of the longest payload
    };
    const Case cases[] = {
        {Symbology::Postnet, "1", 3355441, 16777212},  // five bars a digit and the check digit, two frame bars
        {Symbology::Rm4scc, "A", 4194302, 16777214},   // four a character, start, check and stop
        {Symbology::Kix, "A", 4194304, 16777216},
    };
    EncodeOptions options;
    options.bar_height = 1;  // not read by four-state codes
    for (const Case& c : cases) {
        SCOPED_TRACE(trace(c.symbology, c.unit, c.longest));
        Result<Symbol> fits = encode_symbology(c.symbology, repeated(c.unit, c.longest), options);
        ASSERT_TRUE(fits.ok()) << format_error_message(fits.error());
        EXPECT_EQ(fits->version_label, "4-State (" + std::to_string(c.bars) + " bars)");
        const std::size_t refused = c.longest + 1;
        Result<Symbol> over = encode_symbology(c.symbology, repeated(c.unit, refused), options);
        ASSERT_FALSE(over.ok());
        EXPECT_EQ(over.error().kind, EncodeError::Kind::InvalidOption);
        EXPECT_EQ(format_error_message(over.error()),
                  "invalid option: payload of " + std::to_string(refused) +
                      " bytes makes a grid of 268435968 modules, more than the limit of 268435456");
    }
}

// A payload far beyond the budget is refused within about a copy of itself: the address
// space left is three times the payload and 16 MiB, which drawing its row or bars would
// pass many times over.
TEST(PayloadBudget, PayloadsFarBeyondTheBudgetAreRefusedWithinACopyOfThemselves) {
    constexpr std::size_t LENGTH = std::size_t{8} << 20;
    const std::pair<Symbology, std::string_view> cases[] = {
        {Symbology::Code39, "A"},    {Symbology::Code39Mod43, "A"},   {Symbology::Logmars, "A"},
        {Symbology::Hibc39, "A"},    {Symbology::Code39Ext, "a"},     {Symbology::Code93, "a"},
        {Symbology::Itf, "1"},       {Symbology::C25Industrial, "1"}, {Symbology::C25Iata, "1"},
        {Symbology::C25Matrix, "1"}, {Symbology::C25Datalogic, "1"},  {Symbology::Codabar, "1"},
        {Symbology::Code11, "1"},    {Symbology::Msi, "1"},           {Symbology::Plessey, "F"},
        {Symbology::Telepen, "A"},   {Symbology::TelepenNum, "12"},   {Symbology::Flattermarken, "1"},
        {Symbology::Postnet, "1"},   {Symbology::Planet, "1"},        {Symbology::Rm4scc, "A"},
        {Symbology::Kix, "A"},
    };
    const std::string head = "invalid option: payload of " + std::to_string(LENGTH) + " bytes ";
    for (const auto& [symbology, unit] : cases) {
        SCOPED_TRACE(trace(symbology, unit, LENGTH));
        const std::string payload = repeated(unit, LENGTH);
        std::string message;
        {
            const testing::AddressSpaceCap cap(3 * std::uint64_t{LENGTH} + (std::uint64_t{16} << 20));
            Result<Symbol> r = encode_symbology(symbology, payload, {});
            ASSERT_FALSE(r.ok());
            message = format_error_message(r.error());
        }
        EXPECT_EQ(message.substr(0, head.size()), head) << message;
        EXPECT_TRUE(message.ends_with(" modules, more than the limit of 268435456")) << message;
    }
}

// Near its capacity a DotCode payload is encoded whole and the refusal gives the grid side
// it needs. From 157,605 bytes on, even set C's densest packing (ten digits in four
// codewords) needs over 64 times the 985 codewords of the largest symbol: the payload is
// refused from its length, and the side given is the width its fewest codewords would
// need, which the side its encodation asks for never falls below.
TEST(PayloadBudget, DotCodeFarBeyondAnySymbolIsRefusedFromItsLength) {
    EXPECT_EQ(encode_symbology(Symbology::Dotcode, repeated("1", 1968), {})->version_label,
              "DotCode (199x134, mask 0, GF113 RS=495)");
    const std::pair<std::size_t, std::string_view> refusals[] = {
        {1969, "DotCode: payload too large (201 > max 200)"},
        {157604, "DotCode: payload too large (1787 > max 200)"},
        {157605, "DotCode: payload too large (1597 > max 200)"},
    };
    for (const auto& [length, message] : refusals) {
        Result<Symbol> r = encode_symbology(Symbology::Dotcode, repeated("1", length), {});
        ASSERT_FALSE(r.ok()) << length;
        EXPECT_EQ(format_error_message(r.error()), message) << length;
    }
    {
        // Nothing of the payload's size is built: the encodation's tables take 32 bytes a
        // payload byte, 256 MiB here.
        const std::string payload = repeated("1", std::size_t{8} << 20);
        const testing::AddressSpaceCap cap(std::uint64_t{16} << 20);
        Result<Symbol> r = encode_symbology(Symbology::Dotcode, payload, {});
        ASSERT_FALSE(r.ok());
        EXPECT_EQ(format_error_message(r.error()), "DotCode: payload too large (11657 > max 200)");
    }

    const std::string compact = "1712345610";  // set C: 100 and three digit pairs
    const std::string envelope_head =
        "[)>\x1E"
        "05\x1D";
    const std::string envelope_tail = "\x1E\x04";
    for (std::size_t length : {std::size_t{157605}, std::size_t{200000}}) {
        const std::string payloads[] = {
            repeated(compact, length),
            envelope_head + repeated(compact, length - envelope_head.size() - envelope_tail.size()) + envelope_tail,
            repeated("0123456789", length),
            repeated("Hello, DotCode! ", length),
            repeated("\xC3\xA9", length),
        };
        for (const std::string& payload : payloads) {
            SCOPED_TRACE(std::to_string(length) + " bytes from '" + payload.substr(0, 12) + "'");
            Result<Symbol> r = encode_symbology(Symbology::Dotcode, payload, {});
            ASSERT_FALSE(r.ok());
            ASSERT_EQ(r.error().kind, EncodeError::Kind::DataTooLarge);
            const DotCodeGridSize needed = choose_dotcode_size(encode_dotcode_codewords(payload).values.size());
            EXPECT_LE(r.error().actual, std::max(needed.width, needed.height));
            EXPECT_GT(r.error().actual, DOTCODE_MAX_SIDE);
        }
    }
}

}  // namespace
}  // namespace orvantis
