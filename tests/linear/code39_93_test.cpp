/*
 * Exercises the Code 39 family (plain, Mod 43, LOGMARS, Full ASCII, PZN-7, PZN-8, Code 32, HIBC)
 * and Code 93 through encode_symbology with default options. Table-driven tests compare each
 * Symbol with what zxing-cpp and zbar read back, and with its human-readable text, width, label
 * and height. Others pin exact module patterns, the Full ASCII pair table, and the error kinds and
 * messages. The last test pins the order in which encode_code39_93_family checks for empty input
 * and an unsupported id. SCOPED_TRACE tags each row with the symbology code and payload.
 */
#include "core/linear/code39_93.h"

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

// Every ASCII character 0..127, in order.
std::string all_ascii() {
    std::string s;
    // Starting at 0 puts a NUL byte and every control code in the string; std::string keeps them
    // because it tracks its own length.
    for (int c = 0; c < 128; ++c) s += static_cast<char>(c);
    return s;
}

// The Full ASCII text a decoder without Full ASCII support reads for all_ascii().
std::string all_ascii_mapped() {
    std::string s;
    for (int c = 0; c < 128; ++c) {
        char pair[2];
        // code39_full_ascii writes one or two characters into pair and returns the count, so only
        // the written part is appended: 'a' gives +A, while '-' gives just '-'.
        s.append(pair, static_cast<std::size_t>(code39_full_ascii(static_cast<unsigned char>(c), pair)));
    }
    return s;
}

Symbol encode_ok(Symbology s, std::string_view payload) {
    Result<Symbol> r = encode_symbology(s, payload, {});
    // A failed encode is recorded as a non-fatal failure and an empty Symbol is returned, so one
    // bad row does not stop the rest of a table.
    if (!r) ADD_FAILURE() << format_error_message(r.error());
    return r ? std::move(r).value() : Symbol{};
}

struct RoundTrip {
    Symbology symbology;
    std::string payload;
    std::string data;        // what zxing-cpp reads back
    const char* identifier;  // zxing-cpp's symbology identifier
    std::string zbar_data;   // what zbar reads back
};

// The decoders are the final word on the character tables and the check characters:
// zxing-cpp and zbar verify both Code 93 checks; the Code 39 check character is data to them.
TEST(Code39And93, DecodersReadBackEveryVariant) {
    const std::string code39_set(CODE39_CHARSET.substr(0, 43));
    // Mod 43 worked: C 12 + O 24 + D 13 + E 14 + 3 + 9 = 75, and 75 mod 43 = 32, which is W. HIBC
    // puts '+' (41) in front: +A%1 sums 41 + 10 + 42 + 1 = 94, and 94 mod 43 = 8. PZN-8 weights
    // the digits 1 to 7: 1·1 + 2·2 + … + 7·7 = 140, and 140 mod 11 = 8; PZN-7 weights them 2 to 7,
    // giving 112 mod 11 = 2.
    const RoundTrip cases[] = {
        {Symbology::Code39, "code39", "CODE39", "]A0", "CODE39"},
        {Symbology::Code39, code39_set, code39_set, "]A0", code39_set},
        {Symbology::Code39Mod43, "code39", "CODE39W", "]A0", "CODE39W"},
        {Symbology::Code39Mod43, code39_set, code39_set + "0", "]A0", code39_set + "0"},  // sum 903 = 21 x 43
        {Symbology::Logmars, "code39", "CODE39W", "]A0", "CODE39W"},
        {Symbology::Code39Ext, all_ascii(), all_ascii(), "]A4", all_ascii_mapped()},
        {Symbology::Code39Ext, "a@", "a@", "]A4", "+A%V"},
        {Symbology::Code93, "TEST93", "TEST93", "]G0", "TEST93"},
        {Symbology::Code93, all_ascii(), all_ascii(), "]G0", all_ascii()},
        {Symbology::Code93, "$%+/ a-.", "$%+/ a-.", "]G0", "$%+/ a-."},
        {Symbology::Pzn8, "1234567", "-12345678", "]A0", "-12345678"},
        {Symbology::Pzn7, "123456", "-1234562", "]A0", "-1234562"},
        {Symbology::Code32, "12345678", "3PRM8N", "]A0", "3PRM8N"},
        {Symbology::Code32, "01234567", "0CSSBD", "]A0", "0CSSBD"},
        {Symbology::Code32, "99999999", "XTPLHS", "]A0", "XTPLHS"},  // the largest number, 999999992
        {Symbology::Hibc39, "a123bjc5d6e71", "+A123BJC5D6E71G", "]A0", "+A123BJC5D6E71G"},
        {Symbology::Hibc39, "+A%1", "+A%18", "]A0", "+A%18"},
    };
    for (const RoundTrip& c : cases) {
        SCOPED_TRACE(std::string(lookup_symbology_info(c.symbology).code) + " " + c.payload);
        const Symbol symbol = encode_ok(c.symbology, c.payload);
        // zxing-cpp expands Full ASCII pairs in ]A4 symbols while zbar returns the raw Code 39
        // characters, hence the separate zbar_data.
        const testing::Decoded zx = testing::decode_with_zxing(symbol);
        ASSERT_TRUE(zx.found) << zx.error;
        EXPECT_EQ(zx.bytes, c.data);
        EXPECT_EQ(zx.symbology_identifier, c.identifier);
        const testing::Decoded zb = testing::decode_with_zbar(symbol);
        ASSERT_TRUE(zb.found) << zb.error;
        EXPECT_EQ(zb.bytes, c.zbar_data);
    }
}

struct Drawn {
    Symbology symbology;
    const char* payload;
    const char* human_readable;
    std::size_t modules;
};

// Texts, check completion and widths: 13 (k + 1) + 12 modules for k Code 39 characters,
// 9 n + 37 for n Code 93 values before the checks.
TEST(Code39And93, HumanReadableTextAndWidth) {
    // 12 (k + 2) modules for the characters and two asterisks, plus k + 1 light gaps, make 13 (k +
    // 1) + 12. Code 93 adds start, C, K and stop of 9 modules each and a one-module termination
    // bar. Full ASCII a@b becomes +A %V +B, six characters.
    const Drawn cases[] = {
        {Symbology::Code39, "code39", "*CODE39*", 103},
        {Symbology::Code39Mod43, "code39", "*CODE39W*", 116},
        {Symbology::Logmars, "code39", "*CODE39W*", 116},
        {Symbology::Code39Ext, "a", "a", 13 * 3 + 12},
        {Symbology::Code39Ext, "a@b", "a@b", 13 * 7 + 12},
        {Symbology::Code93, "TEST93", "TEST93", 91},
        {Symbology::Code93, "a", "a", 9 * 2 + 37},        // (+) A
        {Symbology::Code93, "$%+/", "$%+/", 9 * 4 + 37},  // one value each
        {Symbology::Pzn8, "1234567", "PZN -12345678", 13 * 10 + 12},
        {Symbology::Pzn8, "12345678", "PZN -12345678", 13 * 10 + 12},
        {Symbology::Pzn8, "PZN 12-34-567", "PZN -12345678", 13 * 10 + 12},  // non-digits dropped
        {Symbology::Pzn7, "123456", "PZN -1234562", 13 * 9 + 12},
        {Symbology::Pzn7, "1234562", "PZN -1234562", 13 * 9 + 12},
        {Symbology::Code32, "12345678", "A123456788", 103},
        {Symbology::Code32, "A 12345678 8", "A123456788", 103},
        {Symbology::Code32, "01234567", "A012345676", 103},
        {Symbology::Hibc39, "a123bjc5d6e71", "*+A123BJC5D6E71G*", 13 * 16 + 12},
        {Symbology::Hibc39, "+A123BJC5D6E71", "*+A123BJC5D6E71G*", 13 * 16 + 12},
    };
    for (const Drawn& c : cases) {
        SCOPED_TRACE(std::string(lookup_symbology_info(c.symbology).code) + " " + c.payload);
        const Symbol symbol = encode_ok(c.symbology, c.payload);
        EXPECT_EQ(symbol.symbology, c.symbology);
        EXPECT_EQ(symbol.human_readable, c.human_readable);
        EXPECT_EQ(symbol.modules.width, c.modules);
        EXPECT_EQ(symbol.version_label, "1D (" + std::to_string(c.modules) + " modules)");
        EXPECT_EQ(symbol.modules.height, lookup_symbology_info(c.symbology).default_height);
    }
}

TEST(Code39And93, GivenCheckDigitDrawsTheSameSymbolAsTheComputedOne) {
    EXPECT_EQ(encode_ok(Symbology::Pzn8, "1234567").modules, encode_ok(Symbology::Pzn8, "12345678").modules);
    EXPECT_EQ(encode_ok(Symbology::Pzn7, "123456").modules, encode_ok(Symbology::Pzn7, "1234562").modules);
    // Code 32 check for 12345678: the odd-position digits give 1 + 3 + 5 + 7 = 16, the
    // even-position digits doubled with their digits summed give 4 + 8 + 3 + 7 = 22, and 38 mod 10
    // = 8.
    EXPECT_EQ(encode_ok(Symbology::Code32, "12345678").modules, encode_ok(Symbology::Code32, "123456788").modules);
}

// The nine modules of the Code 93 character at `index` (0 is the start character).
unsigned code93_pattern_at(const Symbol& symbol, std::size_t index) {
    unsigned bits = 0;
    // Row 0 is shifted in most significant bit first, so the nine modules from 9·index onward
    // compare directly with a CODE93_PATTERNS entry.
    for (std::size_t x = 9 * index; x < 9 * index + 9; ++x) bits = bits << 1 | symbol.modules.get(x, 0);
    return bits;
}

TEST(Code39And93, Code93CarriesBothChecksAndATerminationBar) {
    const Symbol symbol = encode_ok(Symbology::Code93, "TEST93");
    // C weights TEST93 (29 14 28 29 9 3) 1 to 6 from the right: 3 + 18 + 87 + 112 + 70 + 174 =
    // 464, and 464 mod 47 = 41. K weights the data and C 1 to 7: 41 + 6 + 27 + 116 + 140 + 84 +
    // 203 = 617, and 617 mod 47 = 6. Index 9, the stop, shares pattern 47 with the start.
    EXPECT_EQ(code93_pattern_at(symbol, 0), CODE93_PATTERNS[47]);
    EXPECT_EQ(code93_pattern_at(symbol, 7), CODE93_PATTERNS[41]);  // C = '+'
    EXPECT_EQ(code93_pattern_at(symbol, 8), CODE93_PATTERNS[6]);   // K
    EXPECT_EQ(code93_pattern_at(symbol, 9), CODE93_PATTERNS[47]);
    // Module 90 is the last of 91: the termination bar.
    EXPECT_TRUE(symbol.modules.get(90, 0));
}

TEST(Code39And93, Code39ModulesFrameTheDataWithAsterisks) {
    Code39Modules built = build_code39_modules("A", true);
    EXPECT_EQ(built.text, "AA");  // the check of a lone 'A' is 'A'
    // * A A *: bar first, wide = two modules, one light module between characters.
    const std::string star = "100101101101";
    const std::string a = "110101001011";
    // Each pattern has three wide and six narrow elements, 3·2 + 6 = 12 modules; with three gaps
    // the four characters take 51.
    std::string expected = star + "0" + a + "0" + a + "0" + star;
    EXPECT_EQ(testing::module_text(built.modules), expected);
}

TEST(Code39And93, FullAsciiPairs) {
    // Control codes take $ or %, punctuation / or %, lowercase +; digits, capitals, space, '-' and
    // '.' stand alone.
    const std::pair<int, const char*> cases[] = {
        {0, "%U"},   {1, "$A"},   {26, "$Z"},  {27, "%A"},  {31, "%E"},  {' ', " "},  {'!', "/A"}, {'"', "/B"},
        {'$', "/D"}, {'%', "/E"}, {'*', "/J"}, {'+', "/K"}, {',', "/L"}, {'-', "-"},  {'.', "."},  {'/', "/O"},
        {'0', "0"},  {':', "/Z"}, {';', "%F"}, {'?', "%J"}, {'@', "%V"}, {'Z', "Z"},  {'[', "%K"}, {'_', "%O"},
        {'`', "%W"}, {'a', "+A"}, {'z', "+Z"}, {'{', "%P"}, {'~', "%S"}, {127, "%T"},
    };
    for (const auto& [ch, expected] : cases) {
        char pair[2];
        const int n = code39_full_ascii(static_cast<unsigned char>(ch), pair);
        EXPECT_EQ(std::string(pair, static_cast<std::size_t>(n)), expected) << ch;
    }
}

TEST(Code39And93, RefusalsAndTheirMessages) {
    using K = EncodeError::Kind;
    const std::string remainder_10 =
        "invalid option: PZN Mod-11 remainder is 10 (invalid pharmaceutical number per IFA spec)";
    // clang-format off
    const testing::ErrorCase cases[] = {
        {Symbology::Code39, "AB*C", K::InvalidCharacter, "Code 39: invalid character '*' at index 2"},
        {Symbology::Code39, "a!", K::InvalidCharacter, "Code 39: invalid character '!' at index 1"},
        {Symbology::Code39, "A\xC3\xA9", K::InvalidCharacter, "Code 39: invalid character '\xC3\x83' at index 1"},
        {Symbology::Code39Mod43, "x_", K::InvalidCharacter, "Code 39: invalid character '_' at index 1"},
        {Symbology::Logmars, "\t", K::InvalidCharacter, "Code 39: invalid character '\t' at index 0"},
        {Symbology::Code39Ext, "ab\xC3\xA9", K::InvalidCharacter, "Code 39 Extended: invalid character '\xC3\xA9' at index 2"},
        {Symbology::Code93, "x\xE2\x82\xAC", K::InvalidCharacter, "Code 93: invalid character '\xE2\x82\xAC' at index 1"},
        {Symbology::Hibc39, "A*1", K::InvalidCharacter, "HIBC: invalid character '*' at index 2"},
        {Symbology::Pzn8, "123456", K::InvalidLength, "PZN-8: invalid length 6 (expected 7 or 8 digits)"},
        {Symbology::Pzn8, "abc", K::InvalidLength, "PZN-8: invalid length 0 (expected 7 or 8 digits)"},
        {Symbology::Pzn7, "12345678", K::InvalidLength, "PZN-7: invalid length 8 (expected 6 or 7 digits)"},
        {Symbology::Pzn8, "12345670", K::InvalidCheckDigit, "PZN-8: invalid check digit '0' (expected '8')"},
        {Symbology::Pzn7, "1234563", K::InvalidCheckDigit, "PZN-7: invalid check digit '3' (expected '2')"},
        {Symbology::Pzn8, "0000003", K::InvalidOption, remainder_10},
        {Symbology::Pzn8, "00000030", K::InvalidOption, remainder_10},  // before the check digit test
        {Symbology::Pzn7, "000003", K::InvalidOption, remainder_10},
        {Symbology::Code32, "1234567", K::InvalidLength, "Code 32: invalid length 7 (expected 8 or 9 digits)"},
        {Symbology::Code32, "1234567890", K::InvalidLength, "Code 32: invalid length 10 (expected 8 or 9 digits)"},
        {Symbology::Code32, "123456780", K::InvalidCheckDigit, "Code 32: invalid check digit '0' (expected '8')"},
    };
    // clang-format on
    testing::expect_encode_errors(cases);
}

TEST(Code39And93, EmptyInputComesFirstThenTheId) {
    for (std::uint32_t id = 120; id <= 128; ++id) {
        Result<Symbol> r = encode_symbology(*lookup_symbology_by_id(id), "", {});
        ASSERT_FALSE(r.ok()) << id;
        EXPECT_EQ(r.error().kind, EncodeError::Kind::EmptyInput) << id;
    }
    // Empty input is checked before the symbology: Code128 (id 100) gives EmptyInput when the
    // payload is empty and the unsupported-id message otherwise.
    EXPECT_EQ(encode_code39_93_family(Symbology::Code128, "", {}).error().kind, EncodeError::Kind::EmptyInput);
    Result<Symbol> other = encode_code39_93_family(Symbology::Code128, "A", {});
    ASSERT_FALSE(other.ok());
    EXPECT_EQ(format_error_message(other.error()), "unsupported symbology id: 100");
}

}  // namespace
}  // namespace orvantis
