/*
 * Tests the GS1 DataBar encoders: Omnidirectional, Truncated, Stacked, Stacked Omnidirectional and
 * Limited. The width arithmetic is checked against a brute-force enumeration of width lists built
 * from the group tables, and the Limited check table is checked for its sums, ranges and order.
 * Round trips go through zxing-cpp and zbar for the 96-module forms and through a zxing-wasm
 * oracle for Limited, using gtin14 to make valid 14-digit payloads. The remaining tests pin
 * payload normalisation, error kinds and messages, heights, quiet zones, and the stacked row and
 * separator layout.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <set>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "core/dispatch.h"
#include "core/families.h"
#include "core/linear/databar.h"
#include "tests/support/decode_oracle.h"
#include "tests/support/encode_cases.h"
#include "tests/support/zxing_wasm_oracle.h"

namespace orvantis {
namespace {

// The four forms built on the same 96-module row: Truncated keeps it at a lower height, and the
// stacked forms split it in two.
constexpr Symbology OMNI_LIKE[] = {Symbology::DatabarOmni, Symbology::DatabarTrunc, Symbology::DatabarStacked,
                                   Symbology::DatabarStackedOmni};

using testing::module_row;

// Runs of alternating colour as a '0'/'1' string.
template <typename Widths>
std::string draw_runs(const Widths& widths, bool dark) {
    std::string s;
    // Each width appends that many copies of the current colour, then the colour flips: {1, 2, 1}
    // starting light gives 0110.
    for (auto w : widths) {
        s.append(w, dark ? '1' : '0');
        dark = !dark;
    }
    return s;
}

// The 14 digits of a 13-digit value with its GS1 check digit.
std::string gtin14(std::uint64_t value) {
    std::string d = std::to_string(value);
    // Precondition: value has at most 13 digits, since it is left-padded with '0' to 13. Weights
    // run 3, 1, 3, … from the rightmost digit: for 0950110153000 the sum is 47, and the check is
    // (10 − 7) mod 10 = 3.
    d.insert(0, 13 - d.size(), '0');
    unsigned sum = 0;
    for (std::size_t i = 0; i < 13; ++i) sum += static_cast<unsigned>(d[12 - i] - '0') * (i % 2 == 0 ? 3 : 1);
    d += static_cast<char>('0' + (10 - sum % 10) % 10);
    return d;
}

// Every list of `elements` widths from 1 to `widest` adding up to `modules`, in
// lexicographic order; without `no_narrow`, only lists holding a width 1.
void enumerate_widths(int modules, int elements, int widest, bool no_narrow, DatabarWidths& prefix, int at,
                      std::vector<DatabarWidths>& out) {
    // The last element takes the remaining modules, which must fit in 1..widest; the narrow test
    // applies only to the finished list.
    if (at == elements - 1) {
        if (modules < 1 || modules > widest) return;
        prefix[at] = static_cast<std::uint8_t>(modules);
        bool narrow = false;
        for (int i = 0; i < elements; ++i) narrow = narrow || prefix[i] == 1;
        if (no_narrow || narrow) out.push_back(prefix);
        return;
    }
    // Ascending w at each position yields lexicographic order; the upper bound keeps one module
    // for each element still to place. For 5 modules in 4 elements of width at most 2, the lists
    // are 1112, 1121, 1211 and 2111.
    for (int w = 1; w <= widest && w <= modules - (elements - at - 1); ++w) {
        prefix[at] = static_cast<std::uint8_t>(w);
        enumerate_widths(modules - w, elements, widest, no_narrow, prefix, at + 1, out);
    }
}

struct WidthSet {
    const char* what;
    int modules, elements, widest;
    // When true, lists without a width 1 are also kept.
    bool no_narrow;
    std::uint32_t count;  // combinations the group needs
};

// The standard's numbering is the lexicographic order of the allowed lists: checked
// against a brute-force enumeration for every odd and even set of every group.
TEST(Databar, WidthsNumberTheAllowedListsInLexicographicOrder) {
    std::vector<WidthSet> sets;
    // Each group's value range, up to the next start or to end, is combinations × other; which set
    // is counted by combinations and which by the quotient depends on outside. The even widest
    // width is 9 minus the odd one. A failed ASSERT here returns only from the lambda.
    auto add_omni = [&](const auto& groups, std::uint32_t end, int char_modules, bool outside) {
        for (std::size_t g = 0; g < groups.size(); ++g) {
            const DatabarGroup& row = groups[g];
            const std::uint32_t size = (g + 1 < groups.size() ? groups[g + 1].start : end) - row.start;
            ASSERT_EQ(size % row.combinations, 0u);
            const std::uint32_t other = size / row.combinations;
            const int even_modules = char_modules - row.odd_modules;
            // Outside: the odd widths take the quotient; inside: the even widths do.
            sets.push_back({outside ? "outside odd" : "inside odd", row.odd_modules, 4, row.widest_odd, outside,
                            outside ? other : row.combinations});
            sets.push_back({outside ? "outside even" : "inside even", even_modules, 4, 9 - row.widest_odd, !outside,
                            outside ? row.combinations : other});
        }
    };
    // Outside characters have 16 modules and values 0..2840; inside characters have 15 modules and
    // values 0..1596.
    add_omni(DATABAR_OUTSIDE_GROUPS, 2841, 16, true);
    add_omni(DATABAR_INSIDE_GROUPS, 1597, 15, false);
    // Limited characters spread 26 modules over 7 odd and 7 even elements, with values below
    // 2013571.
    for (std::size_t g = 0; g < DATABAR_LIMITED_GROUPS.size(); ++g) {
        const DatabarLimitedGroup& row = DATABAR_LIMITED_GROUPS[g];
        const std::uint32_t end = g + 1 < DATABAR_LIMITED_GROUPS.size() ? DATABAR_LIMITED_GROUPS[g + 1].start : 2013571;
        ASSERT_EQ((end - row.start) % row.combinations, 0u);
        sets.push_back({"limited odd", row.odd_modules, 7, row.widest_odd, true, (end - row.start) / row.combinations});
        sets.push_back({"limited even", 26 - row.odd_modules, 7, row.widest_even, false, row.combinations});
    }
    for (const WidthSet& set : sets) {
        SCOPED_TRACE(std::string(set.what) + " modules " + std::to_string(set.modules));
        std::vector<DatabarWidths> lists;
        DatabarWidths prefix{};
        enumerate_widths(set.modules, set.elements, set.widest, set.no_narrow, prefix, 0, lists);
        // Some groups leave the last few combinations of a set unused.
        ASSERT_GE(lists.size(), set.count);
        // compute_databar_widths must return the k-th enumerated list for each k the group uses.
        for (std::size_t k = 0; k < set.count; ++k)
            ASSERT_EQ(compute_databar_widths(static_cast<std::int32_t>(k), set.modules, set.elements, set.widest,
                                             set.no_narrow),
                      lists[k])
                << "combination " << k;
    }
}

TEST(Databar, CharactersSpanTheirModulesAcrossGroupBoundaries) {
    for (bool outside : {true, false}) {
        const std::int32_t last = outside ? 2840 : 1596;
        for (std::int32_t v = 0; v <= last; ++v) {
            const auto w = compute_databar_char_widths(v, outside);
            unsigned odd = 0, even = 0;
            // Even indices are the odd elements; their sum must equal the odd_modules of the group
            // whose start is the largest not above v.
            for (std::size_t i = 0; i < 8; ++i) (i % 2 == 0 ? odd : even) += w[i];
            const auto& groups = outside ? std::span<const DatabarGroup>(DATABAR_OUTSIDE_GROUPS)
                                         : std::span<const DatabarGroup>(DATABAR_INSIDE_GROUPS);
            std::size_t g = 0;
            while (g + 1 < groups.size() && groups[g + 1].start <= static_cast<std::uint32_t>(v)) ++g;
            ASSERT_EQ(odd + even, outside ? 16u : 15u) << v;
            ASSERT_EQ(odd, groups[g].odd_modules) << v;
        }
    }
    // Limited: the last value of one group and the first of the next.
    for (std::size_t g = 0; g < DATABAR_LIMITED_GROUPS.size(); ++g) {
        const std::uint32_t first = DATABAR_LIMITED_GROUPS[g].start;
        // For g = 0 both values are 0 and belong to group 0; otherwise first − 1 is the last value
        // of group g − 1.
        for (std::uint32_t v : {first, first == 0 ? 0u : first - 1}) {
            const auto w = compute_databar_limited_char_widths(static_cast<std::int32_t>(v));
            unsigned odd = 0, even = 0;
            for (std::size_t i = 0; i < 14; ++i) (i % 2 == 0 ? odd : even) += w[i];
            EXPECT_EQ(odd + even, 26u) << v;
            EXPECT_EQ(odd, DATABAR_LIMITED_GROUPS[v == first ? g : g - 1].odd_modules) << v;
        }
    }
}

// A value outside its set is a broken invariant, never an endless search or wrapped widths.
TEST(Databar, ValuesPastTheirSetAreRefused) {
    // Each value is one past its range: the outside set ends at 2840, the inside set at 1596, and
    // Limited at 2013570.
    EXPECT_THROW(compute_databar_char_widths(2841, true), InternalError);
    EXPECT_THROW(compute_databar_char_widths(1597, false), InternalError);
    EXPECT_THROW(compute_databar_char_widths(-1, true), InternalError);
    EXPECT_THROW(compute_databar_limited_char_widths(2013571), InternalError);
    // 4 widths of 1..8 summing to 12: C(11, 3) = 165 compositions, less the 4 with a width of 9
    // (9, 1, 1, 1 in any order), leave 161, so 161 is one past the last.
    EXPECT_THROW(compute_databar_widths(161, 12, 4, 8, true), InternalError);
    EXPECT_THROW(compute_databar_widths(1000000, 19, 7, 8, false), InternalError);
    EXPECT_THROW(compute_databar_widths(0, 10, 8, 3, true), InternalError);
}

TEST(Databar, LimitedCheckCharactersAreOrderedNineModulePairs) {
    std::vector<std::pair<std::string, std::string>> keys;
    for (const auto& row : DATABAR_LIMITED_CHECK) {
        std::string odd, even;
        // Even indices form the odd string and odd indices the even string; sorting the (odd,
        // even) pairs gives the order the table must follow.
        for (std::size_t i = 0; i < 14; ++i) (i % 2 == 0 ? odd : even) += static_cast<char>('0' + row[i]);
        unsigned odd_sum = 0, even_sum = 0;
        for (char c : odd) odd_sum += static_cast<unsigned>(c - '0');
        for (char c : even) even_sum += static_cast<unsigned>(c - '0');
        EXPECT_EQ(odd_sum, 9u);
        EXPECT_EQ(even_sum, 9u);
        EXPECT_LE(*std::max_element(row.begin(), row.end()), 3);
        EXPECT_EQ(row[12], 1);
        EXPECT_EQ(row[13], 1);
        keys.emplace_back(odd, even);
    }
    // Sorted with 89 distinct keys means strictly ordered. Rows 0..20 share one odd pattern and
    // rows 21..41 the next, so the table is ordered by odd widths first.
    EXPECT_TRUE(std::is_sorted(keys.begin(), keys.end()));
    EXPECT_EQ(std::set(keys.begin(), keys.end()).size(), 89u);
    EXPECT_EQ(keys[0].first, "1111131");
    EXPECT_EQ(keys[20].first, "1111131");
    EXPECT_EQ(keys[21].first, "1111221");
    EXPECT_EQ(keys[41].first, "1111221");
    EXPECT_EQ(keys[88].first, "2111211");
    using Row = std::array<std::uint8_t, 14>;
    EXPECT_EQ(DATABAR_LIMITED_CHECK[1], (Row{1, 1, 1, 1, 1, 1, 1, 1, 1, 2, 3, 2, 1, 1}));
    EXPECT_EQ(DATABAR_LIMITED_CHECK[3], (Row{1, 1, 1, 1, 1, 1, 1, 2, 1, 1, 3, 2, 1, 1}));
    EXPECT_EQ(DATABAR_LIMITED_CHECK[87], (Row{2, 1, 1, 2, 1, 1, 1, 1, 1, 2, 2, 1, 1, 1}));
}

struct GtinCase {
    const char* payload;
    const char* digits;  // the 14 digits read back
};

// clang-format off
constexpr GtinCase GTINS[] = {
    {"0950110153000", "09501101530003"},
    {"(01)09501101530003", "09501101530003"},
    {"00000000000000", "00000000000000"},
    {"9999999999999", "99999999999997"},
    {"[01]4006381333931", "40063813339314"},
    {"7612345678900", "76123456789008"},
    {"1000000000000", "10000000000007"},
};
// clang-format on

TEST(Databar, DecodersReadBackOmniTruncatedAndStacked) {
    // For 9999999999999, all thirteen digits are 9, seven weighted 3 and six weighted 1: 9 · 27 =
    // 243, so the check is (10 − 3) mod 10 = 7. Fourteen zeros carry check 0 and are valid.
    for (Symbology s : OMNI_LIKE)
        for (const GtinCase& c : GTINS) {
            SCOPED_TRACE(std::string(lookup_symbology_info(s).code) + " " + c.payload);
            Result<Symbol> symbol = encode_symbology(s, c.payload, {});
            ASSERT_TRUE(symbol.ok()) << format_error_message(symbol.error());
            // The human-readable text is the (01) AI followed by the 14 digits.
            EXPECT_EQ(symbol->human_readable, std::string("(01)") + c.digits);
            EXPECT_STREQ(symbol->iso15424, "]e0");
            // zxing-cpp 1.4 gives the 14 digits, zbar the AI and the digits.
            testing::Decoded z = testing::decode_with_zxing(*symbol);
            ASSERT_TRUE(z.found) << z.error;
            EXPECT_EQ(z.bytes, c.digits);
            EXPECT_EQ(z.symbology_identifier, "]e0");
            testing::Decoded b = testing::decode_with_zbar(*symbol);
            ASSERT_TRUE(b.found) << b.error;
            EXPECT_EQ(b.bytes, std::string("01") + c.digits);
            EXPECT_EQ(b.format, "DataBar");
        }
}

// Every reachable finder pair is read back; (0, 8) and (8, 0) never occur.
TEST(Databar, EveryFinderPairReadsBack) {
    std::vector<std::string> finders;  // as drawn in the left half: light first
    for (const auto& f : DATABAR_FINDERS) finders.push_back(draw_runs(f, false));
    std::set<std::pair<std::size_t, std::size_t>> seen;
    // i times a fixed multiplier, reduced below 10^13, gives varied 13-digit values; the loop
    // stops once all 79 pairs are seen or after 4000 tries. 9 × 9 = 81 pairs, less (0, 8) and (8,
    // 0), leave 79.
    for (std::uint64_t i = 0; i < 4000 && seen.size() < 79; ++i) {
        const std::string digits = gtin14(i * 2654435761ull % 10000000000000ull);
        Result<Symbol> symbol = encode_symbology(Symbology::DatabarOmni, digits, {});
        ASSERT_TRUE(symbol.ok());
        const std::string row = module_row(*symbol, 0);
        // The left finder is the 15 modules at 18..32 and the right one the 15 modules at 63..77.
        // The right one is drawn mirrored, so it is reversed before being matched against a
        // dark-first rendering.
        std::string right = row.substr(63, 15);  // drawn reversed, dark first
        std::reverse(right.begin(), right.end());
        // 9 is no finder index: it remains only if nothing matched, which fails the asserts below.
        std::pair<std::size_t, std::size_t> pair{9, 9};
        for (std::size_t f = 0; f < 9; ++f) {
            if (row.substr(18, 15) == finders[f]) pair.first = f;
            if (right == draw_runs(DATABAR_FINDERS[f], true)) pair.second = f;
        }
        ASSERT_LT(pair.first, 9u) << digits;
        ASSERT_LT(pair.second, 9u) << digits;
        // Each new pair is decoded once; repeats skip zxing.
        if (!seen.insert(pair).second) continue;
        testing::Decoded z = testing::decode_with_zxing(*symbol);
        ASSERT_TRUE(z.found) << digits << " " << z.error;
        EXPECT_EQ(z.bytes, digits);
    }
    EXPECT_EQ(seen.size(), 79u);
    EXPECT_FALSE(seen.contains({0, 8}));
    EXPECT_FALSE(seen.contains({8, 0}));
}

// zxing-cpp 1.4 and zbar do not read Limited: the zxing-wasm reader does. One symbol
// per check character, all read in one run.
TEST(Databar, ZxingWasmReadsBackEveryLimitedCheckCharacter) {
    std::vector<std::string> checks;
    // Each of the 89 check characters is rendered light first, to match the 18 modules at 28..45
    // of a Limited row.
    for (const auto& row : DATABAR_LIMITED_CHECK) checks.push_back(draw_runs(row, false));
    std::vector<std::string> digits(89);
    std::vector<testing::Raster> rasters(89);
    std::size_t covered = 0;
    for (std::uint64_t i = 0; i < 20000 && covered < 89; ++i) {
        // Values below 2 × 10^12 keep the indicator digit at 0 or 1, which Limited requires.
        const std::string d = gtin14(i * 2654435761ull % 2000000000000ull);
        Result<Symbol> symbol = encode_symbology(Symbology::DatabarLtd, d, {});
        ASSERT_TRUE(symbol.ok()) << format_error_message(symbol.error());
        ASSERT_EQ(symbol->modules.width, 74u);
        const std::string check = module_row(*symbol, 0).substr(28, 18);
        const auto at = std::find(checks.begin(), checks.end(), check);
        ASSERT_NE(at, checks.end()) << d;
        const auto k = static_cast<std::size_t>(at - checks.begin());
        // An empty slot in digits marks a check character not yet covered; the first GTIN that
        // draws it keeps the slot, with a raster scaled by 3.
        if (!digits[k].empty()) continue;
        digits[k] = d;
        rasters[k] = testing::rasterize(*symbol, 3);
        ++covered;
    }
    ASSERT_EQ(covered, 89u);
    // GTINS entries whose first digit is above 1 are skipped, since Limited refuses them. The
    // rest, and then the highest value, are appended after slot 88, keeping digits and rasters in
    // step.
    for (const GtinCase& c : GTINS) {
        if (c.digits[0] > '1') continue;
        Result<Symbol> symbol = encode_symbology(Symbology::DatabarLtd, c.payload, {});
        ASSERT_TRUE(symbol.ok());
        EXPECT_EQ(symbol->human_readable, std::string("(01)") + c.digits);
        digits.push_back(c.digits);
        rasters.push_back(testing::rasterize(*symbol, 3));
    }
    // 1 followed by twelve 9s: 1 · 3 + 9 · (6 · 3 + 6 · 1) = 219, so the check is 1.
    digits.push_back("19999999999991");
    Result<Symbol> highest = encode_symbology(Symbology::DatabarLtd, "1999999999999", {});
    ASSERT_TRUE(highest.ok());
    rasters.push_back(testing::rasterize(*highest, 3));

    // All rasters go to the oracle in a single call. Results come back in the same order, which
    // the size check and the index pairing rely on.
    const std::vector<testing::Decoded> read = testing::decode_with_zxing_wasm(rasters, "DataBarLimited");
    ASSERT_EQ(read.size(), rasters.size());
    for (std::size_t k = 0; k < read.size(); ++k) {
        SCOPED_TRACE(digits[k]);
        ASSERT_TRUE(read[k].found) << read[k].error;
        EXPECT_EQ(read[k].format, "DataBarLimited");
        EXPECT_EQ(read[k].bytes, "01" + digits[k]);
        EXPECT_EQ(read[k].symbology_identifier, "]e0");
    }
}

TEST(Databar, ZxingWasmOracleReadsOneSymbolByItsSymbology) {
    Result<Symbol> symbol = encode_symbology(Symbology::DatabarLtd, "0950110153000", {});
    ASSERT_TRUE(symbol.ok());
    testing::Decoded d = testing::decode_with_zxing_wasm(*symbol);
    ASSERT_TRUE(d.found) << d.error;
    EXPECT_EQ(d.bytes, "0109501101530003");
    EXPECT_EQ(testing::zxing_wasm_format_for(Symbology::Rmqr), "rMQRCode");
    EXPECT_EQ(testing::zxing_wasm_format_for(Symbology::AztecRunes), "Aztec");
    // A blank raster is a clean "nothing found", not a failure of the oracle.
    testing::Raster blank{40, 20, std::vector<std::uint8_t>(800, 255)};
    testing::Decoded none = testing::decode_with_zxing_wasm(blank, "any");
    EXPECT_FALSE(none.found);
    EXPECT_NE(none.error.find("found nothing"), std::string::npos) << none.error;
}

TEST(Databar, PayloadFormsGiveTheSameSymbol) {
    Result<Symbol> reference = encode_symbology(Symbology::DatabarOmni, "09501101530003", {});
    ASSERT_TRUE(reference.ok());
    // Normalisation drops AI prefixes in both bracket styles, even repeated, along with
    // surrounding whitespace and other non-digit bytes, and completes a missing check digit. Every
    // form must give the reference modules.
    for (const char* payload : {"0950110153000", "(01)09501101530003", "[01]09501101530003", "[01][01]09501101530003",
                                "(01)(01)0950110153000", "[01](01)09501101530003",
                                " \t[01]09501101530003\xE2\x80\x83\n", "0950-1101-5300-03", "GTIN 0950110153000x"}) {
        SCOPED_TRACE(payload);
        Result<Symbol> s = encode_symbology(Symbology::DatabarOmni, payload, {});
        ASSERT_TRUE(s.ok()) << format_error_message(s.error());
        EXPECT_EQ(s->human_readable, "(01)09501101530003");
        EXPECT_EQ(s->modules, reference->modules);
    }
}

struct ErrorCase {
    Symbology symbology;
    const char* payload;
    EncodeError::Kind kind;
    std::size_t actual_length;          // InvalidLength
    char expected_digit, actual_digit;  // InvalidCheckDigit
    const char* message;                // the start of the display text, or the InvalidOption text
};

TEST(Databar, Errors) {
    using K = EncodeError::Kind;
    // (01)[01] keeps the bracketed 01 as digits, giving length 16; empty or digit-free payloads
    // count 0. 20012345678909 has a valid check, so only its indicator 2 is refused; 9999999999999
    // is completed with check 7 and refused for its indicator 9.
    const ErrorCase cases[] = {
        {Symbology::DatabarOmni, "(01)[01]09501101530003", K::InvalidLength, 16, 0, 0,
         "GS1 DataBar Omnidirectional: invalid length"},
        {Symbology::DatabarOmni, "", K::InvalidLength, 0, 0, 0, "GS1 DataBar Omnidirectional"},
        {Symbology::DatabarStacked, "no digits", K::InvalidLength, 0, 0, 0, "GS1 DataBar Stacked"},
        {Symbology::DatabarTrunc, "123456789012", K::InvalidLength, 12, 0, 0, "GS1 DataBar Truncated"},
        {Symbology::DatabarOmni, "09501101530004", K::InvalidCheckDigit, 0, '3', '4', "GS1 DataBar Omnidirectional"},
        {Symbology::DatabarStackedOmni, "09501101530004", K::InvalidCheckDigit, 0, '3', '4',
         "GS1 DataBar Stacked Omni"},
        {Symbology::DatabarLtd, "09501101530004", K::InvalidCheckDigit, 0, '3', '4', "GS1 DataBar Limited"},
        {Symbology::DatabarLtd, "123", K::InvalidLength, 3, 0, 0, "GS1 DataBar Limited"},
        {Symbology::DatabarLtd, "20012345678909", K::InvalidOption, 0, 0, 0,
         "GS1 DataBar Limited indicator digit must be 0 or 1"},
        {Symbology::DatabarLtd, "9999999999999", K::InvalidOption, 0, 0, 0,
         "GS1 DataBar Limited indicator digit must be 0 or 1"},
        // The check digit is verified before the indicator.
        {Symbology::DatabarLtd, "20012345678900", K::InvalidCheckDigit, 0, '9', '0', "GS1 DataBar Limited"},
    };
    for (const ErrorCase& c : cases) {
        SCOPED_TRACE(std::string(lookup_symbology_info(c.symbology).code) + " [" + c.payload + "]");
        Result<Symbol> s = encode_symbology(c.symbology, c.payload, {});
        ASSERT_FALSE(s.ok());
        EXPECT_EQ(s.error().kind, c.kind);
        // InvalidLength carries the digit count and the fixed expected text; InvalidCheckDigit
        // carries the expected and given digits as char32_t.
        if (c.kind == K::InvalidLength) {
            EXPECT_EQ(s.error().actual, c.actual_length);
            EXPECT_STREQ(s.error().expected, "13 or 14 digits");
        }
        if (c.kind == K::InvalidCheckDigit) {
            EXPECT_EQ(s.error().ch, static_cast<char32_t>(c.expected_digit));
            EXPECT_EQ(s.error().actual_ch, static_cast<char32_t>(c.actual_digit));
        }
        const std::string message = format_error_message(s.error());
        if (c.kind == K::InvalidOption) {
            EXPECT_EQ(s.error().text, c.message);
        } else {
            // rfind at position 0 tests that the message starts with the expected text.
            EXPECT_EQ(message.rfind(c.message, 0), 0u) << message;
        }
    }
    // A symbology outside the family is reported with its id, 100 for Code128.
    Result<Symbol> other = encode_databar_family(Symbology::Code128, "0950110153000", {});
    ASSERT_FALSE(other.ok());
    EXPECT_EQ(other.error().kind, K::UnsupportedSymbology);
    EXPECT_EQ(other.error().id, 100u);
}

TEST(Databar, OmniAndTruncatedShareTheRowAndDifferInHeight) {
    Result<Symbol> omni = encode_symbology(Symbology::DatabarOmni, "0950110153000", {});
    Result<Symbol> trunc = encode_symbology(Symbology::DatabarTrunc, "0950110153000", {});
    ASSERT_TRUE(omni.ok() && trunc.ok());
    EXPECT_EQ(omni->kind, SymbologyKind::Linear);
    EXPECT_EQ(omni->modules.width, 96u);
    EXPECT_EQ(omni->modules.height, 33u);
    EXPECT_EQ(trunc->modules.height, 13u);
    // Truncated keeps the Omni row and only changes the height, from 33 to 13.
    EXPECT_EQ(module_row(*omni, 0), module_row(*trunc, 0));
    EXPECT_EQ(omni->version_label, "1D (96 modules)");
    EXPECT_EQ(trunc->version_label, "1D (96 modules)");
    EXPECT_EQ(omni->quiet_zone, 1u);
    // Light first, dark last.
    EXPECT_EQ(module_row(*omni, 0).substr(0, 2), "01");
    EXPECT_EQ(module_row(*omni, 0).substr(94), "01");

    // bar_height 20 with bearer bars gives 24 rows, and row 2 already holds the symbol row.
    EncodeOptions options;
    options.bar_height = 20;
    options.quiet_zone = 4;
    options.bearer_bars = true;
    Result<Symbol> tall = encode_symbology(Symbology::DatabarOmni, "0950110153000", options);
    ASSERT_TRUE(tall.ok());
    EXPECT_EQ(tall->modules.height, 24u);
    EXPECT_EQ(tall->quiet_zone, 4u);
    EXPECT_EQ(module_row(*tall, 2), module_row(*omni, 0));

    // Limited is 74 modules wide and 10 high, also light first and dark last.
    Result<Symbol> limited = encode_symbology(Symbology::DatabarLtd, "0950110153000", {});
    ASSERT_TRUE(limited.ok());
    EXPECT_EQ(limited->modules.width, 74u);
    EXPECT_EQ(limited->modules.height, 10u);
    EXPECT_EQ(limited->version_label, "1D (74 modules)");
    EXPECT_EQ(module_row(*limited, 0).substr(0, 2), "01");
    EXPECT_EQ(module_row(*limited, 0).substr(72), "01");
}

TEST(Databar, StackedLayoutsSplitTheRowAroundSeparators) {
    struct Layout {
        Symbology symbology;
        std::size_t height, top_rows, bottom_start;
        const char* label;
    };
    // Stacked: rows 0..4 are the top half, row 5 is the separator, and rows 6..12 are the bottom
    // half. Stacked Omni: rows 0..32 top, 33..35 separators, 36..68 bottom.
    const Layout layouts[] = {
        {Symbology::DatabarStacked, 13, 5, 6, "GS1 DataBar Stacked"},
        {Symbology::DatabarStackedOmni, 69, 33, 36, "GS1 DataBar Stacked Omni"},
    };
    for (const GtinCase& c : GTINS) {
        Result<Symbol> omni = encode_symbology(Symbology::DatabarOmni, c.payload, {});
        ASSERT_TRUE(omni.ok());
        const std::string row = module_row(*omni, 0);
        // The 96-module row splits after module 48; each half gets a two-module 10 at the cut,
        // giving rows of 50.
        const std::string top = row.substr(0, 48) + "10";
        const std::string bottom = "10" + row.substr(48);
        for (const Layout& l : layouts) {
            SCOPED_TRACE(std::string(l.label) + " " + c.payload);
            EncodeOptions options;
            options.bar_height = 40;  // not read by the stacked forms
            // Neither bar_height nor bearer_bars changes the stacked heights checked below.
            options.bearer_bars = true;
            Result<Symbol> s = encode_symbology(l.symbology, c.payload, options);
            ASSERT_TRUE(s.ok());
            EXPECT_EQ(s->kind, SymbologyKind::Stacked);
            EXPECT_EQ(s->version_label, l.label);
            EXPECT_EQ(s->quiet_zone, 1u);
            EXPECT_FALSE(s->bar_states.has_value());
            ASSERT_EQ(s->modules.width, 50u);
            ASSERT_EQ(s->modules.height, l.height);
            for (std::size_t y = 0; y < l.top_rows; ++y) ASSERT_EQ(module_row(*s, y), top);
            for (std::size_t y = l.bottom_start; y < l.height; ++y) ASSERT_EQ(module_row(*s, y), bottom);
            for (std::size_t y = l.top_rows; y < l.bottom_start; ++y) {
                const std::string sep = module_row(*s, y);
                // Separator modules 0..3 and 46..49 stay light. Between them, Stacked darkens
                // where both neighbouring rows are light. In Stacked Omni, row 33 inverts the top
                // row, row 34 alternates with dark at even x, and row 35 inverts the bottom row.
                EXPECT_EQ(sep.substr(0, 4), "0000");
                EXPECT_EQ(sep.substr(46), "0000");
                for (std::size_t x = 4; x < 46; ++x) {
                    bool dark = false;
                    if (l.symbology == Symbology::DatabarStacked) dark = top[x] == '0' && bottom[x] == '0';
                    else if (y == 33) dark = top[x] == '0';
                    else if (y == 34) dark = x % 2 == 0;
                    else dark = bottom[x] == '0';
                    EXPECT_EQ(sep[x], dark ? '1' : '0') << "row " << y << " column " << x;
                }
            }
        }
    }
    EncodeOptions quiet;
    // A non-default quiet zone is kept by the stacked forms, which otherwise report 1.
    quiet.quiet_zone = 7;
    Result<Symbol> s = encode_symbology(Symbology::DatabarStackedOmni, "0950110153000", quiet);
    ASSERT_TRUE(s.ok());
    EXPECT_EQ(s->quiet_zone, 7u);
}

}  // namespace
}  // namespace orvantis
