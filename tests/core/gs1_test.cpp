/*
 * Tests the GS1 element parser and its helpers. parse_gs1 turns bracketed text such as (01)… into
 * elements, each holding an AI, a value and whether the AI has a predefined length, and
 * join_gs1_elements writes them out again with a separator after variable-length elements. The
 * error cases pin the exact messages from format_error_message, including check-digit failures
 * checked through compute_gs1_check_digit and control bytes inside values. The table of predefined
 * lengths and the Mod-10 check digit are also tested alone.
 */
#include <gtest/gtest.h>

#include "core/gs1.h"

namespace orvantis {
namespace {

// An unexpected success shows as "<ok>" in the compared message instead of an error text.
std::string message_of(const Result<std::vector<Gs1Element>>& r) {
    return r.ok() ? std::string("<ok>") : format_error_message(r.error());
}

struct ParseCase {
    const char* input;
    std::vector<Gs1Element> elements;
    std::string joined;  // with '|' standing for the group separator
};

// Compares only the AI, the value and the predefined flag of each element, in order.
bool same(const std::vector<Gs1Element>& a, const std::vector<Gs1Element>& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (a[i].ai != b[i].ai || a[i].value != b[i].value || a[i].predefined != b[i].predefined) return false;
    return true;
}

// The cases show that the bracket style of an element decides which bracket closes its AI, while
// the other style's brackets inside a value are ordinary characters.
TEST(Gs1Parse, AcceptsBracketedElementsAndJoinsThem) {
    // clang-format off
    const ParseCase cases[] = {
        {"(01)09501101530003", {{"01", "09501101530003", true}}, "0109501101530003"},
        {"[01]09501101530003[10]ABC", {{"01", "09501101530003", true}, {"10", "ABC", false}},
         "010950110153000310ABC"},
        {"(10)ABC(21)XYZ", {{"10", "ABC", false}, {"21", "XYZ", false}}, "10ABC|21XYZ"},
        {"  (10)ABC \t", {{"10", "ABC", false}}, "10ABC"},
        {"(3103)000123", {{"3103", "000123", true}}, "3103000123"},
        {"(310)000123", {{"310", "000123", false}}, "310000123"},
        {"(10)A)B[C", {{"10", "A)B[C", false}}, "10A)B[C"},
        {"[10]A(B)C", {{"10", "A(B)C", false}}, "10A(B)C"},
        // Variable, predefined, variable: a separator only after the first.
        {"(21)X(11)250101(10)Y", {{"21", "X", false}, {"11", "250101", true}, {"10", "Y", false}}, "21X|1125010110Y"},
        // Printable text, non-ASCII included, is taken as it is.
        {"(10)a b~\xC3\xA9", {{"10", "a b~\xC3\xA9", false}}, "10a b~\xC3\xA9"},
    };
    // clang-format on
    for (const ParseCase& c : cases) {
        SCOPED_TRACE(c.input);
        auto r = parse_gs1(c.input);
        ASSERT_TRUE(r.ok()) << message_of(r);
        EXPECT_TRUE(same(*r, c.elements));
        // Using '|' in place of the group separator keeps the expected strings readable.
        EXPECT_EQ(join_gs1_elements(*r, '|'), c.joined);
    }
}

// The join puts a separator only after a variable-length element that has another element after
// it.
TEST(Gs1Parse, JoinPutsNoSeparatorAfterPredefinedOrLast) {
    auto r = parse_gs1("(21)X(11)250101(10)Y");
    ASSERT_TRUE(r.ok());
    // "11" is predefined: no separator after it, though it is not last.
    EXPECT_EQ(join_gs1_elements(*r, GS1_GROUP_SEPARATOR),
              "21X\x1D"
              "1125010110Y");
    // Joining no elements gives the empty string, not a lone separator.
    EXPECT_EQ(join_gs1_elements({}, GS1_GROUP_SEPARATOR), "");
}

struct ErrorCase {
    std::string input;
    std::string message;
};

// AIs must be two to four ASCII digits; a predefined-length AI reports the required and actual
// counts; and in the AI (01) case the Mod-10 message quotes the thirteen characters before the
// check character.
TEST(Gs1Parse, RejectsMalformedInputWithItsMessage) {
    const ErrorCase cases[] = {
        {"", "input data must not be empty"},
        {" \t\n", "input data must not be empty"},
        {"01)09501101530003", "GS1 syntax error: GS1 input must use [AI]value or (AI)value syntax"},
        {"(", "GS1 syntax error: unterminated AI bracket"},
        {"(01", "GS1 syntax error: unterminated AI bracket"},
        {"[01)123", "GS1 syntax error: unterminated AI bracket"},
        {"(10)AB(21", "GS1 syntax error: unterminated AI bracket"},
        {"(1)A", "GS1 syntax error: invalid AI '1'"},
        {"(12345)A", "GS1 syntax error: invalid AI '12345'"},
        {"(1A)A", "GS1 syntax error: invalid AI '1A'"},
        {"()A", "GS1 syntax error: invalid AI ''"},
        {"(10)", "GS1 syntax error: empty value for AI (10)"},
        {"(10)(21)A", "GS1 syntax error: empty value for AI (10)"},
        {"(00)123", "GS1 syntax error: AI (00) requires 18 chars, got 3"},
        {"(17)2501", "GS1 syntax error: AI (17) requires 6 chars, got 4"},
        {"(01)A9501101530003", "GS1 syntax error: Mod-10 requires ASCII digits only, got 'A950110153000'"},
        {"(01)09501101530004", "GS1: invalid check digit '4' (expected '3')"},
        {"(01)0950110153000A", "GS1: invalid check digit 'A' (expected '3')"},
        // A non-ASCII check character is compared, not a syntax error (12 digits + 2 bytes = 14).
        {"(01)095011015300\xC3\xA9", "GS1: invalid check digit '\xC3\xA9' (expected '7')"},
        // The first failing element ends the parse.
        {"(10)A(1)B(00)1", "GS1 syntax error: invalid AI '1'"},
    };
    // Each message is compared whole, prefix included, as format_error_message builds it.
    for (const ErrorCase& c : cases) EXPECT_EQ(message_of(parse_gs1(c.input)), c.message) << c.input;
}

// On a check-digit failure, ch holds the expected character and actual_ch the one found in the
// input.
TEST(Gs1Parse, CheckDigitFailureCarriesBothCharacters) {
    auto r = parse_gs1("(01)09501101530004");
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.error().kind, EncodeError::Kind::InvalidCheckDigit);
    EXPECT_STREQ(r.error().symbology, "GS1");
    EXPECT_EQ(r.error().ch, U'3');
    EXPECT_EQ(r.error().actual_ch, U'4');
}

// A control byte in a value would be read as a separator (GS) or change the
// carried data, so it is refused instead of encoded.
TEST(Gs1Parse, RejectsControlCharactersInValues) {
    // clang-format off
    const ErrorCase cases[] = {
        {"(10)AB\x1D" "21XYZ", "GS1 syntax error: control character 0x1D in value for AI (10) at index 2"},
        {"(10)A\tB", "GS1 syntax error: control character 0x09 in value for AI (10) at index 1"},
        {"(10)OK(21)X\nY", "GS1 syntax error: control character 0x0A in value for AI (21) at index 1"},
        {std::string("(10)A\0B", 7), "GS1 syntax error: control character 0x00 in value for AI (10) at index 1"},
        {"(10)\x1F", "GS1 syntax error: control character 0x1F in value for AI (10) at index 0"},
    };
    // clang-format on
    for (const ErrorCase& c : cases) {
        // Every control byte, NUL included, is refused, and the index counts from the start of the
        // value, not of the whole input: "AB" then 0x1D gives index 2.
        auto r = parse_gs1(c.input);
        ASSERT_FALSE(r.ok()) << c.input;
        EXPECT_EQ(r.error().kind, EncodeError::Kind::InvalidGs1Syntax);
        EXPECT_EQ(format_error_message(r.error()), c.message);
    }
    // Trailing line ends are white space of the whole text and are trimmed first.
    EXPECT_TRUE(parse_gs1("(10)ABC\r\n").ok());
}

// The length depends on the full AI and not only its first two digits: "310" has none while "3100"
// has 6, and "41" and "410" have 13 while "400" has none.
TEST(Gs1PredefinedLength, FollowsTheAiTable) {
    // clang-format off
    const std::pair<const char*, std::optional<std::size_t>> cases[] = {
        {"00", 18}, {"01", 14}, {"02", 14}, {"03", 14}, {"04", 16}, {"05", std::nullopt},
        {"10", std::nullopt}, {"11", 6}, {"19", 6}, {"20", 2}, {"21", std::nullopt}, {"31", std::nullopt},
        {"41", 13}, {"410", 13}, {"419", 13}, {"400", std::nullopt}, {"310", std::nullopt},
        {"3100", 6}, {"3699", 6}, {"3000", std::nullopt}, {"3700", std::nullopt}, {"8020", std::nullopt},
        {"0", std::nullopt}, {"", std::nullopt},
    };
    // clang-format on
    for (const auto& [ai, length] : cases) EXPECT_EQ(lookup_gs1_predefined_length(ai), length) << ai;
}

// Mod-10 weights digits 3 and 1 alternately from the right: for "1" the sum is 3, and (10 - 3) mod
// 10 gives '7'; for "0" the sum is 0, which gives '0'.
TEST(Gs1CheckDigit, ComputesMod10AndRejectsNonDigits) {
    const std::pair<const char*, char> good[] = {
        {"0123456789012", '8'}, {"12345678901", '2'}, {"0950110153000", '3'}, {"0", '0'}, {"1", '7'},
    };
    for (const auto& [digits, check] : good) {
        auto r = compute_gs1_check_digit(digits);
        ASSERT_TRUE(r.ok()) << digits;
        EXPECT_EQ(*r, check) << digits;
    }
    // An empty string, a letter and a leading space are all refused, and the message quotes the
    // input unchanged.
    for (const char* bad : {"", "12A", " 12"}) {
        auto r = compute_gs1_check_digit(bad);
        ASSERT_FALSE(r.ok()) << bad;
        EXPECT_EQ(format_error_message(r.error()),
                  std::string("GS1 syntax error: Mod-10 requires ASCII digits only, got '") + bad + "'");
    }
}

}  // namespace
}  // namespace orvantis
