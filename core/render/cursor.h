// Where a writer's bytes go. A Cursor writes them into a block sized by an upper
// bound of the output; a Counter counts them without writing, to size a document or
// parts of a bound. A writer is a template on its output and runs on both, so what is
// counted is what would be written; OutputSink is the interface the two share.
// Release builds trust the bound and write unchecked; debug, sanitizer and fuzz builds
// (ORVANTIS_CHECKED_OUTPUT) check every write against it and stop the process at the
// write that would pass it, naming the writer.
#pragma once

#include <charconv>
#include <cmath>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <type_traits>

#include "core/error.h"
#include "core/render/number_text.h"

namespace orvantis::render {

// Bytes a writer may touch past its bound: saved texts are copied whole.
inline constexpr std::size_t OUTPUT_SLACK = 64;

// The setting changes the Cursor's layout (a checked Cursor carries the end of the bound
// and the writer's name), so every translation unit linked together must see the same
// one: CMake sets it PUBLIC on orvantis_core for that reason. A test or tool compiled
// against the core without it would break the one-definition rule.
#ifdef ORVANTIS_CHECKED_OUTPUT
inline constexpr bool CHECKED_OUTPUT = true;
#else
inline constexpr bool CHECKED_OUTPUT = false;
#endif

#ifdef ORVANTIS_CHECKED_OUTPUT
// Stops the process at a write that would pass the bound of `writer`'s output, with
// "<writer> writer: output past its size bound" on stderr. Not an exception: the C
// interface turns every exception into a refusal (-99), which a host and the fuzz
// target both take as legitimate, so a thrown overrun would pass unnoticed. Release
// builds have no check to call it from, and no declaration.
[[noreturn]] void output_overrun(const char* writer) noexcept;
#endif

// What a writer may do with its output, on a Cursor and on a Counter alike: the
// members both provide, with the saved-text sizes the writers use. A member that
// writers need on both goes into this list first; the static_asserts after each class
// then fail to build where the class lacks it, instead of the two drifting apart.
// Positions are pointers on a Cursor and counts on a Counter: a writer only passes
// them back and takes their differences as offsets.
template <typename Out>
concept OutputSink = requires(Out& out, const Out& at, std::size_t n, char c, std::string_view text,
                              const ShortText& short_text, const NumberText& number_text, TwoDigits digits,
                              std::uint64_t value, unsigned width, float number) {
    { at.position() - at.position() } -> std::integral;
    { at.ahead(n) } -> std::same_as<Out>;
    out.put(c);
    out.put(text);
    out.put(short_text);
    out.put(number_text);
    out.put(digits);
    out.repeat(at.position(), n);
    out.copy(at.position(), n);
    out.put_decimal(value);
    out.put_decimal(value, width);
    out.template put_fixed<1>(number);
    out.template put_fixed<2>(number);
};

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
    // alias it, which would reload the field for every digit. Not an OutputSink
    // member: the one writer that uses it sizes its output by arithmetic, not a count.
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

static_assert(OutputSink<Cursor>);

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

static_assert(OutputSink<BasicCounter<false>>);
static_assert(OutputSink<BasicCounter<true>>);

using Counter = BasicCounter<false>;

// Bytes write(Counter&) writes.
template <typename Write>
constexpr std::uint64_t counted_size(Write&& write) {
    Counter counter;
    write(counter);
    return counter.position();
}

// A saved text as `Out` puts it: written for a Cursor; for a Counter, which reads only
// its size, counted from the same writing (its bytes stay zero).
template <OutputSink Out, typename Text, typename Write>
Text saved_text_for(Write&& write) {
    if constexpr (std::is_same_v<Out, Cursor>) {
        return saved_text<Text>(write);
    } else {
        Text text{};
        text.size = counted_size(write);
        return text;
    }
}

}  // namespace orvantis::render
