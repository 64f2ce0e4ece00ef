/*
 * Tests the postal encoders through encode_symbology and encode_postal_family: POSTNET, PLANET,
 * FIM, RM4SCC, KIX, Australia Post and Japan Post. Known payloads are compared letter by letter
 * with expected bar strings, since no independent decoder exists. Australia Post check bars are
 * verified by recomputing Reed-Solomon syndromes over GF(64). Further tests cover Japan Post
 * truncation, FIM module rows, four-state module geometry, errors returned as values and the
 * structure of the public tables.
 */
#include <gtest/gtest.h>

#include <bitset>
#include <set>
#include <string>

#include "core/dispatch.h"
#include "core/families.h"
#include "core/math/reed_solomon.h"
#include "core/postal/postal.h"
#include "tests/support/encode_cases.h"

// No independent decoder reads four-state codes: the bar letters for known payloads are the proof.
namespace orvantis {
namespace {

using testing::module_column;
using testing::module_row;

// One known payload with its expected human-readable text and bar letters.
struct BarCase {
    Symbology symbology;
    const char* payload;
    const char* text;
    const char* bars;
};

// The rows show input cleanup. Dashes, spaces and tabs are dropped, lowercase is uppercased, and
// the text keeps only what was encoded, as in " ab-1\t" becoming AB1.
TEST(Postal, BarLettersOfKnownPayloads) {
    // clang-format off
    const BarCase cases[] = {
        // 1+2+3+4+5 = 15: check digit 5. Tall bars of 0-9 carry the weights 7, 4, 2, 1, 0.
        {Symbology::Postnet, "12345", "123455", "HLLLHHLLHLHLLHHLLHLLHLHLHLLHLHLH"},
        {Symbology::Postnet, "12-345", "123455", "HLLLHHLLHLHLLHHLLHLLHLHLHLLHLHLH"},
        {Symbology::Planet, "12345", "123455", "HHHHLLHHLHLHHLLHHLHHLHLHLHHLHLHH"},
        {Symbology::Postnet, "0", "00", "HHHLLLHHLLLH"},
        // Check character K: rows 22 % 6 = 4, columns 33 % 6 = 3.
        {Symbology::Rm4scc, "SN34RD1A", "SN34RD1A", "AFTFTFDTADTAFDTFAFTADTFADTDAFDADAADDAF"},
        // A, B, 1: rows 5 % 6, columns 13 % 6 give check O.
        {Symbology::Rm4scc, " ab-1\t", "AB1", "ADADADFTATDAFATFDF"},
        {Symbology::Kix, "SN34RD1A", "SN34RD1A", "FTFTFDTADTAFDTFAFTADTFADTDAFDADA"},
        {Symbology::Kix, "1231fz", "1231FZ", "TDAFTDFADTAFTDAFDAADFFTT"},
        // Values CC1, 0, eighteen CC4; sum 263, check (19 - 263 % 19) % 19 = 3.
        {Symbology::Japanpost, "A", "A",
         "FDDATFTTTDATDATDATDATDATDATDATDATDATDATDATDATDATDATDATDATDATDADFADF"},
        // Values 1, 10, 2, CC3, 5, fifteen CC4; sum 241, check 6.
        {Symbology::Japanpost, "1-2 z", "1-2Z",
         "FDFFTTFTFDAADTFTFTDATDATDATDATDATDATDATDATDATDATDATDATDATDATDADAFDF"},
    };
    // clang-format on
    for (const BarCase& c : cases) {
        // The trace names the symbology code and the payload, so a failure in the shared loop
        // shows which row broke.
        SCOPED_TRACE(std::string(lookup_symbology_info(c.symbology).code) + " '" + c.payload + "'");
        Result<Symbol> s = encode_symbology(c.symbology, c.payload, {});
        ASSERT_TRUE(s.ok()) << format_error_message(s.error());
        EXPECT_EQ(s->human_readable, c.text);
        ASSERT_TRUE(s->bar_states.has_value());
        EXPECT_EQ(*s->bar_states, c.bars);
        // Every bar-string symbology here, including POSTNET and PLANET with their H/L bars,
        // reports the FourState kind.
        EXPECT_EQ(s->kind, SymbologyKind::FourState);
    }
}

// The rows show a two-digit prefix (11, 59 or 62) chosen by payload length and a total of 37, 52
// or 67 bars. For example, 10 text digits give 20 data bars + 1 filler + 16 = 37.
TEST(Postal, AustraliaPostLayoutsByDigitCount) {
    struct Case {
        const char* payload;
        const char* text;
        std::size_t bars;
        std::size_t filler;  // T bars between the data and the 12 check bars
    };
    const Case cases[] = {
        {"12345678", "1112345678", 37, 1},
        {"1234-5678 9", "59123456789", 52, 14},
        {"1234567890123456", "591234567890123456", 52, 0},
        {"12345678901234567", "6212345678901234567", 67, 13},
        {"12345678901234567890123", "6212345678901234567890123", 67, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.payload);
        Result<Symbol> s = encode_symbology(Symbology::Auspost, c.payload, {});
        ASSERT_TRUE(s.ok()) << format_error_message(s.error());
        EXPECT_EQ(s->human_readable, c.text);
        const std::string& bars = *s->bar_states;
        ASSERT_EQ(bars.size(), c.bars);
        // Start and stop both read "AT".
        EXPECT_EQ(bars.substr(0, 2), "AT");
        EXPECT_EQ(bars.substr(bars.size() - 2), "AT");
        std::string expected_data;
        // Every character of the text, prefix included, must be a digit, because d - '0' indexes
        // the two-bar N table.
        for (char d : std::string(c.text)) expected_data += AUSPOST_N_BARS[static_cast<std::size_t>(d - '0')];
        expected_data += std::string(c.filler, 'T');
        EXPECT_EQ(bars.substr(2, expected_data.size()), expected_data);
        // The 16 extra bars are 2 start, 12 check and 2 stop.
        EXPECT_EQ(expected_data.size() + 16, c.bars);
        // Data and check bars read as GF(64) symbols form a Reed-Solomon codeword with
        // zeros at alpha^1..alpha^4 (generator x^4 + 30x^3 + 29x^2 + 17x + 48).
        const ConstantGaloisField<6>& gf = GF64_43;
        // The codeword is valid only if its polynomial is zero at each of the four roots.
        for (unsigned root = 1; root <= 4; ++root) {
            std::uint16_t syndrome = 0;
            // Triples start after the two start bars and end before the two stop bars. With 37
            // bars, i runs 2, 5, …, 32 for 11 symbols, so data plus filler must fill whole
            // triples.
            for (std::size_t i = 2; i + 2 < bars.size(); i += 3) {
                const auto v = [&](std::size_t k) { return AUSPOST_BAR_VALUES[static_cast<unsigned char>(bars[k])]; };
                // Three bar values are combined with weights 16, 4 and 1, the first bar highest,
                // into one symbol.
                const auto symbol = static_cast<std::uint16_t>(16 * v(i) + 4 * v(i + 1) + v(i + 2));
                // Horner's rule: multiply the running value by alpha^root and add the next symbol,
                // with addition in GF(2^6) being XOR.
                syndrome = static_cast<std::uint16_t>(gf.mul(syndrome, gf.exp[root]) ^ symbol);
            }
            EXPECT_EQ(syndrome, 0u) << "root " << root;
        }
    }
}

// Only the first 20 values are encoded, but the human-readable text keeps all 25 characters. The
// 67 bars are 21 symbols of 3 bars (20 values plus the check) plus 2 start and 2 stop bars.
TEST(Postal, JapanPostCutsValuesAtTwentyButKeepsTheText) {
    Result<Symbol> digits = encode_symbology(Symbology::Japanpost, "1234567890123456789012345", {});
    Result<Symbol> first20 = encode_symbology(Symbology::Japanpost, "12345678901234567890", {});
    ASSERT_TRUE(digits.ok() && first20.ok());
    EXPECT_EQ(digits->human_readable, "1234567890123456789012345");
    EXPECT_EQ(*digits->bar_states, *first20->bar_states);
    EXPECT_EQ(digits->bar_states->size(), 67u);

    // A letter straddling the 20th value keeps only its control code: "...9Z" and "...9" + CC3.
    Result<Symbol> straddle = encode_symbology(Symbology::Japanpost, "1234567890123456789Z", {});
    ASSERT_TRUE(straddle.ok());
    // An offset of 2 skips the start bars and 3 × 19 skips nineteen values, landing on the
    // twentieth.
    EXPECT_EQ(straddle->bar_states->substr(2 + 3 * 19, 3), JAPANPOST_BARS[13]);
    EXPECT_EQ(straddle->human_readable, "1234567890123456789Z");
}

// A FIM is a plain module grid 17 wide, 32 high by default, with a quiet zone of 4 and no bar
// letters. Surrounding whitespace and lowercase are accepted.
TEST(Postal, FimMarks) {
    // The nine positions of each mark on the even modules, light modules between them.
    const std::pair<const char*, const char*> marks[] = {
        {"A", "10100000100000101"}, {" b ", "10001010001010001"}, {"c", "10100010001000101"},
        {"D", "10101000100010101"}, {"E\n", "10001000000010001"},
    };
    for (const auto& [payload, row] : marks) {
        SCOPED_TRACE(payload);
        Result<Symbol> s = encode_symbology(Symbology::Fim, payload, {});
        ASSERT_TRUE(s.ok()) << format_error_message(s.error());
        EXPECT_EQ(s->kind, SymbologyKind::Linear);
        EXPECT_FALSE(s->bar_states.has_value());
        EXPECT_EQ(s->version_label, "1D (17 modules)");
        EXPECT_EQ(s->quiet_zone, 4u);
        ASSERT_EQ(s->modules.width, 17u);
        ASSERT_EQ(s->modules.height, 32u);
        // The first and last rows match, so each bar spans the full height.
        EXPECT_EQ(module_row(*s, 0), row);
        EXPECT_EQ(module_row(*s, 31), row);
        EXPECT_EQ(s->human_readable.substr(0, 4), "FIM ");
    }
    Result<Symbol> b = encode_symbology(Symbology::Fim, " b ", {});
    ASSERT_TRUE(b.ok());
    EXPECT_EQ(b->human_readable, "FIM B");
    // Explicit options override both the default height and the quiet zone.
    EncodeOptions tall;
    tall.bar_height = 50;
    tall.quiet_zone = 9;
    Result<Symbol> s = encode_symbology(Symbology::Fim, "A", tall);
    ASSERT_TRUE(s.ok());
    EXPECT_EQ(s->modules.height, 50u);
    EXPECT_EQ(s->quiet_zone, 9u);
}

TEST(Postal, FourStateSymbolShape) {
    EncodeOptions wide;
    wide.quiet_zone = 7;
    for (const EncodeOptions& options : {EncodeOptions{}, wide}) {
        Result<Symbol> s = encode_symbology(Symbology::Rm4scc, "SN34RD1A", options);
        ASSERT_TRUE(s.ok());
        // Each of the 38 bars takes one module, with a gap module between neighbours and none
        // after the last: 2 × 38 - 1 = 75.
        EXPECT_EQ(s->modules.width, 2 * 38u - 1);
        EXPECT_EQ(s->modules.height, 8u);
        EXPECT_EQ(s->version_label, "4-State (38 bars)");
        // With no quiet zone option set, four-state symbols default to 2.
        EXPECT_EQ(s->quiet_zone, options.quiet_zone.value_or(2));
        EXPECT_EQ(s->iso15424, std::string("]X0"));
        EXPECT_EQ(module_column(*s, 0), "11111000");  // A: ascender
        EXPECT_EQ(module_column(*s, 1), "00000000");
        EXPECT_EQ(module_column(*s, 2), "11111111");  // F
        EXPECT_EQ(module_column(*s, 4), "00011000");  // T
    }
    // POSTNET bars use the same eight-row grid, with H filling it and L using only part of it.
    Result<Symbol> p = encode_symbology(Symbology::Postnet, "1", {});
    ASSERT_TRUE(p.ok());
    EXPECT_EQ(module_column(*p, 0), "11111111");  // H: tall
    EXPECT_EQ(module_column(*p, 2), "00000111");  // L: short
}

TEST(Postal, ErrorsAsValues) {
    using K = EncodeError::Kind;
    const testing::ErrorCase cases[] = {
        {Symbology::Postnet, "", K::EmptyInput, "input data must not be empty"},
        {Symbology::Planet, "ab-", K::EmptyInput, "input data must not be empty"},
        {Symbology::Fim, "", K::InvalidOption, "invalid option: USPS FIM expects A, B, C, D, or E"},
        {Symbology::Fim, "AB", K::InvalidOption, "invalid option: USPS FIM expects A, B, C, D, or E"},
        {Symbology::Fim, "F", K::InvalidOption, "invalid option: USPS FIM expects A, B, C, D, or E"},
        {Symbology::Fim, "\xC3\x81", K::InvalidOption, "invalid option: USPS FIM expects A, B, C, D, or E"},
        {Symbology::Rm4scc, " -+ ", K::EmptyInput, "input data must not be empty"},
        {Symbology::Kix, "\xC3\xA9", K::EmptyInput, "input data must not be empty"},
        {Symbology::Auspost, "", K::InvalidLength,
         "Australia Post: invalid length 0 (expected 8..=23 digits (DPID + optional customer info))"},
        {Symbology::Auspost, "1234567", K::InvalidLength,
         "Australia Post: invalid length 7 (expected 8..=23 digits (DPID + optional customer info))"},
        {Symbology::Auspost, "123456789012345678901234", K::InvalidLength,
         "Australia Post: invalid length 24 (expected 8..=23 digits (DPID + optional customer info))"},
        {Symbology::Japanpost, " ~ ", K::EmptyInput, "input data must not be empty"},
    };
    testing::expect_encode_errors(cases);
    // For a symbology value the postal family does not handle, the error carries the numeric id
    // back unchanged.
    Result<Symbol> other = encode_postal_family(static_cast<Symbology>(499), "123", {});
    ASSERT_FALSE(other.ok());
    EXPECT_EQ(other.error().kind, K::UnsupportedSymbology);
    EXPECT_EQ(other.error().id, 499u);
}

// The tables are the public ones: their structure is checked rather than restated.
TEST(Postal, TablesFollowTheirStandards) {
    // POSTNET: two tall bars of five, weights 7 4 2 1 0, with 7 + 4 standing for 0.
    constexpr int weights[5] = {7, 4, 2, 1, 0};
    // Bit 4 is the first bar, weighted 7. For digit 0, the tall bars 7 + 4 = 11 give 11 % 11 = 0.
    for (int d = 0; d < 10; ++d) {
        const std::uint8_t p = POSTNET_PATTERNS[static_cast<std::size_t>(d)];
        EXPECT_EQ(std::bitset<5>(p).count(), 2u);
        int sum = 0;
        for (int b = 0; b < 5; ++b)
            if ((p >> (4 - b)) & 1) sum += weights[b];
        EXPECT_EQ(sum % 11, d);
    }
    // RM4SCC: ascenders spell the row, descenders the column, both as the same six
    // two-of-four patterns in ascending order.
    const char* pairs[6] = {"0011", "0101", "0110", "1001", "1010", "1100"};
    // The 36 values form a 6 × 6 grid, with v / 6 as the row and v % 6 as the column. An F counts
    // as both an ascender and a descender, so v = 0 needs "0011" for both.
    for (std::size_t v = 0; v < 36; ++v) {
        std::string up, down;
        for (char bar : RM4SCC_BARS[v]) {
            up += (bar == 'A' || bar == 'F') ? '1' : '0';
            down += (bar == 'D' || bar == 'F') ? '1' : '0';
        }
        EXPECT_EQ(up, pairs[v / 6]) << v;
        EXPECT_EQ(down, pairs[v % 6]) << v;
    }
    // Australia Post N table: the digit in base 3 over F, A, D; 9 is T F.
    for (std::size_t d = 0; d < 10; ++d) {
        // For example, d = 5 gives d / 3 = 1 and d % 3 = 2, which is "AD".
        const std::string expected = {"FADT"[d / 3], "FADT"[d % 3]};
        EXPECT_EQ(AUSPOST_N_BARS[d], expected);
    }
    // Japan Post: 19 distinct three-bar codes.
    std::set<std::string_view> codes(JAPANPOST_BARS.begin(), JAPANPOST_BARS.end());
    // The set drops repeats, so a size of 19 means the table holds 19 different codes.
    EXPECT_EQ(codes.size(), 19u);
    // This is the same payload as the RM4SCC row above, checked directly through the helper's
    // numeric result.
    EXPECT_EQ(compute_rm4scc_check("SN34RD1A"), 20);
}

}  // namespace
}  // namespace orvantis
