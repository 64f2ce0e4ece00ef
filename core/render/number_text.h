// Decimal numbers as the writers print them: the digit tables, the digit count and
// the backwards digit writer, texts formatted once and copied many times, and the
// rounding of a float to one or two decimals. Nothing here knows about an output.
#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace orvantis::render {

// "00" to "99": two digits per division by 100.
inline constexpr std::array<char, 200> DIGIT_PAIRS = [] {
    std::array<char, 200> pairs{};
    for (int i = 0; i < 100; ++i) {
        pairs[2 * i] = static_cast<char>('0' + i / 10);
        pairs[2 * i + 1] = static_cast<char>('0' + i % 10);
    }
    return pairs;
}();

// 0 to 99 without leading zero, in two bytes each: the digit of 0 to 9 comes first,
// so two bytes can be copied for any of them and the length added after.
inline constexpr std::array<char, 200> SHORT_NUMBERS = [] {
    std::array<char, 200> numbers{};
    for (int i = 0; i < 100; ++i) {
        numbers[2 * i] = static_cast<char>(i < 10 ? '0' + i : '0' + i / 10);
        numbers[2 * i + 1] = static_cast<char>(i < 10 ? '0' : '0' + i % 10);
    }
    return numbers;
}();

inline constexpr std::array<std::uint64_t, 20> POWERS_OF_10 = [] {
    std::array<std::uint64_t, 20> powers{};
    std::uint64_t p = 1;
    for (auto& power : powers) {
        power = p;
        p *= 10;
    }
    return powers;
}();

// Digits of an unsigned integer in decimal.
constexpr unsigned decimal_digits(std::uint64_t value) {
    // bit_width * log10(2), close enough to be off by at most one, then corrected.
    // Zero counts as one digit: value | 1 never crosses a power of ten.
    const std::uint64_t v = value | 1;
    const unsigned guess = static_cast<unsigned>(std::bit_width(v) * 1233) >> 12;
    return guess + (v >= POWERS_OF_10[guess] ? 1 : 0);
}

// Writes `value` as exactly `digits` decimal digits ending at `end`, leading zeros
// included. Values below 2^32 take 32-bit divisions, which 32-bit hosts do inline.
inline void write_digits_backwards(char* end, std::uint64_t value, unsigned digits) {
    while (value > 0xFFFFFFFFu) {
        const auto pair = static_cast<unsigned>(value % 100);
        value /= 100;
        end -= 2;
        std::memcpy(end, &DIGIT_PAIRS[2 * pair], 2);
        digits -= 2;
    }
    auto small = static_cast<std::uint32_t>(value);
    while (digits >= 2) {
        const std::uint32_t pair = small % 100;
        small /= 100;
        end -= 2;
        std::memcpy(end, &DIGIT_PAIRS[2 * pair], 2);
        digits -= 2;
    }
    if (digits == 1) *--end = static_cast<char>('0' + small);
}

// A text of at most N bytes formatted once and copied into the output many times,
// such as the numbers every mark of one row shares. It is copied N bytes at a time.
template <std::size_t N>
struct SavedText {
    char bytes[N];  // past `size` never read as text, so left as they are
    std::size_t size;
};

// Up to 16 bytes: an SVG number and its separators.
using ShortText = SavedText<16>;
// A number below 100 (one or two digits), kept in a register to be put more than once.
// Its two bytes are a 16-bit word rather than an array, which a hardened build (stack
// protector) would keep in memory.
struct TwoDigits {
    std::uint16_t bytes;
    std::uint16_t size;
};

inline TwoDigits two_digits(std::uint32_t value) {
    TwoDigits text;
    std::memcpy(&text.bytes, &SHORT_NUMBERS[2 * value], 2);
    text.size = value < 10 ? 1 : 2;
    return text;
}
// Up to 64 bytes: a fixed-notation float of the whole float range (at most 43
// bytes) and its separators.
using NumberText = SavedText<64>;

// A float in fixed notation with Decimals (1 or 2) digits after the point, as an
// integer: the value times 10^Decimals, rounded to the nearest integer with ties to
// even, in `scaled`. False for floats that are not finite or of 2^32 and above, which
// the general routine writes.
template <int Decimals>
bool scaled_fixed(float value, std::uint64_t& scaled) {
    static_assert(Decimals == 1 || Decimals == 2);
    constexpr std::uint32_t scale = Decimals == 1 ? 10 : 100;
    const auto bits = std::bit_cast<std::uint32_t>(value);
    const unsigned biased = (bits >> 23) & 0xFF;
    // The exact value is mantissa * 2^exponent.
    std::uint64_t mantissa = bits & 0x7FFFFF;
    int exponent = -149;
    if (biased != 0) {
        mantissa |= 0x800000;
        exponent = static_cast<int>(biased) - 150;
    }
    if (biased == 0xFF || exponent > 8) return false;
    // mantissa * scale is below 2^31, so every step here is exact.
    scaled = mantissa * scale;
    if (exponent >= 0) {
        scaled <<= exponent;
    } else if (exponent > -40) {
        const unsigned shift = static_cast<unsigned>(-exponent);
        const std::uint64_t rest = scaled & ((std::uint64_t{1} << shift) - 1);
        const std::uint64_t half = std::uint64_t{1} << (shift - 1);
        scaled >>= shift;
        if (rest > half || (rest == half && (scaled & 1) != 0)) ++scaled;
    } else {
        scaled = 0;  // below 2^-9 of a unit of the last digit: rounds to zero
    }
    return true;
}

}  // namespace orvantis::render
