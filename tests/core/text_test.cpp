#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "core/text.h"

namespace orvantis {
namespace {

// Well-formed UTF-8 by the byte ranges of the Unicode Standard, Table 3-7: a reference
// that shares nothing with the decoder under test.
bool well_formed_by_table(const std::string& s) {
    auto in = [](unsigned char b, unsigned lo, unsigned hi) { return b >= lo && b <= hi; };
    std::size_t i = 0;
    while (i < s.size()) {
        const auto b0 = static_cast<unsigned char>(s[i]);
        auto at = [&](std::size_t k) { return i + k < s.size() ? static_cast<unsigned char>(s[i + k]) : 0; };
        std::size_t len = 0;
        if (b0 <= 0x7F) {
            len = 1;
        } else if (in(b0, 0xC2, 0xDF)) {
            len = in(at(1), 0x80, 0xBF) ? 2 : 0;
        } else if (b0 == 0xE0 || b0 == 0xED || in(b0, 0xE1, 0xEC) || in(b0, 0xEE, 0xEF)) {
            const unsigned lo = b0 == 0xE0 ? 0xA0 : 0x80, hi = b0 == 0xED ? 0x9F : 0xBF;
            len = in(at(1), lo, hi) && in(at(2), 0x80, 0xBF) ? 3 : 0;
        } else if (in(b0, 0xF0, 0xF4)) {
            const unsigned lo = b0 == 0xF0 ? 0x90 : 0x80, hi = b0 == 0xF4 ? 0x8F : 0xBF;
            len = in(at(1), lo, hi) && in(at(2), 0x80, 0xBF) && in(at(3), 0x80, 0xBF) ? 4 : 0;
        }
        if (len == 0 || i + len > s.size()) return false;
        i += len;
    }
    return true;
}

// The ASCII runs are checked 32 and 8 bytes at a time, so every sequence is tried at
// every offset from such blocks and with every tail length after it.
TEST(IsValidUtf8, AgreesWithTheTableAtEveryOffset) {
    // clang-format off
    const std::vector<std::string> sequences = {
        "\xC3\xA9",         "\xE2\x82\xAC",     "\xF0\x9F\x98\x80", "\xF4\x8F\xBF\xBF", "\xEF\xBF\xBF",
        "\x80",             "\xBF",             "\xC0\x80",         "\xC1\xBF",         "\xE0\x80\x80",
        "\xE0\x9F\xBF",     "\xED\xA0\x80",     "\xED\x9F\xBF",     "\xF0\x80\x80\x80", "\xF4\x90\x80\x80",
        "\xF5\x80\x80\x80", "\xFF",             "\xC3",             "\xE2\x82",         "\xF0\x9F\x98",
        "\xC3\x28",         "\xE2\x28\xAC",     "\x7F",             "",
    };
    // clang-format on
    for (const std::string& sequence : sequences)
        for (std::size_t before = 0; before < 41; ++before)
            for (std::size_t after = 0; after < 10; ++after) {
                const std::string s = std::string(before, 'a') + sequence + std::string(after, '0');
                EXPECT_EQ(is_valid_utf8(s), well_formed_by_table(s))
                    << before << " + " << sequence.size() << " + " << after;
                // The same sequence twice, the second copy past the next block of 32.
                const std::string twice = s + std::string(33, 'b') + sequence;
                EXPECT_EQ(is_valid_utf8(twice), well_formed_by_table(twice)) << before << " twice";
            }
}

TEST(IsValidUtf8, AgreesWithTheTableOnRandomText) {
    std::mt19937 rng(20240815);
    std::uniform_int_distribution<int> byte(0, 255), ascii(0, 127), length(0, 40), pick(0, 9);
    for (int n = 0; n < 20000; ++n) {
        std::string s;
        const int len = length(rng);
        // Mostly ASCII with a few arbitrary bytes, so both paths and their joins are hit.
        for (int k = 0; k < len; ++k) s += static_cast<char>(pick(rng) == 0 ? byte(rng) : ascii(rng));
        ASSERT_EQ(is_valid_utf8(s), well_formed_by_table(s)) << testing::PrintToString(s);
    }
}

TEST(KeepAsciiDigits, DropsEveryOtherByte) {
    // clang-format off
    const std::pair<std::string, std::string> cases[] = {
        {"", ""}, {"abc", ""}, {"0123456789", "0123456789"}, {" 40-0638 13339\t3 ", "400638133393"},
        {"\xD9\xA3" "7", "7"},  // an Arabic-Indic three is not an ASCII digit
        {std::string(100, '5') + "x", std::string(100, '5')},
    };
    // clang-format on
    for (const auto& [text, digits] : cases) EXPECT_EQ(keep_ascii_digits(text), digits) << text;
}

}  // namespace
}  // namespace orvantis
