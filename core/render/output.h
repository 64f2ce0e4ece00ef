// Where the writers put their bytes. Each writer works out an upper bound of its
// output from the symbol and the options, gets one block of that size, fills it
// front to back through a Cursor that never checks or grows, and cuts the block to
// the length written. Numbers are formatted straight into the block.
#pragma once

#include <array>
#include <bit>
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <string_view>
#include <utility>

#include "core/error.h"

namespace orvantis::render {

// Output bytes in a block from malloc, so the C interface can hand the block to its
// caller as it is (the caller frees it with orvantis_free_buffer): a document is
// never copied after it is written.
class OutputBlock {
public:
    OutputBlock() = default;
    OutputBlock(OutputBlock&& other) noexcept
        : data_(std::exchange(other.data_, nullptr)),
          size_(std::exchange(other.size_, 0)),
          capacity_(std::exchange(other.capacity_, 0)) {}
    OutputBlock& operator=(OutputBlock&& other) noexcept {
        std::swap(data_, other.data_);
        std::swap(size_, other.size_);
        std::swap(capacity_, other.capacity_);
        return *this;
    }
    ~OutputBlock() { std::free(data_); }

    const char* data() const { return data_; }
    std::size_t size() const { return size_; }
    std::string_view view() const { return {data_, size_}; }

    // Gives up the block; the caller frees it with std::free. Null when empty.
    char* release() {
        size_ = capacity_ = 0;
        return std::exchange(data_, nullptr);
    }

    // A block of `bound` bytes to write into; what it held before is dropped.
    char* open(std::size_t bound) {
        std::free(std::exchange(data_, nullptr));
        size_ = capacity_ = 0;
        if (bound == 0) return nullptr;
        data_ = static_cast<char*>(std::malloc(bound));
        if (data_ == nullptr) throw std::bad_alloc();
        capacity_ = bound;
        return data_;
    }
    // Keeps the first `length` bytes written and returns the rest of the block, when
    // the rest is worth a call to realloc.
    void close(std::size_t length) {
        if (length == 0) {
            std::free(std::exchange(data_, nullptr));
            capacity_ = 0;
        } else if (capacity_ - length >= KEPT_SLACK) {
            if (void* shrunk = std::realloc(data_, length)) {
                data_ = static_cast<char*>(shrunk);
                capacity_ = length;
            }
        }
        size_ = length;
    }

private:
    static constexpr std::size_t KEPT_SLACK = 4096;

    char* data_ = nullptr;
    std::size_t size_ = 0;
    std::size_t capacity_ = 0;  // bytes of the block open() made
};

// The same two steps for a std::string, the C++ callers' output.
inline char* open_output(std::string& out, std::size_t bound) {
    out.resize(bound);
    return out.data();
}
inline void close_output(std::string& out, std::size_t length) { out.resize(length); }
inline char* open_output(OutputBlock& out, std::size_t bound) { return out.open(bound); }
inline void close_output(OutputBlock& out, std::size_t length) { out.close(length); }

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
inline unsigned decimal_digits(std::uint64_t value) {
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
using TwoDigits = SavedText<2>;

inline TwoDigits two_digits(std::uint32_t value) {
    TwoDigits text;
    std::memcpy(text.bytes, &SHORT_NUMBERS[2 * value], 2);
    text.size = value < 10 ? 1 : 2;
    return text;
}
// Up to 64 bytes: a fixed-notation float of the whole float range (at most 43
// bytes) and its separators.
using NumberText = SavedText<64>;

// Bytes a writer may touch past its bound: saved texts are copied whole.
inline constexpr std::size_t OUTPUT_SLACK = 64;

// A write position in a block sized by an upper bound of everything written.
class Cursor {
public:
    explicit Cursor(char* at) : at_(at) {}
    char* position() const { return at_; }
    void skip(std::size_t n) { at_ += n; }

    void put(char c) { *at_++ = c; }
    void put(std::string_view text) {
        std::memcpy(at_, text.data(), text.size());
        at_ += text.size();
    }
    // One whole copy, of which the text's size counts.
    template <std::size_t N>
    void put(const SavedText<N>& text) {
        std::memcpy(at_, text.bytes, N);
        at_ += text.size;
    }
    // The `size` bytes written from `from` on, once more; a 16-byte copy, so at
    // most 16 of them.
    void repeat(const char* from, std::size_t size) {
        std::memmove(at_, from, 16);
        at_ += size;
    }
    // Numbers below 10,000 are most of what the writers print: they take one
    // division at most, and no branch on their length.
    void put_decimal(std::uint64_t value) {
        if (value < 100) {
            put_below_100(static_cast<std::uint32_t>(value));
        } else if (value < 10000) {
            const auto v = static_cast<std::uint32_t>(value);
            put_below_100(v / 100);
            std::memcpy(at_, &DIGIT_PAIRS[2 * (v % 100)], 2);
            at_ += 2;
        } else {
            const unsigned digits = decimal_digits(value);
            at_ += digits;
            write_digits_backwards(at_, value, digits);
        }
    }
    // At least `width` digits, zeros in front.
    void put_decimal(std::uint64_t value, unsigned width) {
        const unsigned digits = decimal_digits(value);
        const unsigned total = digits > width ? digits : width;
        at_ += total;
        write_digits_backwards(at_, value, total);
    }
    // A 32-bit float in fixed notation with Decimals (1 or 2) digits after the
    // point: the nearest such decimal to the float's exact value, ties to even, '-'
    // for negative values (rounded to zero too), never an exponent. The same text as
    // std::to_chars of the value as a double, which stays the fallback for floats of
    // 2^32 and above and for values that are not finite.
    template <int Decimals>
    void put_fixed(float value);

private:
    void put_below_100(std::uint32_t v) {
        std::memcpy(at_, &SHORT_NUMBERS[2 * v], 2);
        at_ += v < 10 ? 1 : 2;
    }

    char* at_;
};

template <int Decimals>
void Cursor::put_fixed(float value) {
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
    if (biased == 0xFF || exponent > 8) {
        // Not finite, or 2^32 and above: rare enough for the general routine.
        const auto r = std::to_chars(at_, at_ + 64, static_cast<double>(value), std::chars_format::fixed, Decimals);
        at_ = r.ptr;
        return;
    }
    // value * 10^Decimals, rounded to the nearest integer with ties to even.
    // mantissa * scale is below 2^31, so every step here is exact.
    std::uint64_t scaled = mantissa * scale;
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
    if (bits >> 31) put('-');
    // Below 2^32 * 100: the whole part fits 32 bits once the common case is split off.
    std::uint32_t fraction;
    if (scaled <= 0xFFFFFFFFu) {
        const auto small = static_cast<std::uint32_t>(scaled);
        put_decimal(small / scale);
        fraction = small % scale;
    } else {
        put_decimal(scaled / scale);
        fraction = static_cast<std::uint32_t>(scaled % scale);
    }
    put('.');
    if constexpr (Decimals == 1) {
        put(static_cast<char>('0' + fraction));
    } else {
        std::memcpy(at_, &DIGIT_PAIRS[2 * fraction], 2);
        at_ += 2;
    }
}

// Builds a saved text by writing into it; what is written must fit.
template <typename Text, typename Write>
Text saved_text(Write&& write) {
    Text text;
    Cursor cursor(text.bytes);
    write(cursor);
    text.size = static_cast<std::size_t>(cursor.position() - text.bytes);
    return text;
}

// Runs write(Cursor&) on a fresh output of `bound` bytes (and the slack) and cuts it
// to the length written. The bound must hold: the cursor does not check it.
template <typename Bytes, typename Write>
Bytes fill_output(std::size_t bound, Write&& write) {
    Bytes out;
    char* const start = open_output(out, bound + OUTPUT_SLACK);
    Cursor cursor(start);
    write(cursor);
    const auto length = static_cast<std::size_t>(cursor.position() - start);
    // Within the slack an overrun has broken nothing yet; fail before anyone uses it.
    if (length > bound) internal_failure("writer output above its size bound");
    close_output(out, length);
    return out;
}

}  // namespace orvantis::render
