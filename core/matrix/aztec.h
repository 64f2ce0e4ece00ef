// Aztec Code and Aztec Runes (ISO/IEC 24778): the bit stream (Upper mode and
// Binary Shift), bit stuffing, the layer choice, Reed-Solomon over GF(2^6..2^12),
// the mode message over GF(16) and the placement around the bullseye.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/error.h"
#include "core/symbol.h"

namespace orvantis {

// Percent of the data bits added as error correction, indexed by `ecc_level`
// (level 0 behaves as level 2).
inline constexpr std::array<std::uint8_t, 5> AZTEC_EC_PERCENT = {23, 11, 23, 36, 50};

// Longest Binary Shift run; longer stretches start a new run.
inline constexpr std::size_t AZTEC_MAX_BINARY_RUN = 2047;

// The limit reported by DataTooLarge, in bytes, whatever the level and the data.
inline constexpr std::size_t AZTEC_REPORTED_MAX_BYTES = 1900;

// One symbol size: compact (1..4 layers) or full range (1..32 layers).
struct AztecConfiguration {
    bool compact;
    std::uint8_t layers;
    std::uint8_t word_size;        // bits per word: 6, 8, 10 or 12
    std::uint16_t capacity_bits;   // bits in all the data layers together
    std::uint16_t base_size;       // side without the reference grid lines
    std::uint16_t size;            // side in modules
    std::uint16_t max_data_words;  // what the mode message can count: 64 or 2048
};

namespace detail {

constexpr AztecConfiguration make_aztec_configuration(bool compact, unsigned layers) {
    AztecConfiguration c{};
    c.compact = compact;
    c.layers = static_cast<std::uint8_t>(layers);
    if (compact) {
        c.capacity_bits = static_cast<std::uint16_t>(layers * (88 + 16 * layers));
        c.base_size = static_cast<std::uint16_t>(4 * layers + 11);
        c.size = c.base_size;
        c.word_size = layers <= 2 ? 6 : 8;
        c.max_data_words = 64;
    } else {
        c.capacity_bits = static_cast<std::uint16_t>(layers * (112 + 16 * layers));
        c.base_size = static_cast<std::uint16_t>(4 * layers + 14);
        // One reference grid line through the centre and a pair every 16 modules out.
        c.size = static_cast<std::uint16_t>(c.base_size + 1 + 2 * ((c.base_size / 2 - 1) / 15));
        c.word_size = layers <= 2 ? 6 : layers <= 8 ? 8 : layers <= 22 ? 10 : 12;
        c.max_data_words = 2048;
    }
    return c;
}

constexpr std::array<AztecConfiguration, 36> make_aztec_configurations() {
    std::array<AztecConfiguration, 36> table{};
    for (unsigned l = 1; l <= 4; ++l) table[l - 1] = make_aztec_configuration(true, l);
    for (unsigned l = 1; l <= 32; ++l) table[3 + l] = make_aztec_configuration(false, l);
    return table;
}

}  // namespace detail

// Tried in this order; the first that holds the data wins.
inline constexpr std::array<AztecConfiguration, 36> AZTEC_CONFIGURATIONS = detail::make_aztec_configurations();

// The largest capacity of all: 32 full layers.
inline constexpr std::size_t AZTEC_MAX_CAPACITY_BITS = 19968;

// A bit stream packed 64 bits to a word, most significant bit first.
struct AztecBits {
    std::vector<std::uint64_t> words;
    std::size_t bit_count = 0;

    // Appends the low `bits` bits of `value` (at most 32), most significant first.
    void append(std::uint32_t value, unsigned bits);
    bool get(std::size_t i) const { return (words[i >> 6] >> (63 - (i & 63))) & 1u; }
};

// The Upper-mode / Binary-Shift bit stream of `data`. Stops early, returning
// a stream longer than AZTEC_MAX_CAPACITY_BITS, once no symbol could hold it.
AztecBits build_aztec_bit_stream(std::string_view data);

// The stream cut into words of `word_size` bits with the stuffing of ISO/IEC
// 24778: no word is all zeros or all ones; the last word is padded with ones.
std::vector<std::uint16_t> stuff_aztec_words(const AztecBits& stream, unsigned word_size);

// Aztec Code symbol of `data`, which must be non-empty.
Result<Symbol> encode_aztec_code(Symbology id, std::string_view data, std::string human_readable,
                                 const EncodeOptions& options);

// Aztec Rune of the payload: a decimal 0..255, blanks around it and a leading '+' allowed.
Result<Symbol> encode_aztec_rune(std::string_view payload, const EncodeOptions& options);

// Bullseye rings (dark at even distances up to 2 * (half_size / 2)) and the
// orientation marks at the corners of the mode message ring; `half_size` 5 or 7.
void draw_aztec_bullseye(BitMatrix& matrix, std::size_t centre, std::size_t half_size);

// The 28 (compact) or 40 (full) mode message bits, one per element, clockwise
// from the top-left around the bullseye of a `size`-module matrix.
void place_aztec_mode_message(BitMatrix& matrix, bool compact, std::size_t size, std::span<const std::uint8_t> bits);

}  // namespace orvantis
