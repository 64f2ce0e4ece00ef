#include <gtest/gtest.h>

#include <bitset>
#include <string>

#include "core/dispatch.h"
#include "core/postal/usps_imb.h"
#include "tests/support/encode_cases.h"

namespace orvantis {
namespace {

std::string bars_of(std::string_view payload) {
    Result<Symbol> s = encode_symbology(Symbology::UspsImb, payload, {});
    if (!s.ok()) return "error: " + format_error_message(s.error());
    return s->bar_states.value_or("");
}

// The worked examples of USPS-B-3200: one tracking code with each routing code length.
TEST(UspsImb, BarsOfTheStandardsExamples) {
    struct Case {
        const char* payload;
        const char* bars;
    };
    const Case cases[] = {
        {"01234567094987654321", "ATTFATTDTTADTAATTDTDTATTDAFDDFADFDFTFFFFFTATFAAAATDFFTDAADFTFDTDT"},
        {"0123456709498765432101234", "DTTAFADDTTFTDTFTFDTDDADADAFADFATDDFTAAAFDTTADFAAATDFDTDFADDDTDFFT"},
        {"01234567094987654321012345678", "ADFTTAFDTTTTFATTADTAAATFTFTATDAAAFDDADATATDTDTTDFDTDATADADTDFFTFA"},
        {"0123456709498765432101234567891", "AADTFFDFTDADTAADAATFDTDDAAADDTDTTDAFADADDDTFFFDDTTTADFAAADFTDAADA"},
        {"01-234567094987654321-01234567891", "AADTFFDFTDADTAADAATFDTDDAAADDTDTTDAFADADDDTFFFDDTTTADFAAADFTDAADA"},
    };
    for (const Case& c : cases) EXPECT_EQ(bars_of(c.payload), c.bars) << c.payload;

    Result<Symbol> s = encode_symbology(Symbology::UspsImb, "01-234567094987654321-01234567891", {});
    ASSERT_TRUE(s.ok());
    EXPECT_EQ(s->human_readable, "0123456709498765432101234567891");
    EXPECT_EQ(s->version_label, "4-State (65 bars)");
    EXPECT_EQ(s->modules.width, 129u);
    EXPECT_EQ(s->modules.height, 8u);
}

// In the standard's examples the bits behind the descenders of bars 41 and 59 (B3, I3) and
// of bars 44 and 54 (C11, D11) happen to be equal, so those examples cannot tell the bars
// apart; these payloads can. Bars worked out from the bar-to-character table of USPS-B-3200.
TEST(UspsImb, DescendersTheExamplesLeaveOpen) {
    struct Case {
        const char* payload;
        const char* bars;
    };
    const Case cases[] = {
        {"00040123456200800001987654321", "ADTTTATTTFTDFADTDTFTAATATADDDDFTTDTDFFDFTTATAFFDDADDTFFADFDFTTTAD"},
        {"0031012345678901234512345", "TATAADDFDTAAADFDFFDTAFAADTFTFDFTFAATADFTFTTFAFATDDDDDDATAAADDTFAA"},
        {"0027012345620080000198765432101", "TTFAFDADTFFFADTAFAFTTDATDFAAFTDAFDFDFDATFDFTDDDDFADFFDADDTDDTTDAT"},
    };
    for (const Case& c : cases) EXPECT_EQ(bars_of(c.payload), c.bars) << c.payload;
}

TEST(UspsImb, SecondTrackingDigitAboveFourEncodesAsFour) {
    for (char d : {'5', '7', '9'}) {
        std::string high = "01234567094987654321";
        high[1] = d;
        std::string four = high;
        four[1] = '4';
        EXPECT_EQ(bars_of(high), bars_of(four)) << high;
        Result<Symbol> s = encode_symbology(Symbology::UspsImb, high, {});
        ASSERT_TRUE(s.ok());
        EXPECT_EQ(s->human_readable, high);
    }
}

TEST(UspsImb, LargestPayloadsStayInRange) {
    // All nines in every length: codeword A stays below 659 and every bar is drawn.
    for (std::size_t n : {20u, 25u, 29u, 31u}) {
        const std::string bars = bars_of(std::string(n, '9'));
        ASSERT_EQ(bars.size(), 65u) << bars;
        EXPECT_EQ(bars.find_first_not_of("FADT"), std::string::npos);
    }
}

TEST(UspsImb, DigitCountErrors) {
    constexpr Symbology U = Symbology::UspsImb;
    constexpr EncodeError::Kind L = EncodeError::Kind::InvalidLength;
    const testing::ErrorCase cases[] = {
        {U, "", L, "USPS IMb: invalid length 0 (expected 20, 25, 29, or 31 digits)"},
        {U, "no digits", L, "USPS IMb: invalid length 0 (expected 20, 25, 29, or 31 digits)"},
        {U, "0123456709498765432", L, "USPS IMb: invalid length 19 (expected 20, 25, 29, or 31 digits)"},
        {U, "012345670949876543210", L, "USPS IMb: invalid length 21 (expected 20, 25, 29, or 31 digits)"},
        {U, "01234567094987654321012345", L, "USPS IMb: invalid length 26 (expected 20, 25, 29, or 31 digits)"},
        {U, "012345670949876543210123456789", L, "USPS IMb: invalid length 30 (expected 20, 25, 29, or 31 digits)"},
        {U, "01234567094987654321012345678912", L, "USPS IMb: invalid length 32 (expected 20, 25, 29, or 31 digits)"},
    };
    testing::expect_encode_errors(cases);
}

TEST(UspsImb, NOf13Tables) {
    const std::vector<std::uint16_t> t5 = build_imb_nof13_table(5, 1287);
    const std::vector<std::uint16_t> t2 = build_imb_nof13_table(2, 78);
    ASSERT_EQ(t5.size(), 1287u);
    ASSERT_EQ(t2.size(), 78u);
    EXPECT_EQ(std::vector<std::uint16_t>(t5.begin(), t5.begin() + 4), (std::vector<std::uint16_t>{31, 7936, 47, 7808}));
    EXPECT_EQ(std::vector<std::uint16_t>(t2.begin(), t2.begin() + 4), (std::vector<std::uint16_t>{3, 6144, 5, 5120}));
    EXPECT_EQ(std::vector<std::uint16_t>(t2.begin() + 72, t2.end()),
              (std::vector<std::uint16_t>{4097, 2050, 1028, 520, 272, 160}));
    // Every 13-bit value with five (two) one bits appears exactly once.
    std::bitset<8192> seen;
    for (std::uint16_t v : t5) {
        EXPECT_EQ(std::bitset<13>(v).count(), 5u);
        EXPECT_FALSE(seen[v]);
        seen[v] = true;
    }
    for (std::uint16_t v : t2) {
        EXPECT_EQ(std::bitset<13>(v).count(), 2u);
        EXPECT_FALSE(seen[v]);
        seen[v] = true;
    }
    // A table asked for fewer entries than there are values stays within its length.
    EXPECT_EQ(build_imb_nof13_table(2, 5).size(), 5u);
    EXPECT_EQ(build_imb_nof13_table(5, 1).size(), 1u);
    EXPECT_TRUE(build_imb_nof13_table(2, 0).empty());
}

}  // namespace
}  // namespace orvantis
