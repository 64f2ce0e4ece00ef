// The row builder of the linear codes: module patterns taken from a code's tables, and the
// packed row a linear encoder lays them out in before build_linear_symbol repeats it.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <utility>
#include <vector>

namespace orvantis {

// Up to 64 modules in row order, as a linear code's tables are applied: module i is
// bit i of `bits` (the leftmost module in bit 0, as in a BitMatrix row), and the
// bits at `count` and above are clear.
struct ModulePattern {
    std::uint64_t bits = 0;
    std::uint8_t count = 0;
};

// `first` followed by `next`; the two together hold at most 64 modules.
constexpr ModulePattern followed_by(ModulePattern first, ModulePattern next) {
    if (next.count == 0) return first;
    return {first.bits | next.bits << first.count, static_cast<std::uint8_t>(first.count + next.count)};
}

// A pattern printed the way standards print them, the leftmost of `count` modules on
// the highest bit ("0001101" is 0b0001101), turned into row order.
constexpr ModulePattern pattern_from_msb_first(std::uint64_t printed, std::size_t count) {
    ModulePattern p{0, static_cast<std::uint8_t>(count)};
    for (std::size_t i = 0; i < count; ++i) p.bits |= ((printed >> (count - 1 - i)) & 1u) << i;
    return p;
}

// Alternating runs of the given widths, dark first unless `dark_first` is false; a
// width of 0 draws nothing but still switches the colour. The widths add up to 64 at most.
constexpr ModulePattern pattern_from_widths(std::span<const std::uint8_t> widths, bool dark_first = true) {
    ModulePattern p;
    bool dark = dark_first;
    std::size_t x = 0;
    for (std::uint8_t w : widths) {
        for (std::size_t k = 0; k < w; ++k, ++x)
            if (dark) p.bits |= std::uint64_t{1} << x;
        dark = !dark;
    }
    p.count = static_cast<std::uint8_t>(x);
    return p;
}

// Modules taken by alternating runs of the given widths: their sum, for a row whose
// width is worked out before it is drawn.
constexpr std::size_t run_modules(std::span<const std::uint8_t> widths) {
    std::size_t sum = 0;
    for (std::uint8_t w : widths) sum += w;
    return sum;
}

// One row of modules laid out left to right by a linear encoder, packed as a
// BitMatrix row: module x is bit x % 64 of word x / 64, and bits past width() are
// clear. The word being filled stays in a register-sized field and is stored once,
// when full, so an append is a shift and an or. Rows of up to 1,023 modules (nearly
// every printed symbol) live inside the object; longer ones move to the heap once. The
// 16 inline words would hold 1,024, but the append that fills a word also makes room for
// the word after it, which words() stores the partial word in, so that the append needs
// no test of whether any modules are left over.
class ModuleRow {
public:
    ModuleRow() = default;
    ModuleRow(const ModuleRow& other) { *this = other; }
    ModuleRow(ModuleRow&& other) noexcept { *this = std::move(other); }
    ModuleRow& operator=(const ModuleRow& other);
    ModuleRow& operator=(ModuleRow&& other) noexcept;

    void append(ModulePattern pattern) { append_bits(pattern.bits, pattern.count); }
    // `count` modules (at most 64) from `bits`, the first in bit 0; higher bits clear.
    void append_bits(std::uint64_t bits, std::size_t count) {
        const std::size_t offset = width_ % 64;
        partial_ |= bits << offset;
        if (offset + count >= 64) {
            const std::size_t index = width_ / 64;
            // The word after the one stored must exist for words() to put the rest in.
            if (index + 2 > capacity_) grow(index + 2);
            words_[index] = partial_;
            // The modules past bit 63 start the next word (none when offset is 0: the two
            // shifts keep the count below 64).
            partial_ = (bits >> 1) >> (63 - offset);
        }
        width_ += count;
    }
    // `count` modules of one colour.
    void append_run(std::size_t count, bool dark);
    // Alternating runs as pattern_from_widths draws them, of any total length.
    void append_widths(std::span<const std::uint8_t> widths, bool dark_first = true);
    // One module per byte, any non-zero byte dark.
    void append_module_bytes(std::span<const std::uint8_t> modules);

    std::size_t width() const { return width_; }
    // The packed words. The last, partly filled word is stored first, so the call is
    // cheap but not free (read it once per use); it writes, so a row being read is
    // not shared between threads.
    std::span<const std::uint64_t> words() {
        if (width_ % 64 != 0) words_[width_ / 64] = partial_;
        return {words_, (width_ + 63) / 64};
    }

private:
    static constexpr std::size_t INLINE_WORDS = 16;
    // Storage for at least `words` words, the full words kept.
    void grow(std::size_t words);
    // words_ and capacity_ after the storage changed hands.
    void point_at_storage();
    // Takes the full words, the partial word and the width of `other`.
    void copy_words_of(const ModuleRow& other);

    // Words below width_ / 64 are written before they are read; the rest are never read.
    std::array<std::uint64_t, INLINE_WORDS> inline_words_;
    std::vector<std::uint64_t> spilled_;  // empty until the row outgrows inline_words_
    std::uint64_t* words_ = inline_words_.data();
    std::size_t capacity_ = INLINE_WORDS;
    std::size_t width_ = 0;
    std::uint64_t partial_ = 0;  // modules width_ - width_ % 64 to width_ - 1
};

}  // namespace orvantis
