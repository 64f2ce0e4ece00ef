/*
 * Gives ModuleRow its appends, copies and growth. Every append is cut into append_bits calls of at
 * most 64 modules. Copy and move assignment first take the heap words of the other row, then let
 * copy_words_of copy its inline words and point words_ at the storage that now holds them. grow
 * copies the full inline words to the heap on the first spill, then at least doubles the heap on
 * each later call.
 */
#include "core/module_row.h"

#include <algorithm>

namespace orvantis {

void ModuleRow::append_run(std::size_t count, bool dark) {
    const std::uint64_t all = dark ? ~std::uint64_t{0} : 0;
    for (; count > 64; count -= 64) append_bits(all, 64);
    // A run longer than 64 goes out in 64-module chunks, so 200 modules become 64, 64, 64 and 8. A
    // count of exactly 64 takes the all-ones word because shifting 1 left by 64 is undefined.
    append_bits(count == 64 ? all : all & ((std::uint64_t{1} << count) - 1), count);
}

void ModuleRow::append_widths(std::span<const std::uint8_t> widths, bool dark_first) {
    bool dark = dark_first;
    for (std::uint8_t w : widths) {
        append_run(w, dark);
        dark = !dark;
    }
}

void ModuleRow::append_module_bytes(std::span<const std::uint8_t> modules) {
    for (std::size_t start = 0; start < modules.size(); start += 64) {
        const std::size_t count = std::min<std::size_t>(64, modules.size() - start);
        std::uint64_t bits = 0;
        for (std::size_t i = 0; i < count; ++i) bits |= std::uint64_t{modules[start + i] != 0} << i;
        append_bits(bits, count);
    }
}

void ModuleRow::copy_words_of(const ModuleRow& other) {
    const std::size_t full = other.width_ / 64;
    // Only full words are copied; the partly filled word travels in partial_. With heap storage
    // the vector assignment in operator= has already copied the words, which is why that
    // assignment must come first.
    if (spilled_.empty()) std::copy_n(other.words_, std::min(full, INLINE_WORDS), inline_words_.begin());
    width_ = other.width_;
    partial_ = other.partial_;
    point_at_storage();
}

ModuleRow& ModuleRow::operator=(const ModuleRow& other) {
    if (this == &other) return *this;
    spilled_ = other.spilled_;
    copy_words_of(other);
    return *this;
}

ModuleRow& ModuleRow::operator=(ModuleRow&& other) noexcept {
    if (this == &other) return *this;
    spilled_ = std::move(other.spilled_);
    copy_words_of(other);
    // Emptying the moved-from vector sends it back to its inline words at width 0.
    other.spilled_.clear();
    other.width_ = 0;
    other.partial_ = 0;
    other.point_at_storage();
    return *this;
}

void ModuleRow::point_at_storage() {
    words_ = spilled_.empty() ? inline_words_.data() : spilled_.data();
    capacity_ = spilled_.empty() ? INLINE_WORDS : spilled_.size();
}

void ModuleRow::grow(std::size_t words) {
    // The partial word is left in partial_ and is not copied.
    if (spilled_.empty()) spilled_.assign(inline_words_.begin(), inline_words_.begin() + width_ / 64);
    // For example, a capacity of 16 asked for 17 words becomes 32.
    spilled_.resize(std::max({2 * capacity_, words, INLINE_WORDS}), 0);
    point_at_storage();
}

}  // namespace orvantis
