/*
 * Checks the payload builders through fixed input and output tables: the HIBC builder adds its '+'
 * and a mod 43 check, the UPU S10 normaliser trims, upper-cases and computes or verifies the check
 * digit, and the EPC-QR builder turns '|' fields into its line block or passes a ready-made block
 * on. Each table goes through outcome, so results and refusals share one column, and a few
 * refusals also check the error's own fields.
 */
#include <gtest/gtest.h>

#include "core/payloads.h"

namespace orvantis {
namespace {

// A refusal becomes its message behind 'error: ', a prefix that no expected payload in these
// tables starts with.
std::string outcome(const Result<std::string>& r) { return r.ok() ? *r : "error: " + format_error_message(r.error()); }

TEST(Code39Values, MatchTheCheckCharsetWithoutPercent) {
    // Each check-set character must be a member whose table value is its index, the table starting
    // at code 32; '%' alone is left out and keeps value 0.
    for (std::size_t v = 0; v < HIBC_CHECK_CHARSET.size(); ++v) {
        const char c = HIBC_CHECK_CHARSET[v];
        if (c == '%') {
            EXPECT_FALSE(is_code39_no_percent_char(U'%'));
            EXPECT_EQ(CODE39_VALUES_NO_PERCENT['%' - 32], 0u);
            continue;
        }
        EXPECT_TRUE(is_code39_no_percent_char(static_cast<unsigned char>(c))) << c;
        EXPECT_EQ(CODE39_VALUES_NO_PERCENT[static_cast<unsigned char>(c) - 32], v) << c;
    }
    std::size_t members = 0;
    // Counting every code point below 0x300 shows the set holds the 42 members and nothing else.
    for (char32_t ch = 0; ch < 0x300; ++ch) members += is_code39_no_percent_char(ch);
    EXPECT_EQ(members, 42u);
    for (char c : std::string_view("!\"#&'()*,:;<=>?@")) EXPECT_EQ(CODE39_VALUES_NO_PERCENT[c - 32], 0u) << c;
    EXPECT_FALSE(is_code39_no_percent_char(U'a'));
}

TEST(HibcPayload, PrefixesPlusAndAppendsMod43Check) {
    // The '+' is added only when missing and is part of the check: for 'A%1' the values 41 + 10 +
    // 42 + 1 = 94 give 94 mod 43 = 8, and the empty input's lone '+' gives 41, which is '+' again.
    const std::pair<const char*, const char*> cases[] = {
        {"A123BJC5D6E71", "+A123BJC5D6E71G"},
        {"+A123BJC5D6E71", "+A123BJC5D6E71G"},
        {"A%1", "+A%18"},
        {"", "++"},
        {"+", "++"},
        {" A", "+ A3"},  // not trimmed: 41 + 38 + 10 = 89, 89 mod 43 = 3
    };
    for (const auto& [input, expected] : cases) EXPECT_EQ(outcome(build_hibc_payload(input)), expected) << input;
}

TEST(HibcPayload, ReportsTheFirstCharacterOutsideTheSet) {
    // Indexes count positions in the prefixed payload, so 'a1' fails at 1, and a multi-byte UTF-8
    // character is reported whole.
    const std::pair<const char*, const char*> cases[] = {
        {"a1", "error: HIBC: invalid character 'a' at index 1"},
        {"+AB*C", "error: HIBC: invalid character '*' at index 3"},
        {"A\xC3\xA9", "error: HIBC: invalid character '\xC3\xA9' at index 2"},
    };
    for (const auto& [input, expected] : cases) EXPECT_EQ(outcome(build_hibc_payload(input)), expected) << input;
    auto r = build_hibc_payload("a1");
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.error().kind, EncodeError::Kind::InvalidCharacter);
    EXPECT_EQ(r.error().ch, U'a');
    EXPECT_EQ(r.error().index, 1u);
}

// Input is trimmed and upper-cased; twelve characters get the check digit inserted before the
// country code, and thirteen are verified and kept.
TEST(UpuS10, NormalisesAndComputesOrVerifiesTheCheckDigit) {
    // clang-format off
    const std::pair<const char*, const char*> cases[] = {
        {"rr12345678de", "RR123456785DE"},
        {"RR123456785DE", "RR123456785DE"},
        {"  RR123456785DE\n", "RR123456785DE"},
        {"RR00000008DE", "RR000000080DE"},  // remainder 1: r = 10 gives 0
        {"EE00000000US", "EE000000005US"},  // remainder 0: r = 11 gives 5
    };
    // clang-format on
    for (const auto& [input, expected] : cases) EXPECT_EQ(outcome(normalize_upu_s10(input)), expected) << input;
}

// The first failing test is reported, in the order length, leading letters, serial digits, check
// digit, country. The 13-byte input ending in 'é' and 'D' is verified as a full number, so length
// counts bytes, and the check position reports the whole character that starts there.
TEST(UpuS10, ReportsTheFirstFailingTestInOrder) {
    // clang-format off
    const std::pair<const char*, const char*> cases[] = {
        {"", "error: UPU S10: invalid length 0 (expected 12 (auto check) or 13 characters (e.g. RR123456785DE))"},
        {"   ", "error: UPU S10: invalid length 0 (expected 12 (auto check) or 13 characters (e.g. RR123456785DE))"},
        {"RR1234567855DE",
         "error: UPU S10: invalid length 14 (expected 12 (auto check) or 13 characters (e.g. RR123456785DE))"},
        {"R123456785DE", "error: invalid option: UPU S10 must start with 2 uppercase letters"},
        {"RR1234567X5DE", "error: invalid option: UPU S10 positions 3..10 must be digits"},
        {"RR123456784DE", "error: UPU S10: invalid check digit '4' (expected '5')"},
        // The check digit is tested before the country code.
        {"RR12345678411", "error: UPU S10: invalid check digit '4' (expected '5')"},
        {"RR123456785D1", "error: invalid option: UPU S10 must end with 2-letter ISO country code"},
        {"RR12345678D1", "error: invalid option: UPU S10 must end with 2-letter ISO country code"},
        // Non-ASCII fails the test of the position where it begins.
        {"\xC3\x89R12345678DE", "error: invalid option: UPU S10 must start with 2 uppercase letters"},
        {"RR1234567\xC3\xA9" "DE", "error: invalid option: UPU S10 positions 3..10 must be digits"},
        {"RR12345678\xC3\xA9" "D", "error: UPU S10: invalid check digit '\xC3\xA9' (expected '5')"},
    };
    // clang-format on
    for (const auto& [input, expected] : cases) EXPECT_EQ(outcome(normalize_upu_s10(input)), expected) << input;
}

// Fields split on '|' and are trimmed, and the IBAN also loses its inner spaces; fields past the
// seventh are dropped, missing ones up to the seventh become empty lines, and no line end follows
// the last.
TEST(EpcQr, BuildsElevenLinesFromFields) {
    const std::pair<const char*, const char*> cases[] = {
        {"BFSWDE33BER|Max Muster| DE89 3704 0044 0532 0130 00 |EUR12.34",
         "BCD\n002\n1\nSCT\nBFSWDE33BER\nMax Muster\nDE89370400440532013000\nEUR12.34\n\n\n"},
        {" B | N |I| A |P|R|T|extra", "BCD\n002\n1\nSCT\nB\nN\nI\nA\nP\nR\nT"},
        {"|||", "BCD\n002\n1\nSCT\n\n\n\n\n\n\n"},
        // Lower-case bcd is no ready-made block.
        {"bcd\n|N|I|A", "BCD\n002\n1\nSCT\nbcd\nN\nI\nA\n\n\n"},
    };
    for (const auto& [input, expected] : cases) EXPECT_EQ(outcome(build_epc_qr_payload(input)), expected) << input;
}

// A block starting with 'BCD' and a line end passes on with only CR LF pairs turned into LF.
TEST(EpcQr, PassesReadyMadeBlocksWithLfLineEnds) {
    const std::pair<const char*, const char*> cases[] = {
        {"BCD\r\n002\r\n1\r\nSCT\r\nX", "BCD\n002\n1\nSCT\nX"},
        {"BCD\n002\r\n1\rSCT", "BCD\n002\n1\rSCT"},  // a lone CR stays
        {"BCD\n", "BCD\n"},
    };
    for (const auto& [input, expected] : cases) EXPECT_EQ(outcome(build_epc_qr_payload(input)), expected) << input;
}

// Fewer than four fields is refused, the empty string counting as one; a break inside a field is
// named by its one-based number.
TEST(EpcQr, RejectsTooFewFieldsAndLineBreaksInsideFields) {
    // clang-format off
    const std::pair<const char*, const char*> cases[] = {
        {"BIC|Name|IBAN",
         "error: invalid option: EPC-QR expects either 'BCD\\n002\\n1\\nSCT...' or "
         "'BIC|Name|IBAN|EUR12.34|Purpose|Ref|Text'"},
        {"", "error: invalid option: EPC-QR expects either 'BCD\\n002\\n1\\nSCT...' or "
             "'BIC|Name|IBAN|EUR12.34|Purpose|Ref|Text'"},
        // A line break would shift every later field into the wrong line.
        {"BIC|Na\nme|IBAN|EUR1", "error: invalid option: EPC-QR field 2 (name) must not contain a line break"},
        {"BIC|Name|IBAN|EUR1|P|R|a\rb", "error: invalid option: EPC-QR field 7 (remittance text) must not contain a line break"},
        {"BIC|Name|IBAN|EUR1\r\n5|P", "error: invalid option: EPC-QR field 4 (amount) must not contain a line break"},
    };
    // clang-format on
    for (const auto& [input, expected] : cases) EXPECT_EQ(outcome(build_epc_qr_payload(input)), expected) << input;
    auto r = build_epc_qr_payload("BIC|Na\nme|IBAN|EUR1");
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.error().kind, EncodeError::Kind::InvalidOption);
    // Line ends at a field's edge are white space and trimmed away.
    EXPECT_EQ(outcome(build_epc_qr_payload("BIC|Name\n|IBAN|EUR1\n")), "BCD\n002\n1\nSCT\nBIC\nName\nIBAN\nEUR1\n\n\n");
}

}  // namespace
}  // namespace orvantis
