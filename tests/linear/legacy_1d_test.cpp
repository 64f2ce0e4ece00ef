/*
 * Checks the legacy linear encoders (Codabar, Code 11, MSI, UK Plessey, Pharmacode, Korea Post and
 * Flattermarken) and the two-track Pharmacode. Each encodes through encode_symbology via
 * encode_ok. Codabar is read back by the zxing-cpp and zbar oracles, while the other codes are
 * compared run by run with width strings expanded by runs. Helper tests pin down the check digits
 * and the Pharmacode number parser. The two-track tests read the symbol by columns with
 * module_column, because its bars differ by which rows they fill. Refusals, empty-input ordering
 * and option handling are checked for every id from 140 to 149.
 */
#include "core/linear/legacy_1d.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "core/dispatch.h"
#include "core/families.h"
#include "tests/support/decode_oracle.h"
#include "tests/support/encode_cases.h"

namespace orvantis {
namespace {

using namespace std::string_literals;

using testing::module_column;
using testing::module_row;
using testing::runs;

// A failed encode is recorded without aborting and yields a default Symbol, so the expectations
// that follow fail against it rather than stopping the test.
Symbol encode_ok(Symbology s, std::string_view payload, const EncodeOptions& options = {}) {
    Result<Symbol> r = encode_symbology(s, payload, options);
    if (!r) ADD_FAILURE() << format_error_message(r.error());
    return r ? std::move(r).value() : Symbol{};
}

// zxing-cpp and zbar check every Codabar pattern and the framing by start and stop;
// zbar reads start and stop back as well.
TEST(Codabar, DecodersReadBackTheFramedText) {
    // A payload without start and stop characters is framed as A...B. Lower-case framing letters
    // are raised to upper case, and whitespace around the payload is trimmed.
    struct Case {
        std::string payload;
        std::string framed;
    };
    const Case cases[] = {
        {"1234", "A1234B"},
        {"C1234D", "C1234D"},
        {"a123b", "A123B"},
        {" \t31117013206375\u3000", "A31117013206375B"},
        {"0123456789-$:/.+", "A0123456789-$:/.+B"},
        {"d-$:/.+c", "D-$:/.+C"},
        {"B40156A", "B40156A"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.payload);
        const Symbol s = encode_ok(Symbology::Codabar, c.payload);
        EXPECT_EQ(s.human_readable, c.framed);
        testing::Decoded z = testing::decode_with_zxing(s);
        ASSERT_TRUE(z.found) << z.error;
        // zxing-cpp checks the start and stop but returns the data between them.
        EXPECT_EQ(z.bytes, c.framed.substr(1, c.framed.size() - 2));
        EXPECT_EQ(z.symbology_identifier, s.iso15424);
        testing::Decoded b = testing::decode_with_zbar(s);
        ASSERT_TRUE(b.found) << b.error;
        EXPECT_EQ(b.bytes, c.framed);
    }
}

// Widths count the start and stop as 10 modules each and one narrow gap between characters. Digits
// take 9 modules, and ':' appears as 10 in the last case.
TEST(Codabar, FramingAndWidth) {
    struct Case {
        std::string payload;
        std::string framed;
        std::size_t width;
    };
    // A payload of only spaces trims to nothing and gives just the framing, 2 * 10 + 1 = 21
    // modules.
    const Case cases[] = {
        {"1234", "A1234B", 4 * 9 + 2 * 10 + 5},
        {"   ", "AB", 2 * 10 + 1},
        {"c:d", "C:D", 3 * 10 + 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.payload);
        const Symbol s = encode_ok(Symbology::Codabar, c.payload);
        EXPECT_EQ(s.human_readable, c.framed);
        EXPECT_EQ(s.modules.width, c.width);
        // With no options, Codabar takes a 50-row height and a 10-module quiet zone.
        EXPECT_EQ(s.modules.height, 50u);
        EXPECT_EQ(s.quiet_zone, 10u);
    }
    // Each character is its row of widths, dark first, and one narrow space follows all but the last.
    EXPECT_EQ(module_row(encode_ok(Symbology::Codabar, "0")), runs("1122121 1 1111122 1 1212112"));
}

// One expected drawing: the text the encoder reports and its module row written as run widths.
struct Drawn {
    Symbology symbology;
    std::string payload;
    std::string text;    // human-readable text
    std::string widths;  // the module row as runs, dark first
};

// Codes no decoder here reads: the symbol is checked run by run against the character
// tables and the worked check characters.
TEST(Legacy1d, ModulesOfTheUndecodedCodes) {
    // clang-format off
    const Drawn cases[] = {
        // Code 11: C = 5 (71 mod 11); no K under 10 characters.
        {Symbology::Code11, "123-45", "123-45",
         "11221 1 21112 1 12112 1 22111 1 11211 1 11212 1 21211 1 21211 1 11221"},
        // C = 10 is drawn as '-'.
        {Symbology::Code11, "-", "-", "11221 1 11211 1 11211 1 11221"},
        // Ten characters: C = 0 (165 mod 11), K = 3 (201 mod 11).
        {Symbology::Code11, "0123456789", "0123456789",
         "11221 1 11112 1 21112 1 12112 1 22111 1 11212 1 21211 1 12211 1 11122 1 21121 1 21111 1 "
         "11112 1 22111 1 11221"},
        // MSI: 1234 + check 4, each digit as four bits most significant first.
        {Symbology::Msi, "1234", "12344",
         "21 12121221 12122112 12122121 12211212 12211212 121"},
        // UK Plessey: start 1101, data bits least significant first, CRC-8, bar, stop.
        {Symbology::Plessey, " 1a ", "1A",
         "31311331 3113131313311331 3131313131313113 3 31311313"},
        {Symbology::Plessey, "\t ", "", "31311331 1313131313131313 3 31311313"},
        // Pharmacode: narrow 1, wide 3, two light modules between bars.
        {Symbology::Pharmacode, "3", "3", "121"},
        {Symbology::Pharmacode, "4", "4", "123"},
        {Symbology::Pharmacode, "91", "91", "1232323212 1"},
        {Symbology::Pharmacode, " +007 ", "7", "12121"},
        // Korea Post: 001234 + check 0, drawn 4 3 2 1 0 0 then the check 0.
        {Symbology::KoreaPost, "1234", "0012340",
         "0413171313 1506131313 0417131313 0713131313 1313150613 1313150613 1313150613"},
        {Symbology::KoreaPost, "PO 12-34", "0012340",
         "0413171313 1506131313 0417131313 0713131313 1313150613 1313150613 1313150613"},
        {Symbology::KoreaPost, "985", "0009858",
         "17171313 17131713 13171713 1313150613 1313150613 1313150613 17131713"},
        // Flattermarken: digit d marks module d - 1 of its nine.
        {Symbology::Flattermarken, "0", "0", "09"},
        {Symbology::Flattermarken, "19", "19", "1 8 0 8 1"},
    };
    // clang-format on
    for (const Drawn& c : cases) {
        SCOPED_TRACE(std::string(lookup_symbology_info(c.symbology).code) + " '" + c.payload + "'");
        const Symbol s = encode_ok(c.symbology, c.payload);
        EXPECT_EQ(s.human_readable, c.text);
        // Besides the modules, the kind must be Linear and iso15424 must match the catalogue.
        EXPECT_EQ(module_row(s), runs(c.widths));
        EXPECT_EQ(s.kind, SymbologyKind::Linear);
        EXPECT_EQ(s.iso15424, lookup_symbology_info(c.symbology).iso15424);
    }
}

TEST(Legacy1d, WidthsFollowTheLengthRules) {
    // MSI: 3 + 12 (n + 1) + 4. UK Plessey: 16 n + 67. Korea Post: 6 digits and a check,
    // 24 modules each but 23 for the digit 1. Pharmacode 131070: 16 wide bars.
    EXPECT_EQ(encode_ok(Symbology::Msi, "0123456789").modules.width, 3 + 12 * 11 + 4u);
    // Sixteen hex digits give 16 * 16 + 67 = 323 modules.
    EXPECT_EQ(encode_ok(Symbology::Plessey, "0123456789abcdef").modules.width, 16 * 16 + 67u);
    // Six 1s take 23 modules each and the check takes 24, giving 162.
    EXPECT_EQ(encode_ok(Symbology::KoreaPost, "111111").modules.width, 6 * 23 + 24u);
    const Symbol wide = encode_ok(Symbology::Pharmacode, "131070");
    // Sixteen wide bars of 3 with fifteen gaps of 2: 48 + 30 = 78.
    EXPECT_EQ(wide.modules.width, 78u);
    std::string sixteen_wide;
    for (int i = 0; i < 15; ++i) sixteen_wide += "32";
    EXPECT_EQ(module_row(wide), runs(sixteen_wide + "3"));
    // The catalogue's heights and quiet zones.
    EXPECT_EQ(wide.modules.height, 40u);
    EXPECT_EQ(wide.quiet_zone, 6u);
    const Symbol korea = encode_ok(Symbology::KoreaPost, "1");
    EXPECT_EQ(korea.modules.height, 45u);
    EXPECT_EQ(korea.quiet_zone, 10u);
    const Symbol marks = encode_ok(Symbology::Flattermarken, "5");
    EXPECT_EQ(marks.modules.height, 40u);
    EXPECT_EQ(marks.quiet_zone, 4u);
    EXPECT_EQ(marks.version_label, "1D (9 modules)");
}

TEST(Legacy1d, CheckDigits) {
    const std::pair<std::string_view, char> msi[] = {
        {"1234", '4'}, {"7992739871", '3'}, {"5", '9'}, {"0", '0'}, {"", '0'}};
    for (const auto& [digits, check] : msi) EXPECT_EQ(compute_msi_check_digit(digits), check) << digits;
    const std::uint8_t ten_digits[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
    // The weights 1, 2 and upward run from the rightmost value and restart after the second
    // argument. With 10 the digits 0-9 weigh 165, giving 0.
    EXPECT_EQ(compute_code11_check(ten_digits, 10), 0);
    const std::uint8_t with_c[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 0};
    // With a restart after 9, the ten digits plus C = 0 weigh 201, and 201 mod 11 is 3.
    EXPECT_EQ(compute_code11_check(with_c, 9), 3);
    const std::uint8_t dash[] = {10};
    // A lone value of 10 weighs 10, and 10 mod 11 is 10, the value drawn as '-'.
    EXPECT_EQ(compute_code11_check(dash, 10), 10);
}

// Accepts ASCII digits with at most one leading '+' and leading zeros. A value above the 32-bit
// maximum, an empty string, a sign alone, a minus sign, trailing text and non-ASCII digits all
// give nullopt.
TEST(Legacy1d, PharmacodeNumbers) {
    // clang-format off
    const std::pair<std::string_view, std::optional<std::uint32_t>> cases[] = {
        {"7", 7u}, {"+7", 7u}, {"007", 7u}, {"4294967295", 4294967295u},
        {"0000000000000000000000000000042", 42u},  // leading zeros do not overflow
        {"4294967296", std::nullopt}, {"99999999999999999999999", std::nullopt},
        {"", std::nullopt}, {"+", std::nullopt}, {"-7", std::nullopt}, {"++7", std::nullopt},
        {"7 ", std::nullopt}, {"1e3", std::nullopt}, {"\xEF\xBC\x97", std::nullopt},  // fullwidth 7
    };
    // clang-format on
    for (const auto& [text, number] : cases) EXPECT_EQ(read_pharmacode_number(text), number) << text;
}

TEST(TwoTrack, SymbolFields) {
    EncodeOptions bearers;
    bearers.bearer_bars = true;  // not read
    // Surrounding spaces are trimmed, so the text is "4".
    const Symbol s = encode_ok(Symbology::Pharmacode2t, " 4 ", bearers);
    EXPECT_EQ(s.symbology, Symbology::Pharmacode2t);
    EXPECT_EQ(s.kind, SymbologyKind::TwoTrack);
    EXPECT_EQ(s.modules.width, 3u);
    EXPECT_EQ(s.modules.height, 24u);
    EXPECT_EQ(s.quiet_zone, 6u);
    EXPECT_EQ(s.human_readable, "4");
    EXPECT_EQ(s.version_label, "Pharmacode 2-Track");
    EXPECT_EQ(s.iso15424, "]X0"s);
    EXPECT_FALSE(s.bar_states.has_value());
    // The value 4 is drawn as two lower bars, each filling the bottom 12 of 24 rows, with a light
    // column between them.
    const std::string lower = std::string(12, '0') + std::string(12, '1');
    EXPECT_EQ(module_column(s, 0), lower);
    EXPECT_EQ(module_column(s, 1), std::string(24, '0'));
    EXPECT_EQ(module_column(s, 2), lower);

    EncodeOptions quiet;
    quiet.quiet_zone = 0;
    // An explicit quiet zone of 0 is kept, not replaced by the default.
    EXPECT_EQ(encode_ok(Symbology::Pharmacode2t, "+0004", quiet).quiet_zone, 0u);
}

TEST(TwoTrack, BarsAndHeights) {
    // 64570080 = 3 + 9 + ... + 3^16: sixteen full bars.
    const Symbol full = encode_ok(Symbology::Pharmacode2t, "64570080");
    // Sixteen bars and fifteen gaps of one module each give 31 columns.
    EXPECT_EQ(full.modules.width, 31u);
    EXPECT_EQ(module_row(full, 0), module_row(full, 23));
    EXPECT_EQ(module_row(full, 0), runs("1111111111111111111111111111111"));

    // 5: found upper then lower, drawn lower then upper. An odd height gives the lower track the extra row.
    EncodeOptions tall;
    tall.bar_height = 25;
    const Symbol mixed = encode_ok(Symbology::Pharmacode2t, "5", tall);
    // With 25 rows, the lower bar in column 0 takes the bottom 13 rows.
    EXPECT_EQ(module_column(mixed, 0), std::string(12, '0') + std::string(13, '1'));
    EXPECT_EQ(module_column(mixed, 2), std::string(12, '1') + std::string(13, '0'));

    // 17 = 3 * 5 + 2: upper, then 5 gives upper, lower.
    const Symbol three = encode_ok(Symbology::Pharmacode2t, "17", tall);
    EXPECT_EQ(module_column(three, 0), module_column(mixed, 0));
    EXPECT_EQ(module_column(three, 2), module_column(mixed, 2));
    EXPECT_EQ(module_column(three, 4), module_column(mixed, 2));
}

// Under two rows the upper track (or every bar) would vanish; two rows keep both.
TEST(TwoTrack, TooFewRowsStillShowBothTracks) {
    for (std::uint32_t h : {0u, 1u, 2u}) {
        EncodeOptions low;
        low.bar_height = h;
        const Symbol s = encode_ok(Symbology::Pharmacode2t, "5", low);
        ASSERT_EQ(s.modules.height, 2u) << h;
        EXPECT_EQ(module_column(s, 0), "01") << h;
        EXPECT_EQ(module_column(s, 2), "10") << h;
    }
}

// A Codabar index counts in the framed text: "12x4" becomes A12X4, so the offending character is
// at 3, reported in upper case. UK Plessey trims and upper-cases first, so 'g' in " 12g" is 'G' at
// 2. MSI does not trim, so a leading space is refused. A Pharmacode number that will not parse
// gets the integer message, while a parsed number outside the range gets the range message.
TEST(Legacy1d, RefusalsAndTheirMessages) {
    using K = EncodeError::Kind;
    const std::string one_track_integer = "invalid option: Pharmacode One-Track requires integer 3..=131070";
    const std::string one_track_range = "invalid option: Pharmacode One-Track range is 3..=131070";
    const std::string two_track_integer = "invalid option: Pharmacode Two-Track requires integer 4..=64570080";
    const std::string two_track_range = "invalid option: Pharmacode Two-Track range is 4..=64570080";
    // clang-format off
    const testing::ErrorCase cases[] = {
        {Symbology::Codabar, "12x4", K::InvalidCharacter, "Codabar: invalid character 'X' at index 3"},
        {Symbology::Codabar, "A1*B", K::InvalidCharacter, "Codabar: invalid character '*' at index 2"},
        {Symbology::Codabar, "1\xC3\xA9", K::InvalidCharacter, "Codabar: invalid character '\xC3\x83' at index 2"},
        // A to D inside the data: neither zxing-cpp nor zbar reads such a symbol.
        {Symbology::Codabar, "A1234", K::InvalidCharacter, "Codabar: invalid character 'A' at index 1"},
        {Symbology::Codabar, "c", K::InvalidCharacter, "Codabar: invalid character 'C' at index 1"},
        {Symbology::Codabar, "12b", K::InvalidCharacter, "Codabar: invalid character 'B' at index 3"},
        {Symbology::Codabar, "A1B2C", K::InvalidCharacter, "Codabar: invalid character 'B' at index 2"},
        {Symbology::Code11, "12 3", K::InvalidCharacter, "Code 11: invalid character ' ' at index 2"},
        {Symbology::Code11, "1\xC3\xA9", K::InvalidCharacter, "Code 11: invalid character '\xC3\x83' at index 1"},
        {Symbology::Msi, "12a4", K::InvalidCharacter, "MSI Plessey: invalid character 'a' at index 2"},
        {Symbology::Msi, " 1", K::InvalidCharacter, "MSI Plessey: invalid character ' ' at index 0"},
        {Symbology::Msi, "\xC3\xA9", K::InvalidCharacter, "MSI Plessey: invalid character '\xC3\x83' at index 0"},
        {Symbology::Plessey, " 12g", K::InvalidCharacter, "UK Plessey: invalid character 'G' at index 2"},
        {Symbology::Pharmacode, "2", K::InvalidOption, one_track_range},
        {Symbology::Pharmacode, "131071", K::InvalidOption, one_track_range},
        {Symbology::Pharmacode, "0", K::InvalidOption, one_track_range},
        {Symbology::Pharmacode, "4294967296", K::InvalidOption, one_track_integer},
        {Symbology::Pharmacode, "  ", K::InvalidOption, one_track_integer},
        {Symbology::Pharmacode, "+", K::InvalidOption, one_track_integer},
        {Symbology::Pharmacode, "-5", K::InvalidOption, one_track_integer},
        {Symbology::Pharmacode, "5x", K::InvalidOption, one_track_integer},
        {Symbology::Pharmacode2t, "3", K::InvalidOption, two_track_range},
        {Symbology::Pharmacode2t, "64570081", K::InvalidOption, two_track_range},
        {Symbology::Pharmacode2t, "4294967296", K::InvalidOption, two_track_integer},
        {Symbology::Pharmacode2t, "four", K::InvalidOption, two_track_integer},
        {Symbology::KoreaPost, "1234567", K::InvalidLength, "Korea Post: invalid length 7 (expected 1..=6 digits)"},
        {Symbology::KoreaPost, "ABC", K::InvalidLength, "Korea Post: invalid length 0 (expected 1..=6 digits)"},
        {Symbology::Flattermarken, "1.2", K::InvalidCharacter, "Flattermarken: invalid character '.' at index 1"},
        {Symbology::Flattermarken, "\xC3\xA9", K::InvalidCharacter, "Flattermarken: invalid character '\xC3\x83' at index 0"},
    };
    // clang-format on
    testing::expect_encode_errors(cases);
}

TEST(Legacy1d, EmptyInputComesFirstThenTheId) {
    // Every id from 140 to 149 refuses an empty payload as EmptyInput.
    for (std::uint32_t id = 140; id <= 149; ++id) {
        Result<Symbol> r = encode_symbology(*lookup_symbology_by_id(id), "", {});
        ASSERT_FALSE(r.ok()) << id;
        EXPECT_EQ(r.error().kind, EncodeError::Kind::EmptyInput) << id;
    }
    // The family entry point tests for empty input before it tests the id.
    EXPECT_EQ(encode_legacy_1d_family(Symbology::Code128, "", {}).error().kind, EncodeError::Kind::EmptyInput);
    Result<Symbol> other = encode_legacy_1d_family(Symbology::Code128, "1", {});
    ASSERT_FALSE(other.ok());
    EXPECT_EQ(format_error_message(other.error()), "unsupported symbology id: 100");
}

TEST(Legacy1d, OptionsReachTheLinearSymbol) {
    EncodeOptions options;
    options.bar_height = 7;
    options.quiet_zone = 3;
    options.bearer_bars = true;
    // Every id in 140..149 except 147 must report height 7 plus four bearer rows, quiet zone 3 and
    // a solid dark first row.
    for (std::uint32_t id = 140; id <= 149; ++id) {
        if (id == 147) continue;
        const Symbology s = *lookup_symbology_by_id(id);
        const Symbol symbol = encode_ok(s, "12", options);
        EXPECT_EQ(symbol.modules.height, 7u + 4) << id;
        EXPECT_EQ(symbol.quiet_zone, 3u) << id;
        EXPECT_EQ(module_row(symbol, 0), std::string(symbol.modules.width, '1')) << id;
    }
}

}  // namespace
}  // namespace orvantis
