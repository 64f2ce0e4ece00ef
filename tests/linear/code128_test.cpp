/*
 * Checks the Code 128 family encoder from its pattern table up to what real scanners read back.
 * The codeword tests compare encode_code128_codewords with two independent helpers: interpret,
 * which reads codewords back into bytes as a scanner would, and fewest_data_codewords, which
 * computes the smallest possible count. The family tests go through encode_code128_family and
 * compare the module row with the one build_code128_modules makes from the expected codewords. The
 * C interface tests check the exact last-error texts, sizes and labels. The round-trip test
 * decodes each symbol with ZXing and ZBar.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <limits>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "core/catalogue.h"
#include "core/families.h"
#include "core/linear/code128.h"
#include "orvantis.h"
#include "tests/support/decode_oracle.h"
#include "tests/support/encode_cases.h"

namespace orvantis {
namespace {

using Codewords = std::vector<std::uint8_t>;

using testing::module_row;
using testing::module_text;

// Reads codewords back into bytes the way a scanner does, checking the Mod-103
// character on the way; FNC1 after the first position becomes GS.
std::string interpret(const Codewords& cw) {
    // The start codeword has weight 1 and the data codeword at position k has weight k; the check
    // codeword is left out. For {105, 12, 34, 56, 44}: 105 + 12 + 68 + 168 = 353, and 353 mod 103
    // = 44.
    std::uint32_t sum = cw.at(0);
    for (std::size_t k = 1; k + 1 < cw.size(); ++k) sum += static_cast<std::uint32_t>(k) * cw[k];
    EXPECT_EQ(sum % 103, cw.back()) << "check codeword";
    // The three start codes are consecutive, so subtracting the first gives the set index that the
    // branches below use.
    int set = cw[0] - CODE128_START_A;  // 0 A, 1 B, 2 C
    std::string out;
    for (std::size_t k = 1; k + 1 < cw.size(); ++k) {
        const int v = cw[k];
        bool shifted = false;
        // `in` is the set for this one value only; a shift reads the next codeword in the other of
        // A and B, and `set` stays unchanged.
        int in = set;
        // In set C the value 98 is the digit pair "98", not a shift, so a shift is only taken in A
        // or B.
        if (v == CODE128_SHIFT && set != 2) {
            shifted = true;
            in = 1 - set;
        }
        // The ++k consumes the shifted codeword, so the loop does not read it a second time.
        const int value = shifted ? cw[++k] : v;
        if (value == CODE128_FNC1) {
            // An FNC1 at position 1 only marks GS1 mode and transmits nothing; any later FNC1 is
            // the GS separator a scanner sends.
            if (k > 1) out += '\x1D';
        } else if (!shifted && value >= CODE128_CODE_C && value <= CODE128_CODE_A && !(set == 2 && value == 99)) {
            // 99 is data in set C; 100 in set B and 101 in set A would be FNC4, never emitted.
            const int to = value == CODE128_CODE_A ? 0 : value == CODE128_CODE_B ? 1 : 2;
            // A switch into the set already in force would be a wasted codeword, so the encoder
            // must never emit one.
            EXPECT_NE(to, set) << "switch to the current set";
            set = to;
        } else if (in == 2) {
            // A set C value is two digits: 34 gives "34", 5 gives "05".
            out += static_cast<char>('0' + value / 10);
            out += static_cast<char>('0' + value % 10);
        } else if (in == 0 && value >= 64) {
            // Set A values 64 to 95 are the control bytes 0 to 31, so 65 gives byte 1.
            out += static_cast<char>(value - 64);
        } else {
            // Every other A or B value is the byte value + 32, so 33 gives 'A' in either set.
            out += static_cast<char>(value + 32);
        }
    }
    return out;
}

// An independent count of the fewest data codewords: a forward relaxation over
// (position, set) across every legal sequence of plain values, digit pairs, shifts and switches.
std::size_t fewest_data_codewords(std::string_view s, bool gs1) {
    // A quarter of the maximum leaves room for the few +1 and +2 additions without wrapping.
    constexpr std::size_t INF = std::numeric_limits<std::size_t>::max() / 4;
    const std::size_t n = s.size();
    // best[i][set] is the fewest codewords that consume the first i bytes and end in that set.
    std::vector<std::array<std::size_t, 3>> best(n + 2, {INF, INF, INF});
    // The start codeword is not counted, so every set is free at position 0.
    best[0] = {0, 0, 0};
    for (std::size_t i = 0; i <= n; ++i) {
        // A switch costs one codeword and consumes no byte, so each set is relaxed from the other
        // two before any byte is read at position i.
        for (int round = 0; round < 3; ++round)
            for (int x = 0; x < 3; ++x)
                for (int y = 0; y < 3; ++y) best[i][x] = std::min(best[i][x], best[i][y] + 1);
        if (i == n) break;
        const auto b = static_cast<unsigned char>(s[i]);
        for (int set = 0; set < 3; ++set) {
            const std::size_t c = best[i][set];
            // In GS1 mode a GS is a single FNC1 in whichever set is current, so it never forces a
            // switch.
            if (gs1 && b == 0x1D) {
                best[i + 1][set] = std::min(best[i + 1][set], c + 1);
            } else if (set == 2) {
                // Set C can only consume two digits at once; a lone or non-digit byte reaches C's
                // successors only through a switch at the next relaxation.
                if (i + 1 < n && std::isdigit(b) && std::isdigit(static_cast<unsigned char>(s[i + 1])))
                    best[i + 2][2] = std::min(best[i + 2][2], c + 1);
            } else {
                // Set A holds bytes 0 to 95 and set B bytes 32 to 127; a byte outside the current
                // set costs a shift plus its value, two codewords.
                const bool native = set == 0 ? b < 96 : b >= 32;
                best[i + 1][set] = std::min(best[i + 1][set], c + (native ? 1 : 2));
            }
        }
    }
    // The cheapest ending set wins; the caller adds the start, the check and the GS1 FNC1.
    return *std::min_element(best[n].begin(), best[n].end());
}

// On failure it records a test failure and returns an empty vector, so the caller's comparisons
// fail.
Codewords encode(std::string_view bytes, bool gs1 = false) {
    Result<Codewords> r = encode_code128_codewords(bytes, gs1);
    if (!r) {
        ADD_FAILURE() << format_error_message(r.error());
        return {};
    }
    return *r;
}

// ---------------------------------------------------------------------------
// Tables

TEST(Code128Tables, PatternsAreTheElevenModuleCharactersOfTheStandard) {
    // Each row holds six element widths, bar and space in turn; the set catches duplicate
    // patterns.
    std::set<std::array<std::uint8_t, 6>> distinct;
    for (const auto& row : CODE128_PATTERNS) {
        int bars = 0, total = 0;
        for (int e = 0; e < 6; ++e) {
            EXPECT_GE(row[e], 1);
            EXPECT_LE(row[e], 4);
            total += row[e];
            // The even elements 0, 2 and 4 are the bars.
            if (e % 2 == 0) bars += row[e];
        }
        EXPECT_EQ(total, 11);
        EXPECT_EQ(bars % 2, 0) << "bar modules of every character are even (self-check parity)";
        distinct.insert(row);
    }
    // The values 0 to 105 need 106 different patterns.
    EXPECT_EQ(distinct.size(), 106u);
    // Two single rows are pinned so that an entry shifted by one index does not pass the checks
    // above.
    EXPECT_EQ((CODE128_PATTERNS[103]), (std::array<std::uint8_t, 6>{2, 1, 1, 4, 1, 2}));
    EXPECT_EQ((CODE128_PATTERNS[98]), (std::array<std::uint8_t, 6>{4, 1, 1, 3, 1, 1}));
    int stop = 0;
    for (std::uint8_t w : CODE128_STOP) stop += w;
    // The stop has seven elements because it includes the final bar, and so it is two modules
    // wider than a character.
    EXPECT_EQ(stop, 13);
}

TEST(Code128Modules, ElevenPerCodewordThenTheStop) {
    const Codewords cw = {105, 12, 34, 56, 44};
    const ModuleRow modules = build_code128_modules(cw);
    // 5 codewords × 11 + 13 = 68 modules, the same width the family labels report for "123456".
    ASSERT_EQ(modules.width(), 11 * cw.size() + 13);
    // Start C (2 1 1 2 3 2) opens the row; the stop with its final bar (2 3 3 1 1 1 2) closes it.
    const std::string row = module_text(modules);
    // The widths 2 1 1 2 3 2 expand to 11, 0, 1, 00, 111, 00.
    EXPECT_EQ(row.substr(0, 11), "11010011100");
    // The widths 2 3 3 1 1 1 2 expand to 11, 000, 111, 0, 1, 0, 11.
    EXPECT_EQ(row.substr(row.size() - 13), "1100011101011");
    // Codeword 106 has no data pattern, so the builder throws.
    EXPECT_THROW(build_code128_modules(Codewords{106}), InternalError);
}

// ---------------------------------------------------------------------------
// The family's examples, through the family entry

struct FamilyCase {
    Symbology symbology;
    const char* payload;
    // Start, data and check codewords; the expected module row is built from them.
    Codewords codewords;
    const char* text;
    // The version label, which counts 11 modules per codeword plus the 13 of the stop.
    const char* label;
};

TEST(Code128Family, ExamplesGiveTheirCodewordsTextAndLabel) {
    // clang-format off
    const FamilyCase cases[] = {
        {Symbology::Code128, "123456", {105, 12, 34, 56, 44}, "123456", "1D (68 modules)"},
        {Symbology::Code128, "ABC", {104, 33, 34, 35, 1}, "ABC", "1D (68 modules)"},
        {Symbology::Code128, "A\x1D" "B", {103, 33, 93, 34, 12}, "A\x1D" "B", "1D (68 modules)"},
        {Symbology::Gs1128, "(01)09501101530003(10)ABC",
         {105, 102, 1, 9, 50, 11, 1, 53, 0, 3, 10, 101, 33, 34, 35, 35}, "(01)09501101530003(10)ABC",
         "1D (189 modules)"},
        {Symbology::Gs1128, "(10)ABC(21)XYZ", {105, 102, 10, 101, 33, 34, 35, 102, 18, 17, 56, 57, 58, 22},
         "(10)ABC(21)XYZ", "1D (167 modules)"},
        {Symbology::Ean14, "0950600013435", {105, 102, 1, 9, 50, 60, 0, 13, 43, 52, 94}, "(01)09506000134352",
         "1D (134 modules)"},
        {Symbology::Ean14, "09506000134352", {105, 102, 1, 9, 50, 60, 0, 13, 43, 52, 94}, "(01)09506000134352",
         "1D (134 modules)"},
        {Symbology::Sscc18, " 1061-4141-2345-6789-0 ", {105, 102, 0, 10, 61, 41, 41, 23, 45, 67, 89, 8, 47},
         "(00)106141412345678908", "1D (156 modules)"},
        {Symbology::UpuS10, " rr12345678de ", {104, 50, 50, 17, 99, 23, 45, 67, 85, 101, 36, 37, 100},
         "RR123456785DE", "1D (156 modules)"},
        {Symbology::Dpd, "0081 8270 9980 0000 2002 8101 276",
         {104, 5, 16, 99, 8, 18, 27, 9, 98, 0, 0, 2, 0, 28, 10, 12, 76, 92}, "008182709980000020028101276",
         "1D (211 modules)"},
        {Symbology::Hibc128, "A123BJC5D6E71",
         {104, 11, 33, 17, 18, 19, 34, 42, 35, 21, 36, 22, 37, 23, 17, 39, 32}, "+A123BJC5D6E71G",
         "1D (200 modules)"},
    };
    // clang-format on
    for (const FamilyCase& c : cases) {
        SCOPED_TRACE(c.payload);
        Result<Symbol> r = encode_code128_family(c.symbology, c.payload, EncodeOptions{});
        ASSERT_TRUE(r.ok()) << format_error_message(r.error());
        // The family output must match plain Code 128 of the expected codewords module for module.
        EXPECT_EQ(module_row(*r), module_text(build_code128_modules(c.codewords)));
        EXPECT_EQ(r->human_readable, c.text);
        EXPECT_EQ(r->version_label, c.label);
        // For the first GS1-128 case: 16 × 11 + 13 = 189.
        EXPECT_EQ(r->modules.width, 11 * c.codewords.size() + 13);
        EXPECT_EQ(r->symbology, c.symbology);
        EXPECT_STREQ(r->iso15424, lookup_symbology_info(c.symbology).iso15424);
    }
}

// ---------------------------------------------------------------------------
// The optimiser on its tricky shapes

struct CodewordCase {
    const char* why;
    std::string bytes;
    bool gs1;
    Codewords expected;
};

TEST(Code128Codewords, OptimiserPicksTheFewestWithTheTieRules) {
    // clang-format off
    const CodewordCase cases[] = {
        {"odd digit run: pairs first, the last digit after a switch; a tie starts in C (A before B)", "12345",
         false, {105, 12, 34, 101, 21, 57}},
        {"odd run of seven, same tie", "1234567", false, {105, 12, 34, 56, 101, 23, 48}},
        {"odd run after letters: the spare digit goes before the switch into C", "AB1234567", false,
         {104, 33, 34, 17, 99, 23, 45, 67, 64}},
        {"a pair alone is no reason to leave B", "A12B", false, {104, 33, 17, 18, 34, 52}},
        {"letters only start in B", "HELLO", false, {104, 40, 37, 44, 44, 47, 40}},
        {"controls and no lower case start in A; one lower-case letter is a shift", "\x01\x02" "AbC", false,
         {103, 65, 66, 33, 98, 66, 35, 95}},
        {"a control inside set-B text is a shift and its set-A value", "ab\tcd", false,
         {104, 65, 66, 98, 73, 67, 68, 85}},
        {"a run of lower case after controls is a switch, not shifts", std::string("\x01\x02\x03" "abc"), false,
         {103, 65, 66, 67, 100, 65, 66, 67, 31}},
        {"alternating controls and lower case: shifts, start B on the tie", "\x01" "a\x02" "b", false,
         {104, 98, 65, 65, 98, 66, 66, 100}},
        {"NUL and US, then two of the block 96-127: one switch beats two shifts", std::string("\0\x1F`\x7F", 4),
         false, {103, 64, 95, 100, 64, 95, 49}},
        {"GS1: FNC1 after the start and for each GS, without leaving set C", "1012\x1D" "2134", true,
         {105, 102, 10, 12, 102, 21, 34, 53}},
        {"GS1: a GS between letters stays in the current set; from C, A wins the tie", "10A\x1D" "21B", true,
         {105, 102, 10, 101, 33, 102, 18, 17, 34, 23}},
        {"byte 29 without GS1 mode is an ordinary control character", "A\x1D" "B", false, {103, 33, 93, 34, 12}},
    };
    // clang-format on
    for (const CodewordCase& c : cases) {
        SCOPED_TRACE(c.why);
        const Codewords cw = encode(c.bytes, c.gs1);
        // The expected lists pin the tie rules as well as the count, so an equally short but
        // different sequence fails here.
        EXPECT_EQ(cw, c.expected);
        // The codewords must also read back as the exact input bytes, GS included.
        EXPECT_EQ(interpret(cw), c.bytes);
    }
}

TEST(Code128Codewords, CheckWeightsCountFromTheCodewordAfterTheStartAtAnyLength) {
    // 1000 x 'A' in set B: (104 + 33 * (1 + ... + 1000)) mod 103 = (104 + 33 * 500500) mod 103.
    const Codewords cw = encode(std::string(1000, 'A'));
    // Start, 1000 data codewords and the check.
    ASSERT_EQ(cw.size(), 1002u);
    // 1 + … + 1000 = 500500, which tests the weights far beyond 103 positions and the sum beyond
    // 16 bits.
    EXPECT_EQ(cw.back(), (104 + 33ull * 500500) % 103);
}

// The fixed seed makes every run draw the same payloads.
TEST(Code128Codewords, RandomPayloadsRoundTripInTheFewestCodewords) {
    // clang-format off
    const std::string alphabets[] = {
        "0123456789",
        "0123456789AB",
        "0123456789\x1D",
        "ABCabc\x01\x1F",
        std::string("0123456789Zz\x00\x1D\x7F", 15),
    };
    // clang-format on
    std::mt19937 rng(128);
    for (const std::string& alphabet : alphabets) {
        for (int trial = 0; trial < 300; ++trial) {
            std::string s(1 + rng() % 40, ' ');
            for (char& ch : s) ch = alphabet[rng() % alphabet.size()];
            for (bool gs1 : {false, true}) {
                SCOPED_TRACE(::testing::PrintToString(s) + (gs1 ? " gs1" : ""));
                const Codewords cw = encode(s, gs1);
                EXPECT_EQ(interpret(cw), s);
                // The length must equal the optimum: start and check add 2, and GS1 mode adds 1
                // more for its leading FNC1.
                EXPECT_EQ(cw.size(), fewest_data_codewords(s, gs1) + (gs1 ? 3 : 2));
            }
        }
    }
}

// ---------------------------------------------------------------------------
// Rejections

TEST(Code128Codewords, RefusesTheFirstByteOfOneHundredTwentyEightOrAbove) {
    // The literal is split so that the \xA9 escape does not swallow the 'C'.
    Result<Codewords> r = encode_code128_codewords(
        "AB\xC3\xA9"
        "C\xFF",
        false);
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.error().kind, EncodeError::Kind::InvalidCharacter);
    EXPECT_STREQ(r.error().symbology, "Code 128");
    // The byte 0xC3 is reported as the code point U+00C3, not decoded as UTF-8.
    EXPECT_EQ(r.error().ch, U'\u00C3');
    EXPECT_EQ(r.error().index, 2u);
    EXPECT_EQ(encode_code128_codewords(std::string("\x80"), false).error().ch, U'\u0080');
    // Empty input fails with its own kind, not as a bad character.
    EXPECT_EQ(encode_code128_codewords("", false).error().kind, EncodeError::Kind::EmptyInput);
}

TEST(Code128Codewords, RefusesDataAboveOneHundredThousandBytes) {
    // Exactly the limit is accepted.
    EXPECT_TRUE(encode_code128_codewords(std::string(CODE128_MAX_DATA_BYTES, '7'), false).ok());
    Result<Codewords> r = encode_code128_codewords(std::string(CODE128_MAX_DATA_BYTES + 1, '7'), false);
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.error().kind, EncodeError::Kind::DataTooLarge);
    EXPECT_EQ(r.error().max_capacity, 100000u);
    EXPECT_EQ(r.error().actual, 100001u);
    // The worst mix the limit allows still costs far less than the optimiser's "impossible".
    std::string worst;
    // Control bytes and lower-case letters alternate, so every pair needs a shift: 3 codewords per
    // 2 bytes.
    for (std::size_t i = 0; i < CODE128_MAX_DATA_BYTES; ++i) worst += i % 2 ? 'a' : '\x01';
    Result<Codewords> big = encode_code128_codewords(worst, false);
    ASSERT_TRUE(big.ok());
    // 100000 / 2 × 3 = 150000 data codewords, plus start and check.
    EXPECT_EQ(big->size(), 2 + 3 * CODE128_MAX_DATA_BYTES / 2);
}

TEST(Code128Family, EmptyPayloadAndForeignIds) {
    // Ids 100 to 106 are the seven family members, and every one of them rejects an empty payload.
    for (std::uint32_t id = 100; id <= 106; ++id)
        EXPECT_EQ(encode_code128_family(static_cast<Symbology>(id), "", EncodeOptions{}).error().kind,
                  EncodeError::Kind::EmptyInput)
            << id;
    Result<Symbol> r = encode_code128_family(Symbology::Ean13, "123", EncodeOptions{});
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.error().kind, EncodeError::Kind::UnsupportedSymbology);
    // The error carries the id of the refused symbology.
    EXPECT_EQ(r.error().id, 110u);
}

// ---------------------------------------------------------------------------
// Through the C interface: sizes, labels and the error texts word for word

struct MessageCase {
    const char* name;
    std::string payload;
    const char* message;
};

TEST(Code128CInterface, ErrorsReachTheLastErrorWordForWord) {
    const MessageCase cases[] = {
        {"code128", "caf\xC3\xA9", "Code 128: invalid character '\xC3\x83' at index 3"},
        {"code128", std::string(100001, 'x'), "Code 128: payload too large (100001 > max 100000)"},
        {"ean14", "ABC", "EAN-14: invalid length 0 (expected 13 or 14 digits)"},
        {"ean14", "09506000134353", "EAN-14: invalid check digit '3' (expected '2')"},
        {"sscc18", "0061414112345678901", "SSCC-18: invalid length 19 (expected 17 or 18 digits)"},
        {"sscc18", "106141412345678907", "SSCC-18: invalid check digit '7' (expected '8')"},
        {"dpd", "0081 8270 9980 0000 2002 8101 2",
         "DPD Code: invalid length 25 (expected 27 or 28 alphanumeric characters)"},
        {"dpd", "abcdefghijklmnopqrstuvwxyz",
         "DPD Code: invalid length 26 (expected 27 or 28 alphanumeric characters)"},
        {"gs1_128", "(01)09501101530004", "GS1: invalid check digit '4' (expected '3')"},
        {"gs1_128", "01)09501101530003", "GS1 syntax error: GS1 input must use [AI]value or (AI)value syntax"},
        {"gs1_128", "(10)ABC\xC3\xA9", "Code 128: invalid character '\xC3\x83' at index 5"},
        {"upu_s10", "RR123456784DE", "UPU S10: invalid check digit '4' (expected '5')"},
        {"upu_s10", "R123456785DE", "invalid option: UPU S10 must start with 2 uppercase letters"},
        {"hibc_128", "a1", "HIBC: invalid character 'a' at index 1"},
    };
    for (const MessageCase& c : cases) {
        SCOPED_TRACE(c.payload.substr(0, 40));
        // With a null options record the defaults apply.
        OrvantisHandle* h = orvantis_encode_by_name(c.name, reinterpret_cast<const std::uint8_t*>(c.payload.data()),
                                                    c.payload.size(), nullptr);
        EXPECT_EQ(h, nullptr);
        // The refused byte appears as the UTF-8 encoding of U+00C3, so the text is matched byte
        // for byte.
        EXPECT_STREQ(orvantis_last_error(), c.message);
        orvantis_free_handle(h);
    }
}

TEST(Code128CInterface, HandlesCarryWidthHeightAndLabel) {
    struct Case {
        std::uint32_t id;
        const char* payload;
        std::uint32_t width;
        std::uint32_t height;
    };
    // Most members are 50 modules tall; SSCC-18 is 60 and DPD 55.
    const Case cases[] = {
        {100, "123456", 68, 50},         {101, "(01)09501101530003(10)ABC", 189, 50},
        {102, "0950600013435", 134, 50}, {103, "10614141234567890", 156, 60},
        {104, "RR123456785DE", 156, 50}, {105, "008182709980000020028101276", 211, 55},
        {106, "A123BJC5D6E71", 200, 50},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        OrvantisHandle* h = orvantis_encode(c.id, reinterpret_cast<const std::uint8_t*>(c.payload),
                                            std::char_traits<char>::length(c.payload), nullptr);
        ASSERT_NE(h, nullptr) << orvantis_last_error();
        EXPECT_EQ(orvantis_symbol_width(h), c.width);
        EXPECT_EQ(orvantis_symbol_height(h), c.height);
        char* label = orvantis_version_label(h);
        // The label is the handle's width in the "1D (N modules)" form.
        EXPECT_EQ(std::string(label), "1D (" + std::to_string(c.width) + " modules)");
        orvantis_free_string(label);
        orvantis_free_handle(h);
    }
}

// ---------------------------------------------------------------------------
// The final word: independent decoders read back the bytes and the identifier

struct RoundTripCase {
    Symbology symbology;
    std::string payload;
    // A GS1 payload loses its brackets and keeps GS only where a field needs a separator.
    std::string decoded;  // bytes as a scanner transmits them, GS1 separators as GS
};

TEST(Code128RoundTrip, ZxingAndZbarReadEveryFamilyMember) {
    // clang-format off
    const RoundTripCase cases[] = {
        {Symbology::Code128, "123456", "123456"},
        {Symbology::Code128, "12345", "12345"},
        {Symbology::Code128, "AB1234567", "AB1234567"},
        {Symbology::Code128, "Hello, World! ~{|}`", "Hello, World! ~{|}`"},
        {Symbology::Code128, "\x01\x02" "AbC", "\x01\x02" "AbC"},
        {Symbology::Code128, "ab\tcd\r\n", "ab\tcd\r\n"},
        {Symbology::Code128, "\x01\x02\x03" "abc", "\x01\x02\x03" "abc"},
        {Symbology::Code128, "A\x1D" "B", "A\x1D" "B"},
        {Symbology::Code128, std::string("\0\x1F`\x7F", 4), std::string("\0\x1F`\x7F", 4)},
        {Symbology::Code128, "Item 0042: qty 17, lot 998877665", "Item 0042: qty 17, lot 998877665"},
        {Symbology::Gs1128, "(01)09501101530003(10)ABC", "010950110153000310ABC"},
        {Symbology::Gs1128, "(10)ABC(21)XYZ", "10ABC\x1D" "21XYZ"},
        {Symbology::Gs1128, "[10]12[21]34", "1012\x1D" "2134"},
        {Symbology::Ean14, "0950600013435", "0109506000134352"},
        {Symbology::Sscc18, "10614141234567890", "00106141412345678908"},
        {Symbology::UpuS10, "rr12345678de", "RR123456785DE"},
        {Symbology::Dpd, "0081 8270 9980 0000 2002 8101 276", "%008182709980000020028101276"},
        {Symbology::Dpd, "ab12 cd34 ef56 gh78 ij90 kl12 mnop", "%AB12CD34EF56GH78IJ90KL12MNOP"},
        {Symbology::Hibc128, "A123BJC5D6E71", "+A123BJC5D6E71G"},
    };
    // clang-format on
    for (const RoundTripCase& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.payload));
        Result<Symbol> r = encode_code128_family(c.symbology, c.payload, EncodeOptions{});
        ASSERT_TRUE(r.ok()) << format_error_message(r.error());

        // ZXing also reports the symbology identifier, which must equal the catalogue's ISO/IEC
        // 15424 identifier.
        const testing::Decoded zx = testing::decode_with_zxing(*r);
        ASSERT_TRUE(zx.found) << zx.error;
        EXPECT_EQ(zx.bytes, c.decoded);
        EXPECT_EQ(zx.symbology_identifier, r->iso15424);

        const testing::Decoded zb = testing::decode_with_zbar(*r);
        ASSERT_TRUE(zb.found) << zb.error;
        // ZBar is checked on the bytes only; the DPD cases expect a leading '%' and upper case in
        // both decoders.
        EXPECT_EQ(zb.bytes, c.decoded);
    }
}

}  // namespace
}  // namespace orvantis
