/*
 * Checks the two-of-five family: interleaved ITF and its ITF-14 and Deutsche Post variants, plus
 * the plain Industrial, IATA, Matrix and Data Logic codes. Every payload goes through
 * encode_symbology, and the resulting Symbol's text, width and module rows are compared with
 * hand-built expectations. The interleaved codes are also read back by both the zxing-cpp and zbar
 * oracles. Further tests cover bearer bars, the width formulas per digit, the Deutsche Post check
 * digit, separator removal, and the exact kind, index and message of each refusal.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/dispatch.h"
#include "core/families.h"
#include "core/linear/itf_2of5.h"
#include "tests/support/decode_oracle.h"
#include "tests/support/encode_cases.h"

namespace orvantis {
namespace {

using testing::module_row;

// Every case here is read back by both decoders, so it needs no decoder flags.
struct RoundTrip {
    Symbology symbology;
    const char* payload;
    const char* text;  // the human-readable text and the bytes both decoders read back
};

// An odd digit count is padded with a leading 0 (12345 becomes 012345). ITF-14 and the Deutsche
// Post codes append their check digit when the payload is one digit short.
TEST(Itf2of5, DecodersReadBackTheInterleavedCodes) {
    const RoundTrip cases[] = {
        {Symbology::Itf, "12345", "012345"},
        {Symbology::Itf, "123456", "123456"},
        {Symbology::Itf, "0123456789", "0123456789"},
        {Symbology::Itf, "98 76-54.32 10", "9876543210"},
        {Symbology::Itf, "13579246801357924680", "13579246801357924680"},
        {Symbology::Itf14, "1001234567890", "10012345678902"},
        {Symbology::Itf14, "10012345678902", "10012345678902"},
        {Symbology::Itf14, "1 00 12345 67890 2", "10012345678902"},
        {Symbology::DpLeitcode, "1234567890123", "12345678901236"},
        {Symbology::DpLeitcode, "21047.127.346.01 3", "21047127346013"},
        {Symbology::DpIdentcode, "12345678901", "123456789016"},
        {Symbology::DpIdentcode, "56.310 243.031 3", "563102430313"},
    };
    for (const RoundTrip& c : cases) {
        SCOPED_TRACE(std::string(lookup_symbology_info(c.symbology).code) + " " + c.payload);
        Result<Symbol> s = encode_symbology(c.symbology, c.payload, {});
        ASSERT_TRUE(s.ok()) << format_error_message(s.error());
        EXPECT_EQ(s->human_readable, c.text);
        // The width check uses the digits after padding and check completion, not the raw payload.
        const std::size_t n = std::string(c.text).size();
        // Nine modules per digit plus nine fixed; for example, "123456" gives 63 and an ITF-14
        // gives 135.
        EXPECT_EQ(s->modules.width, 9 * n + 9);
        testing::Decoded z = testing::decode_with_zxing(*s);
        ASSERT_TRUE(z.found) << z.error;
        EXPECT_EQ(z.bytes, c.text);
        EXPECT_EQ(z.symbology_identifier, s->iso15424);
        testing::Decoded b = testing::decode_with_zbar(*s);
        ASSERT_TRUE(b.found) << b.error;
        EXPECT_EQ(b.bytes, c.text);
    }
}

// Runs once with the catalogue default height and once with 12 rows; in both runs the bearers add
// four rows.
TEST(Itf2of5, Itf14AlwaysCarriesBearerBars) {
    for (std::optional<std::uint32_t> height : {std::optional<std::uint32_t>{}, std::optional<std::uint32_t>{12}}) {
        EncodeOptions options;
        options.bar_height = height;
        Result<Symbol> s = encode_symbology(Symbology::Itf14, "1001234567890", options);
        ASSERT_TRUE(s.ok());
        // The number of bar rows, which excludes the bearer rows.
        const std::size_t bars = height.value_or(lookup_symbology_info(Symbology::Itf14).default_height);
        EXPECT_EQ(s->modules.width, 135u);
        // Two bearer rows above and two below the bars.
        ASSERT_EQ(s->modules.height, bars + 4);
        const std::string dark(135, '1');
        // Rows 0-1 and the last two rows are solid dark across the full width.
        for (std::size_t y : {std::size_t{0}, std::size_t{1}, bars + 2, bars + 3}) EXPECT_EQ(module_row(*s, y), dark);
        // Row 2 is the first bar row and opens with the 1010 start pattern.
        EXPECT_EQ(module_row(*s, 2).substr(0, 4), "1010");
        // The first and last bar rows match, so the bars run the full height between the bearers.
        EXPECT_EQ(module_row(*s, 2), module_row(*s, bars + 1));
    }
    // Any other member gets them only when asked.
    EncodeOptions bearers;
    bearers.bearer_bars = true;
    // Encodes the same payload with and without the option, so the difference is only the bearers.
    Result<Symbol> plain = encode_symbology(Symbology::C25Matrix, "12", {});
    Result<Symbol> framed = encode_symbology(Symbology::C25Matrix, "12", bearers);
    ASSERT_TRUE(plain.ok() && framed.ok());
    EXPECT_EQ(framed->modules.height, plain->modules.height + 4);
    EXPECT_EQ(module_row(*framed, 0), std::string(framed->modules.width, '1'));
}

// Rows are written as the module strings implied by the element widths in the comments. Only row 0
// is compared, and the human-readable text must be the payload unchanged.
TEST(Itf2of5, PlainCodesDrawTheirStartDigitsAndStop) {
    struct Case {
        Symbology symbology;
        const char* payload;
        const char* modules;
    };
    // clang-format off
    const Case cases[] = {
        // Industrial: start 3 1 3 1 1 and a space; bars of 1 or 3 modules, each with a space; stop 3 1 1 1 3.
        {Symbology::C25Industrial, "1", "1110111010" "11101010101110" "111010111"},
        {Symbology::C25Industrial, "90", "1110111010" "10111010111010" "10101110111010" "111010111"},
        // IATA: start 1 1 1 and a space; digits as Industrial; stop 3 1 1.
        {Symbology::C25Iata, "1", "1010" "11101010101110" "11101"},
        {Symbology::C25Iata, "7", "1010" "10101011101110" "11101"},
        // Matrix: start 4 1 1 1 1 1; bar, space, bar, space, bar and a space; stop 4 1 1 1 1.
        {Symbology::C25Matrix, "1", "111101010" "1110101110" "11110101"},
        {Symbology::C25Matrix, "90", "111101010" "1000100010" "1011100010" "11110101"},
        // Data Logic: start 1 1 1 1; digits as Matrix; stop 3 1 1.
        {Symbology::C25Datalogic, "1", "1010" "1110101110" "11101"},
        {Symbology::C25Datalogic, "36", "1010" "1110001010" "1000111010" "11101"},
    };
    // clang-format on
    for (const Case& c : cases) {
        Result<Symbol> s = encode_symbology(c.symbology, c.payload, {});
        ASSERT_TRUE(s.ok()) << c.payload;
        EXPECT_EQ(module_row(*s, 0), c.modules) << lookup_symbology_info(c.symbology).code << " " << c.payload;
        EXPECT_EQ(s->human_readable, c.payload);
    }
}

// Width is per_digit * n + fixed. For example, Industrial with one digit is 10 + 14 + 9 = 33,
// matching the row above.
TEST(Itf2of5, ModuleCountsFollowTheDigitCount) {
    struct Case {
        Symbology symbology;
        std::size_t per_digit, fixed;
    };
    const Case cases[] = {
        {Symbology::C25Industrial, 14, 19},
        {Symbology::C25Iata, 14, 9},
        {Symbology::C25Matrix, 10, 17},
        {Symbology::C25Datalogic, 10, 9},
    };
    const std::string digits = "01234567890123456789";
    for (const Case& c : cases)
        for (std::size_t n : {1u, 2u, 7u, 20u}) {
            // Prefixes of lengths 1, 2, 7 and 20 show the count grows linearly, and that odd
            // lengths are not padded for these codes.
            Result<Symbol> s = encode_symbology(c.symbology, digits.substr(0, n), {});
            ASSERT_TRUE(s.ok());
            EXPECT_EQ(s->modules.width, c.per_digit * n + c.fixed) << lookup_symbology_info(c.symbology).code;
            EXPECT_EQ(s->version_label, "1D (" + std::to_string(c.per_digit * n + c.fixed) + " modules)");
        }
}

// The check digit brings the weighted sum up to a multiple of ten: 314 needs 6 and 284 needs 6. A
// zero sum, including an empty string, gives '0'.
TEST(Itf2of5, DeutschePostCheckDigitWeighsFourAndNine) {
    EXPECT_EQ(compute_dp_check_digit("1234567890123"), '6');  // weighted sum 314
    EXPECT_EQ(compute_dp_check_digit("12345678901"), '6');    // weighted sum 284
    EXPECT_EQ(compute_dp_check_digit("2104712734601"), '3');
    EXPECT_EQ(compute_dp_check_digit("0000000000000"), '0');
    EXPECT_EQ(compute_dp_check_digit(""), '0');
}

// Hyphens, spaces and dots are dropped before encoding. Four digits then give 9 * 4 + 9 = 45
// modules, the same as the bare digits.
TEST(Itf2of5, SeparatorsAreDroppedFromModulesAndText) {
    Result<Symbol> a = encode_symbology(Symbology::Itf, "1-2 3.4", {});
    Result<Symbol> b = encode_symbology(Symbology::Itf, "1234", {});
    ASSERT_TRUE(a.ok() && b.ok());
    EXPECT_EQ(a->human_readable, "1234");
    EXPECT_EQ(a->modules, b->modules);
    EXPECT_EQ(a->modules.width, 45u);
}

// A separator is skipped but still counted in the index: in "12.3/4" the '/' is at 4. Cases other
// than InvalidCharacter expect index 0.
TEST(Itf2of5, RefusalsCarryTheirExactMessages) {
    struct Case {
        Symbology symbology;
        const char* payload;
        EncodeError::Kind kind;
        const char* message;
        std::size_t index;  // InvalidCharacter only
    };
    using K = EncodeError::Kind;
    // clang-format off
    const Case cases[] = {
        {Symbology::Itf, "12A4", K::InvalidCharacter, "Interleaved 2 of 5 (ITF): invalid character 'A' at index 2", 2},
        // The whole character is reported, not its first byte.
        {Symbology::C25Iata, "\xC3\xA9" "12", K::InvalidCharacter, "Code 2 of 5 IATA: invalid character '\xC3\xA9' at index 0", 0},
        {Symbology::C25Matrix, "12.3/4", K::InvalidCharacter, "Code 2 of 5 Matrix: invalid character '/' at index 4", 4},
        {Symbology::DpLeitcode, "12345_67890123", K::InvalidCharacter, "Deutsche Post Leitcode: invalid character '_' at index 5", 5},
        {Symbology::Itf14, "1001234567890+", K::InvalidCharacter, "ITF-14: invalid character '+' at index 13", 13},
        // No digit at all is an empty payload, whatever else it holds.
        {Symbology::Itf, "ABC", K::EmptyInput, "input data must not be empty", 0},
        {Symbology::C25Industrial, "", K::EmptyInput, "input data must not be empty", 0},
        {Symbology::C25Datalogic, " -. ", K::EmptyInput, "input data must not be empty", 0},
        {Symbology::Itf14, "10012345678903", K::InvalidCheckDigit, "ITF-14: invalid check digit '3' (expected '2')", 0},
        {Symbology::Itf14, "100123456789", K::InvalidLength, "ITF-14: invalid length 12 (expected 13 or 14 digits)", 0},
        {Symbology::Itf14, "100123456789023", K::InvalidLength, "ITF-14: invalid length 15 (expected 13 or 14 digits)", 0},
        {Symbology::DpLeitcode, "12345678901237", K::InvalidCheckDigit,
         "Deutsche Post Leitcode: invalid check digit '7' (expected '6')", 0},
        {Symbology::DpLeitcode, "123456789012", K::InvalidLength,
         "Deutsche Post Leitcode: invalid length 12 (expected 13 or 14 digits)", 0},
        {Symbology::DpIdentcode, "123456789010", K::InvalidCheckDigit,
         "Deutsche Post Identcode: invalid check digit '0' (expected '6')", 0},
        {Symbology::DpIdentcode, "1234567890", K::InvalidLength,
         "Deutsche Post Identcode: invalid length 10 (expected 11 or 12 digits)", 0},
    };
    // clang-format on
    for (const Case& c : cases) {
        Result<Symbol> s = encode_symbology(c.symbology, c.payload, {});
        ASSERT_FALSE(s.ok()) << c.payload;
        EXPECT_EQ(s.error().kind, c.kind) << c.payload;
        EXPECT_EQ(s.error().index, c.index) << c.payload;
        EXPECT_EQ(format_error_message(s.error()), c.message) << c.payload;
    }
    // The family entry point refuses an id outside its family and reports that id.
    Result<Symbol> other = encode_itf_2of5_family(Symbology::Ean13, "1", {});
    ASSERT_FALSE(other.ok());
    EXPECT_EQ(format_error_message(other.error()), "unsupported symbology id: 110");
}

}  // namespace
}  // namespace orvantis
