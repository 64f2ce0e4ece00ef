/*
 * Tests the Royal Mail Mailmark 4-State encoder through encode_symbology. It compares one known
 * bar string against three spellings of the same payload and the bar counts and padded text of
 * both barcode lengths. It also checks that validation errors come out in a fixed order, with
 * exact messages. Finally it checks the symbol and order tables by their structure and probes the
 * postcode search helpers on a few single characters.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <bitset>
#include <string>

#include "core/dispatch.h"
#include "core/postal/mailmark.h"
#include "tests/support/encode_cases.h"

namespace orvantis {
namespace {

// Expected bar letters for the destination XY11, shared by all three spellings in the next test.
constexpr const char* kXy11Bars = "TTDTTATTDTAATTDTAATTDTAATTDTTDDAATAADDATAATDDFAFTDDTAADDDTAAFDFAFF";

// The three payloads must give identical bars: unpadded, padded with five spaces, and lowercase.
// So the encoder uppercases the destination and pads it to nine characters before encoding.
TEST(Mailmark, BarsOfKnownStrings) {
    // Destination "XY11" and five spaces (value 0): fifteen 0 symbols, then 4; checks 14 7 23 3 23 15.
    for (const char* payload : {"1100000000000XY11", "1100000000000XY11     ", "1100000000000xy11"}) {
        SCOPED_TRACE(payload);
        Result<Symbol> s = encode_symbology(Symbology::Mailmark, payload, {});
        // ASSERT rather than EXPECT stops the test here, so s is never dereferenced when it holds
        // an error; the error text is printed.
        ASSERT_TRUE(s.ok()) << format_error_message(s.error());
        EXPECT_EQ(*s->bar_states, kXy11Bars);
        // The text is always the padded, uppercased form: a 13-character prefix plus a 9-character
        // destination gives 22 characters.
        EXPECT_EQ(s->human_readable, "1100000000000XY11     ");
        EXPECT_EQ(s->version_label, "4-State (66 bars)");
    }
}

TEST(Mailmark, BarcodeCAndL) {
    // One row per payload, giving its expected padded text and bar count.
    struct Case {
        const char* payload;
        const char* text;
        // 66 for barcode C, 78 for barcode L; 0 marks a payload that must be rejected.
        std::size_t bars;
    };
    // Each destination template once (prefix of 13 characters: C), then barcode L.
    const Case cases[] = {
        {"1100000000000B1C2DE3F", "1100000000000B1C2DE3F ", 66},        // ANANLLNLS
        {"1100000000000BC12DE3F ", "1100000000000BC12DE3F ", 66},       // AANNLLNLS
        {"1100000000000AB123DE4F", "1100000000000AB123DE4F", 66},       // AANNNLLNL
        {"1100000000000BC1D2EF3G", "1100000000000BC1D2EF3G", 66},       // AANANLLNL
        {"41E1212345678A11AA1A", "41E1212345678A11AA1A  ", 66},         // ANNLLNLSS
        {"1100000000000B123DE4F", "1100000000000B123DE4F ", 66},        // ANNNLLNLS
        {"43E9999999999Z999ZZ9Z", "43E9999999999Z999ZZ9Z ", 66},        // the largest value of C
        {"01A12345612345678XY11", "", 0},                               // 21 characters are read as C
        {"01A12345612345678XY11  ", "01A12345612345678XY11     ", 78},  // 23 characters: L
        {"21B12345612345678A11AA1A", "21B12345612345678A11AA1A  ", 78},
        {"43E99999999999999Z999ZZ9Z", "43E99999999999999Z999ZZ9Z ", 78},  // the largest value of L
    };
    // The rows show how length selects the barcode. A text of 13 + 9 = 22 characters is C, and 17
    // + 9 = 26 is L. A 21-character payload with a 17-character prefix is still read as C and
    // fails, while the same payload with two more spaces is L.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.payload);
        Result<Symbol> s = encode_symbology(Symbology::Mailmark, c.payload, {});
        // A rejected payload has no symbol, so the remaining checks are skipped.
        if (c.bars == 0) {
            EXPECT_FALSE(s.ok());
            continue;
        }
        ASSERT_TRUE(s.ok()) << format_error_message(s.error());
        EXPECT_EQ(s->human_readable, c.text);
        EXPECT_EQ(s->bar_states->size(), c.bars);
        // Every bar must be one of the four states F, A, D, T.
        EXPECT_EQ(s->bar_states->find_first_not_of("FADT"), std::string::npos);
    }
}

// Each payload breaks exactly one rule, and the row order shows which check fires first. Length
// comes before the character set: 27 characters fail even though the trailing spaces are allowed.
// The character set comes before format, version, class, the two ID fields and then the postcode
// letters, digits and spaces.
TEST(Mailmark, ErrorsInCheckOrder) {
    using K = EncodeError::Kind;
    constexpr Symbology M = Symbology::Mailmark;
    // Each row gives the symbology, the payload, the expected error kind and the exact message.
    const testing::ErrorCase cases[] = {
        {M, "", K::InvalidLength, "Royal Mail Mailmark 4-State: invalid length 0 (expected 14..=26 characters)"},
        {M, "1100000000000", K::InvalidLength,
         "Royal Mail Mailmark 4-State: invalid length 13 (expected 14..=26 characters)"},
        {M, "110000000000000000XY11     ", K::InvalidLength,
         "Royal Mail Mailmark 4-State: invalid length 27 (expected 14..=26 characters)"},
        {M, "1100000000000XY11-", K::InvalidOption, "invalid option: Mailmark 4-State allows A-Z, 0-9, space only"},
        {M, "5100000000000XY11", K::InvalidOption, "invalid option: Mailmark format must be 0..=4"},
        {M, " 100000000000XY11", K::InvalidOption, "invalid option: Mailmark format must be 0..=4"},
        {M, "1500000000000XY11", K::InvalidOption, "invalid option: Mailmark version ID must be 1..=4"},
        {M, "1A00000000000XY11", K::InvalidOption, "invalid option: Mailmark version ID must be 1..=4"},
        {M, "11F0000000000XY11", K::InvalidOption, "invalid option: Mailmark class must be 0..=9 or A..=E"},
        {M, "110A000000000XY11", K::InvalidOption, "invalid option: Mailmark Supply Chain ID must be digits"},
        {M, "110000000000AXY11", K::InvalidOption, "invalid option: Mailmark Item ID must be digits"},
        {M, "1100000000000111AA1A", K::InvalidOption, "invalid option: Invalid Mailmark postcode letter"},
        {M, "1100000000000A11AC1A", K::InvalidOption, "invalid option: Invalid Mailmark postcode limited letter"},
        {M, "1100000000000A 11AA1A", K::InvalidOption, "invalid option: Invalid Mailmark postcode letter"},
        {M, "11000000000000", K::InvalidOption, "invalid option: Invalid Mailmark postcode letter"},
        {M, "1100000000000AB1AA1A", K::InvalidOption, "invalid option: Invalid Mailmark postcode digit"},
        {M, "1100000000000A11AA1A A", K::InvalidOption, "invalid option: Invalid Mailmark postcode space"},
    };
    // The shared helper encodes every row and compares its error with the expected kind and
    // message.
    testing::expect_encode_errors(cases);
}

// Tables are rebuilt from their defining rule rather than copied. This gives C(6,2) + C(6,4) = 30
// data symbols and 6 + 20 + 6 = 32 check symbols.
TEST(Mailmark, TablesAndSearches) {
    // Data symbols: the six-bit values with two or four one bits; check symbols: one, three or five.
    std::vector<std::uint8_t> even, odd;
    // Walking v upward from 0 makes both expected lists ascending, so the tables must be in
    // ascending order too.
    for (unsigned v = 0; v < 64; ++v) {
        const std::size_t ones = std::bitset<6>(v).count();
        if (ones == 2 || ones == 4) even.push_back(static_cast<std::uint8_t>(v));
        if (ones % 2 == 1) odd.push_back(static_cast<std::uint8_t>(v));
    }
    // The four-iterator std::equal also fails on a length mismatch, so the table must match in
    // both size and content.
    EXPECT_TRUE(std::equal(even.begin(), even.end(), MAILMARK_DATA_SYMBOLS.begin(), MAILMARK_DATA_SYMBOLS.end()));
    EXPECT_TRUE(std::equal(odd.begin(), odd.end(), MAILMARK_CHECK_SYMBOLS.begin(), MAILMARK_CHECK_SYMBOLS.end()));
    // The orders are permutations of the places.
    auto is_permutation_of_places = [](auto order) {
        std::sort(order.begin(), order.end());
        // After sorting, a permutation of 0..n-1 has order[i] == i at every index; a duplicate or
        // out-of-range place breaks this.
        for (std::size_t i = 0; i < order.size(); ++i)
            if (order[i] != i) return false;
        return true;
    };
    EXPECT_TRUE(is_permutation_of_places(MAILMARK_C_ORDER));
    EXPECT_TRUE(is_permutation_of_places(MAILMARK_L_ORDER));

    // The search is at index 1, which is 'Y'; 24 is its zero-based place in A-Z.
    EXPECT_EQ(find_mailmark_letter("XY11     ", 1), 24u);
    // 'C' is not among the limited letters, so no index is returned, while 'J' maps to 7.
    EXPECT_EQ(find_mailmark_limited_letter("AC", 1), std::nullopt);
    EXPECT_EQ(find_mailmark_limited_letter("AJ", 1), 7u);
    EXPECT_EQ(find_mailmark_digit("A9", 1), 9u);
    // Index 2 lies past the end of the two-character string, so out-of-range positions give
    // nullopt rather than reading beyond it.
    EXPECT_EQ(find_mailmark_digit("A9", 2), std::nullopt);
    EXPECT_EQ(make_mailmark_digit_error().text, "Invalid Mailmark postcode digit");
}

}  // namespace
}  // namespace orvantis
