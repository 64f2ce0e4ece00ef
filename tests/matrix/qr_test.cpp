#include <gtest/gtest.h>

#include <random>
#include <string>

#include "core/dispatch.h"
#include "core/matrix/qr.h"
#include "core/payloads.h"
#include "tests/support/decode_oracle.h"

namespace orvantis {
namespace {

Result<Symbol> encode(Symbology s, std::string_view payload, EncodeOptions options = {}) {
    return encode_symbology(s, payload, options);
}

EncodeOptions at_level(std::uint8_t ecc_level) {
    EncodeOptions o;
    o.ecc_level = ecc_level;
    return o;
}

// ecc_level option values giving L, M, Q, H.
constexpr std::uint8_t LEVEL_OPTION[4] = {1, 2, 3, 4};

[[maybe_unused]] unsigned label_version(const Symbol& s) { return static_cast<unsigned>(std::stoul(s.version_label.substr(4))); }
unsigned label_mask(const Symbol& s) {
    return static_cast<unsigned>(s.version_label[s.version_label.size() - 2] - '0');
}

// The 15-bit format word read back from each copy (ISO/IEC 18004, 7.9.1).
std::pair<std::uint32_t, std::uint32_t> read_format_words(const BitMatrix& m) {
    const std::size_t size = m.width;
    std::uint32_t a = 0, b = 0;
    auto bit = [](bool dark, unsigned i) { return static_cast<std::uint32_t>(dark) << i; };
    for (unsigned i = 0; i <= 5; ++i) a |= bit(m.get(8, i), i);
    a |= bit(m.get(8, 7), 6) | bit(m.get(8, 8), 7) | bit(m.get(7, 8), 8);
    for (unsigned i = 9; i <= 14; ++i) a |= bit(m.get(14 - i, 8), i);
    for (unsigned i = 0; i <= 7; ++i) b |= bit(m.get(size - 1 - i, 8), i);
    for (unsigned i = 8; i <= 14; ++i) b |= bit(m.get(8, size - 15 + i), i);
    return {a, b};
}

std::pair<std::uint32_t, std::uint32_t> read_version_words(const BitMatrix& m) {
    const std::size_t size = m.width;
    std::uint32_t a = 0, b = 0;
    for (unsigned i = 0; i < 18; ++i) {
        a |= static_cast<std::uint32_t>(m.get(size - 11 + i % 3, i / 3)) << i;
        b |= static_cast<std::uint32_t>(m.get(i / 3, size - 11 + i % 3)) << i;
    }
    return {a, b};
}

std::size_t count_bits(QrMode mode, unsigned version) {
    const unsigned group = version <= 9 ? 0 : version <= 26 ? 1 : 2;
    const std::size_t bits[3][3] = {{10, 12, 14}, {9, 11, 13}, {8, 16, 16}};
    return bits[static_cast<int>(mode)][group];
}

// The most characters of `mode` that one segment can carry at this version and level.
std::size_t max_characters(QrMode mode, unsigned version, unsigned level) {
    const std::size_t capacity = 8 * qr_data_codewords(version, level);
    std::size_t n = 0;
    while (4 + count_bits(mode, version) + qr_data_bit_length(mode, n + 1) <= capacity) ++n;
    return n;
}

std::string make_payload(QrMode mode, std::size_t n) {
    std::string s;
    s.reserve(n);
    for (std::size_t i = 0; i < n; ++i) {
        switch (mode) {
        case QrMode::Numeric: s += static_cast<char>('0' + (i * 7 + 3) % 10); break;
        case QrMode::Alphanumeric: s += QR_ALNUM_CHARSET[(i * 11 + 5) % 45]; break;
        case QrMode::Byte: s += static_cast<char>(i == 0 ? 'a' : 32 + (i * 37 + 11) % 95); break;
        }
    }
    return s;
}

void expect_round_trip(const Symbol& s, const std::string& bytes, const char* identifier, int scale = 2) {
    const testing::Decoded d = testing::decode_with_zxing(s, scale);
    ASSERT_TRUE(d.found) << s.version_label << ": " << d.error;
    EXPECT_EQ(d.bytes, bytes) << s.version_label;
    EXPECT_EQ(d.symbology_identifier, identifier) << s.version_label;
}

TEST(QrCode, EveryVersionAndLevelDecodesAtFullCapacity) {
    for (unsigned version = 1; version <= 40; ++version)
        for (unsigned level = 0; level < 4; ++level) {
            const auto mode = static_cast<QrMode>((version + level) % 3);
            const std::string payload = make_payload(mode, max_characters(mode, version, level));
            auto r = encode(Symbology::Qr, payload, at_level(LEVEL_OPTION[level]));
            ASSERT_TRUE(r.ok()) << format_error_message(r.error());
            const std::size_t size = 4 * version + 17;
            EXPECT_EQ(r->version_label, "QR V" + std::to_string(version) + "-" + "LMQH"[level] + " (" +
                                            std::to_string(size) + "x" + std::to_string(size) + ", mask " +
                                            std::to_string(label_mask(*r)) + ")");
            const auto [first, second] = read_format_words(r->modules);
            EXPECT_EQ(first, qr_format_word(level, label_mask(*r))) << r->version_label;
            EXPECT_EQ(second, first) << r->version_label;
            EXPECT_TRUE(r->modules.get(8, size - 8)) << r->version_label;
            if (version >= 7) {
                const auto [right, bottom] = read_version_words(r->modules);
                EXPECT_EQ(right, qr_version_word(version)) << r->version_label;
                EXPECT_EQ(bottom, right) << r->version_label;
            }
            expect_round_trip(*r, payload, "]Q1", version == 40 ? 4 : 2);
        }
}

}  // namespace
}  // namespace orvantis
