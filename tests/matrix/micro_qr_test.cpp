/*
 * Checks Micro QR encoding through the shared dispatcher. Generated payloads of digits,
 * alphanumerics and bytes are encoded, the symbol size in the label and the format word read back
 * from the grid are compared with expected constants, and each symbol is round-tripped through a
 * decoder. Further tests pin the 15-character overflow error in every mode and the empty-input
 * error. They also show that the error level and ECI options leave the grid unchanged while the
 * quiet zone option is honoured.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/dispatch.h"
#include "core/matrix/qr.h"
#include "tests/support/decode_oracle.h"

namespace orvantis {
namespace {

// Default options let the encoder pick the level and quiet zone itself.
Result<Symbol> encode(std::string_view payload, EncodeOptions options = {}) {
    return encode_symbology(Symbology::MicroQr, payload, options);
}

// Format bits 14..7 along row 8, bits 6..0 up column 8.
std::uint32_t read_format_word(const BitMatrix& m) {
    std::uint32_t word = 0;
    // Row 8, columns 1 to 8, fills bits 14 down to 7: column 1 shifts by 14 and column 8 by 7.
    for (std::size_t x = 1; x <= 8; ++x) word |= static_cast<std::uint32_t>(m.get(x, 8)) << (15 - x);
    // Column 8, rows 1 to 7, fills bits 0 to 6, so the two loops together cover all 15 bits.
    for (std::size_t y = 1; y <= 7; ++y) word |= static_cast<std::uint32_t>(m.get(8, y)) << (y - 1);
    return word;
}

// Expected format words named by size and level; the test treats only M2_L and M2_M as 13x13
// outcomes and every other word as 17x17.
constexpr std::uint32_t M2_L = 0x55AE, M2_M = 0x6793, M4_L = 0x1735, M4_M = 0x2508, M4_Q = 0x34E3;

std::string digits(std::size_t n) {
    std::string s;
    // Digits run 1, 4, 7, 0, 3, ... so the payload is never one repeated character.
    for (std::size_t i = 0; i < n; ++i) s += static_cast<char>('0' + (i * 3 + 1) % 10);
    return s;
}
std::string alnum(std::size_t n) {
    std::string s;
    for (std::size_t i = 0; i < n; ++i) s += QR_ALNUM_CHARSET[(i * 7 + 2) % 45];
    return s;
}
std::string bytes(std::size_t n) {
    std::string s;
    // Lowercase letters are outside the alphanumeric set, which forces byte mode.
    for (std::size_t i = 0; i < n; ++i) s += static_cast<char>('a' + i % 26);
    return s;
}

TEST(MicroQr, ChoosesTheFirstCandidateThatHoldsThePayloadAndDecodes) {
    struct Case {
        std::string payload;
        std::uint32_t format_word;
    };
    // Each mode's entries bracket where the choice changes: 8 digits still fit M2_M, 9 and 10 need
    // M2_L, and 11 jump to M4_Q. Even one byte needs M4. The candidates are therefore tried as
    // M2-M, M2-L, M4-Q, M4-M, M4-L.
    const Case cases[] = {
        {digits(1), M2_M},  {digits(8), M2_M},  {digits(9), M2_L},  {digits(10), M2_L}, {digits(11), M4_Q},
        {digits(21), M4_Q}, {digits(22), M4_M}, {digits(30), M4_M}, {digits(31), M4_L}, {digits(35), M4_L},
        {alnum(1), M2_M},   {alnum(5), M2_M},   {alnum(6), M2_L},   {alnum(7), M4_Q},   {alnum(13), M4_Q},
        {alnum(14), M4_M},  {alnum(18), M4_M},  {alnum(19), M4_L},  {alnum(21), M4_L},  {bytes(1), M4_Q},
        {bytes(9), M4_Q},   {bytes(10), M4_M},  {bytes(13), M4_M},  {bytes(14), M4_L},  {bytes(15), M4_L},
        {digits(16), M4_Q},
    };
    for (const Case& c : cases) {
        auto r = encode(c.payload);
        ASSERT_TRUE(r.ok()) << c.payload << ": " << format_error_message(r.error());
        const bool m2 = c.format_word == M2_L || c.format_word == M2_M;
        EXPECT_EQ(r->version_label, m2 ? "MicroQR M2 (13x13)" : "MicroQR M4 (17x17)") << c.payload;
        EXPECT_EQ(read_format_word(r->modules), c.format_word) << c.payload;
        EXPECT_EQ(r->human_readable, c.payload);
        EXPECT_STREQ(r->iso15424, "]Q1");
        const testing::Decoded d = testing::decode_with_zxing(*r, 4);
        ASSERT_TRUE(d.found) << r->version_label << " " << c.payload << ": " << d.error;
        EXPECT_EQ(d.bytes, c.payload);
        EXPECT_EQ(d.symbology_identifier, "]Q1");
    }
}

TEST(MicroQr, TooLargeReportsFifteenInEveryMode) {
    // One payload past the limit in each mode; all report 15, the byte limit, as the maximum, even
    // for 36 digits or 22 alphanumerics.
    for (const std::string& payload : {bytes(16), digits(36), alnum(22)}) {
        auto r = encode(payload);
        ASSERT_FALSE(r.ok()) << payload;
        EXPECT_EQ(r.error().kind, EncodeError::Kind::DataTooLarge);
        EXPECT_STREQ(r.error().symbology, "Micro QR");
        EXPECT_EQ(r.error().actual, payload.size());
        EXPECT_EQ(r.error().max_capacity, 15u);
    }
    EXPECT_EQ(format_error_message(encode(digits(36)).error()), "Micro QR: payload too large (36 > max 15)");
    EXPECT_EQ(encode("").error().kind, EncodeError::Kind::EmptyInput);
}

TEST(MicroQr, IgnoresLevelAndEciAndDefaultsToQuietZoneTwo) {
    auto reference = encode("MICRO 42");
    ASSERT_TRUE(reference.ok());
    EXPECT_EQ(reference->quiet_zone, 2u);
    // Levels 0 to 4 all give the identical grid, so the level comes only from the payload.
    for (std::uint8_t level = 0; level <= 4; ++level) {
        EncodeOptions o;
        o.ecc_level = level;
        EXPECT_EQ(encode("MICRO 42", o)->modules, reference->modules) << int{level};
    }
    EncodeOptions o;
    o.quiet_zone = 5;
    // Even with ECI 26 requested the grid matches the reference, so no ECI header is written.
    o.eci = 26;
    auto with_options = encode("MICRO 42", o);
    EXPECT_EQ(with_options->modules, reference->modules);
    EXPECT_EQ(with_options->quiet_zone, 5u);

    // Bytes of 0x80 and above travel without an ECI header: 15 of them still fit M4-L.
    const std::string accented = "\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9z";
    // Seven two-byte sequences plus 'z' make exactly 15 bytes.
    auto r = encode(accented);
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(read_format_word(r->modules), M4_L);
    const testing::Decoded d = testing::decode_with_zxing(*r, 4);
    ASSERT_TRUE(d.found) << d.error;
    EXPECT_EQ(d.bytes, accented);
}

}  // namespace
}  // namespace orvantis
