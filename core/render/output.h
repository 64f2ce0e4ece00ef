// Where the writers put their bytes. Each writer works out an upper bound of its
// output from the symbol and the options, gets one block of that size, fills it
// front to back through a Cursor and cuts the block to the length written. Numbers
// are formatted straight into the block. Release builds trust the bound and write
// unchecked; debug, sanitizer and fuzz builds (ORVANTIS_CHECKED_OUTPUT) check every
// write against it and fail at the write that would pass it, naming the writer.
#pragma once

#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <new>
#include <string>
#include <string_view>
#include <utility>

#include "core/error.h"
#include "core/limits.h"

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

// Bytes a writer may touch past its bound: saved texts are copied whole.
inline constexpr std::size_t OUTPUT_SLACK = 64;

#ifdef ORVANTIS_CHECKED_OUTPUT
inline constexpr bool CHECKED_OUTPUT = true;
#else
inline constexpr bool CHECKED_OUTPUT = false;
#endif

// Fails a write that would pass the bound of `writer`'s output.
[[noreturn]] void output_overrun(const char* writer);

// A write position in a block sized by an upper bound of everything written: `end`
// is where the bound ends and `writer` names the writer, for the checked builds.
class Cursor {
public:
    Cursor(char* at, [[maybe_unused]] const char* end, [[maybe_unused]] const char* writer) : at_(at) {
#ifdef ORVANTIS_CHECKED_OUTPUT
        end_ = end;
        writer_ = writer;
#endif
    }
    char* position() const { return at_; }
    // A cursor `n` bytes further on in the same block, such as a stream written
    // behind a gap for its length.
    Cursor ahead(std::size_t n) const {
        Cursor later = *this;
        later.claim(n);
        later.at_ += n;
        return later;
    }

    void put(char c) {
        claim(1);
        *at_++ = c;
    }
    void put(std::string_view text) {
        claim(text.size());
        std::memcpy(at_, text.data(), text.size());
        at_ += text.size();
    }
    // One whole copy, of which the text's size counts: the copy reaches N bytes on,
    // which the slack behind the bound covers.
    template <std::size_t N>
    void put(const SavedText<N>& text) {
        static_assert(N <= OUTPUT_SLACK, "a saved text is copied whole, into the slack past the bound");
        claim(text.size);
        std::memcpy(at_, text.bytes, N);
        at_ += text.size;
    }
    // Both bytes copied, of which the size counts.
    void put(TwoDigits text) {
        static_assert(sizeof text.bytes <= OUTPUT_SLACK);
        claim(text.size);
        std::memcpy(at_, &text.bytes, sizeof text.bytes);
        at_ += text.size;
    }
    // The `size` bytes written from `from` on, once more; a 16-byte copy, so at
    // most 16 of them.
    void repeat(const char* from, std::size_t size) {
        static_assert(16 <= OUTPUT_SLACK, "repeat copies 16 bytes, into the slack past the bound");
        claim(size);
        std::memmove(at_, from, 16);
        at_ += size;
    }
    // `size` bytes from `from`, which may overlap the bytes written here.
    void copy(const char* from, std::size_t size) {
        claim(size);
        if (from != at_) std::memmove(at_, from, size);
        at_ += size;
    }
    // Each byte as two upper-case hexadecimal digits, high digit first. The digits go
    // through a local pointer: a char store through the cursor's own field could
    // alias it, which would reload the field for every digit.
    void put_hex(const std::uint8_t* bytes, std::size_t n) {
        static constexpr char DIGITS[] = "0123456789ABCDEF";
        claim(2 * n);
        char* to = at_;
        for (std::size_t i = 0; i < n; ++i) {
            *to++ = DIGITS[bytes[i] >> 4];
            *to++ = DIGITS[bytes[i] & 0x0F];
        }
        at_ = to;
    }
    // Numbers below 10,000 are most of what the writers print: they take one
    // division at most, and no branch on their length.
    void put_decimal(std::uint64_t value) {
        if (value < 100) {
            put_below_100(static_cast<std::uint32_t>(value));
        } else if (value < 10000) {
            const auto v = static_cast<std::uint32_t>(value);
            claim(4);
            put_below_100(v / 100);
            std::memcpy(at_, &DIGIT_PAIRS[2 * (v % 100)], 2);
            at_ += 2;
        } else {
            const unsigned digits = decimal_digits(value);
            claim(digits);
            at_ += digits;
            write_digits_backwards(at_, value, digits);
        }
    }
    // At least `width` digits, zeros in front.
    void put_decimal(std::uint64_t value, unsigned width) {
        const unsigned digits = decimal_digits(value);
        const unsigned total = digits > width ? digits : width;
        claim(total);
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
        claim(2);
        std::memcpy(at_, &SHORT_NUMBERS[2 * v], 2);
        at_ += v < 10 ? 1 : 2;
    }
    // Room for `n` more bytes within the bound; checked builds only.
    void claim([[maybe_unused]] std::size_t n) const {
#ifdef ORVANTIS_CHECKED_OUTPUT
        if (n > static_cast<std::size_t>(end_ - at_)) output_overrun(writer_);
#endif
    }

    char* at_;
#ifdef ORVANTIS_CHECKED_OUTPUT
    const char* end_;
    const char* writer_;
#endif
};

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

template <int Decimals>
void Cursor::put_fixed(float value) {
    constexpr std::uint32_t scale = Decimals == 1 ? 10 : 100;
    std::uint64_t scaled = 0;
    if (!scaled_fixed<Decimals>(value, scaled)) {
        // Rare enough for the general routine.
        char text[64];  // at most 43 bytes: sign, 39 digits, point and decimals
        const auto r =
            std::to_chars(text, text + sizeof text, static_cast<double>(value), std::chars_format::fixed, Decimals);
        put(std::string_view(text, static_cast<std::size_t>(r.ptr - text)));
        return;
    }
    if (std::signbit(value)) put('-');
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
        claim(2);
        std::memcpy(at_, &DIGIT_PAIRS[2 * fraction], 2);
        at_ += 2;
    }
}

// Builds a saved text by writing into it; what is written must fit.
template <typename Text, typename Write>
Text saved_text(Write&& write) {
    Text text;
    Cursor cursor(text.bytes, text.bytes + sizeof text.bytes, "saved text");
    write(cursor);
    text.size = static_cast<std::size_t>(cursor.position() - text.bytes);
    return text;
}

// Counts the bytes a writer would write: the exact size of a document, found without
// writing it, and the sizes that a writer's bound is made of. Its position is the
// count, so offsets taken from positions work as they do on a Cursor. A Counter
// with a limit stops the writer once the count passes it.
template <bool Limited>
class BasicCounter {
public:
    constexpr BasicCounter() = default;
    explicit BasicCounter(std::uint64_t limit) requires Limited : limit_(limit) {}
    constexpr std::uint64_t position() const { return count_; }
    constexpr BasicCounter ahead(std::size_t n) const {
        BasicCounter later = *this;
        later.add(n);
        return later;
    }
    constexpr void put(char) { add(1); }
    constexpr void put(std::string_view text) { add(text.size()); }
    template <std::size_t N>
    constexpr void put(const SavedText<N>& text) {
        add(text.size);
    }
    constexpr void put(TwoDigits text) { add(text.size); }
    constexpr void repeat(std::uint64_t, std::size_t size) { add(size); }
    constexpr void copy(std::uint64_t, std::size_t size) { add(size); }
    constexpr void put_decimal(std::uint64_t value) { add(decimal_digits(value)); }
    constexpr void put_decimal(std::uint64_t value, unsigned width) {
        const unsigned digits = decimal_digits(value);
        add(digits > width ? digits : width);
    }
    // The length of Cursor::put_fixed's text, from the same rounding.
    template <int Decimals>
    void put_fixed(float value) {
        std::uint64_t scaled = 0;
        if (scaled_fixed<Decimals>(value, scaled)) {
            add((std::signbit(value) ? 1 : 0) + decimal_digits(scaled / (Decimals == 1 ? 10 : 100)) + 1 + Decimals);
            return;
        }
        char text[64];
        Cursor cursor(text, text + sizeof text, "number");
        cursor.put_fixed<Decimals>(value);
        add(static_cast<std::size_t>(cursor.position() - text));
    }

private:
    constexpr void add(std::uint64_t n) {
        count_ += n;
        if constexpr (Limited) {
            if (count_ > limit_) internal_failure("output above the size budget");
        }
    }

    std::uint64_t count_ = 0;
    std::uint64_t limit_ = 0;
};

using Counter = BasicCounter<false>;

// Bytes write(Counter&) writes.
template <typename Write>
constexpr std::uint64_t counted_size(Write&& write) {
    Counter counter;
    write(counter);
    return counter.position();
}

// Runs write(Cursor&) on a fresh output of `size` bytes (and the slack), an upper
// bound of what it writes within the output budget, and cuts it to the length
// written. `writer` names the writer in the checked builds' failure.
template <typename Bytes, typename Write>
Bytes fill_output(const char* writer, std::size_t size, Write&& write) {
    Bytes out;
    char* const start = open_output(out, size + OUTPUT_SLACK);
    Cursor cursor(start, start + size, writer);
    write(cursor);
    const auto length = static_cast<std::size_t>(cursor.position() - start);
    // Within the slack an overrun has broken nothing yet; fail before anyone uses it.
    if (length > size) internal_failure("writer output above its size bound");
    close_output(out, length);
    return out;
}

// What a document can take, at least and at most, before it is written.
struct SizeBounds {
    std::uint64_t lower, upper;
};

// The same for a document whose upper bound may pass `limit` (the output budget)
// while the document itself stays within it: write(out) must take a Counter as well
// as a Cursor. A document whose lower bound passes the limit is refused at once;
// one whose upper bound passes it is counted first, and refused only when it passes
// the limit itself.
template <typename Bytes, typename Write>
Bytes fill_bounded_output(const char* writer, SizeBounds bounds, Write&& write,
                          std::uint64_t limit = MAX_OUTPUT_BYTES) {
    if (bounds.lower > limit) internal_failure("output above the size budget");
    std::uint64_t size = bounds.upper;
    if (size > limit) {
        BasicCounter<true> counter(limit);
        write(counter);
        size = counter.position();
    }
    return fill_output<Bytes>(writer, static_cast<std::size_t>(size), write);
}

}  // namespace orvantis::render
