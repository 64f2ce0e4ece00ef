// The module grid, the encoded symbol, the resolved encoding options and the two
// symbol builders that turn an encoder's output into a finished Symbol.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "core/catalogue.h"
#include "core/error.h"

namespace orvantis {

// Dense module grid, 64 modules to a word. Module x of row y is bit (x % 64) of
// words[y * words_per_row + x / 64]; a set bit is dark. Bits past `width` stay 0.
struct BitMatrix {
    std::size_t width = 0;
    std::size_t height = 0;
    std::size_t words_per_row = 0;
    std::vector<std::uint64_t> words;

    BitMatrix() = default;
    // All light, allocated once at its final size. Throws InternalError when the
    // grid could not be addressed.
    BitMatrix(std::size_t width, std::size_t height);

    bool get(std::size_t x, std::size_t y) const { return (words[y * words_per_row + x / 64] >> (x % 64)) & 1u; }
    void set(std::size_t x, std::size_t y) { words[y * words_per_row + x / 64] |= std::uint64_t{1} << (x % 64); }
    void clear(std::size_t x, std::size_t y) { words[y * words_per_row + x / 64] &= ~(std::uint64_t{1} << (x % 64)); }
    void set(std::size_t x, std::size_t y, bool dark) { dark ? set(x, y) : clear(x, y); }
    void flip(std::size_t x, std::size_t y) { words[y * words_per_row + x / 64] ^= std::uint64_t{1} << (x % 64); }

    std::uint64_t* row(std::size_t y) { return words.data() + y * words_per_row; }
    const std::uint64_t* row(std::size_t y) const { return words.data() + y * words_per_row; }

    bool operator==(const BitMatrix&) const = default;
};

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

// One row of modules laid out left to right by a linear encoder, packed as a
// BitMatrix row: module x is bit x % 64 of word x / 64, and bits past width() are
// clear. The word being filled stays in a register-sized field and is stored once,
// when full, so an append is a shift and an or. Rows of up to 1,024 modules (nearly
// every printed symbol) live inside the object; longer ones move to the heap once.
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
    // The packed words. The last, partly filled word is stored here, so the call is
    // cheap but not free (read it once per use), and a row is read by one thread at a time.
    std::span<const std::uint64_t> words() const {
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
    // Mutable because words() stores the partial word, also of a const row.
    mutable std::array<std::uint64_t, INLINE_WORDS> inline_words_;
    std::vector<std::uint64_t> spilled_;  // empty until the row outgrows inline_words_
    std::uint64_t* words_ = inline_words_.data();
    std::size_t capacity_ = INLINE_WORDS;
    std::size_t width_ = 0;
    std::uint64_t partial_ = 0;  // modules width_ - width_ % 64 to width_ - 1
};

// The result of every encoder and the input of every writer.
struct Symbol {
    Symbology symbology = Symbology::Code128;
    SymbologyKind kind = SymbologyKind::Linear;
    BitMatrix modules;
    std::uint32_t quiet_zone = 0;
    std::string human_readable;
    std::string version_label;
    const char* iso15424 = "";
    std::optional<std::string> bar_states;
};

// Resolved options handed to every encoder.
struct EncodeOptions {
    std::optional<std::uint32_t> quiet_zone;
    std::optional<std::uint32_t> bar_height;
    std::optional<std::uint32_t> eci;
    std::uint32_t row_height = 3;
    std::uint32_t dpi = 300;
    std::uint32_t module_px = 4;
    bool bearer_bars = false;
    bool dm_rectangular = false;
    std::uint8_t ecc_level = 2;
};

// One row: module i is dark where byte i is non-zero.
BitMatrix pack_module_row(std::span<const std::uint8_t> modules);
// `bar_rows` copies of a one-row grid (0 read as 1); with bearers, two dark rows above and below.
BitMatrix replicate_bar_row(const BitMatrix& row, std::uint32_t bar_rows, bool bearers);
// An 8-row grid with letter i drawn in column 2i (A ascender, D descender, F/H full, L low, else tracker).
BitMatrix build_four_state_matrix(std::string_view bar_letters);
// Each row repeated `factor` times (0 read as 1).
BitMatrix scale_rows(const BitMatrix& grid, std::uint32_t factor);

// The linear symbol of one row: the row repeated over the bar height, with bearers
// when asked for and always for ITF-14. The module bytes form packs them first.
// Fails with InvalidOption when the bar height makes a grid over the module budget.
Result<Symbol> build_linear_symbol(Symbology symbology, const ModuleRow& row, std::string&& human_readable,
                                   const EncodeOptions& options);
Result<Symbol> build_linear_symbol(Symbology symbology, std::span<const std::uint8_t> modules,
                                   std::string&& human_readable, const EncodeOptions& options);
Symbol build_four_state_symbol(Symbology symbology, std::string bar_letters, std::string human_readable,
                               const EncodeOptions& options);

}  // namespace orvantis
