// DotCode (AIM ISS DotCode): code sets A, B, C and binary mode, the grid size, padding,
// Reed-Solomon over GF(113) in interleaved blocks, the 9-bit dot patterns, placement on the
// checkerboard of dot positions and the mask score. The stages are public so each can be
// tested alone; the family entry `encode_dotcode` is in core/families.h.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace orvantis {

// The 9-bit dot pattern of every codeword value, bit 8 first; each has exactly five dots.
inline constexpr std::array<std::uint16_t, 113> DOTCODE_PATTERNS{
    0x155, 0x0AB, 0x0AD, 0x0B5, 0x0D5, 0x156, 0x15A, 0x16A, 0x1AA, 0x0AE, 0x0B6, 0x0BA, 0x0D6, 0x0DA, 0x0EA,
    0x12B, 0x12D, 0x135, 0x14B, 0x14D, 0x153, 0x159, 0x165, 0x169, 0x195, 0x1A5, 0x1A9, 0x057, 0x05B, 0x05D,
    0x06B, 0x06D, 0x075, 0x097, 0x09B, 0x09D, 0x0A7, 0x0B3, 0x0B9, 0x0CB, 0x0CD, 0x0D3, 0x0D9, 0x0E5, 0x0E9,
    0x12E, 0x136, 0x13A, 0x14E, 0x15C, 0x166, 0x16C, 0x172, 0x174, 0x196, 0x19A, 0x1A6, 0x1AC, 0x1B2, 0x1B4,
    0x1CA, 0x1D2, 0x1D4, 0x05E, 0x06E, 0x076, 0x07A, 0x09E, 0x0BC, 0x0CE, 0x0DC, 0x0E6, 0x0EC, 0x0F2, 0x0F4,
    0x117, 0x11B, 0x11D, 0x127, 0x133, 0x139, 0x147, 0x163, 0x171, 0x18B, 0x18D, 0x193, 0x199, 0x1A3, 0x1B1,
    0x1C5, 0x1C9, 0x1D1, 0x02F, 0x037, 0x03B, 0x03D, 0x04F, 0x067, 0x073, 0x079, 0x08F, 0x0C7, 0x0E3, 0x0F1,
    0x11E, 0x13C, 0x178, 0x18E, 0x19C, 0x1B8, 0x1C6, 0x1CC,
};

// Data-mask weights of masks 0 to 3; masks 4 to 7 use the weight of mask - 4.
inline constexpr std::array<std::uint8_t, 4> DOTCODE_MASK_WEIGHTS{0, 3, 7, 17};

inline constexpr std::size_t DOTCODE_MAX_SIDE = 200;

// The data codewords (values 0 to 112) and whether the encodation ended in binary mode,
// which decides the first pad codeword.
struct DotCodeCodewords {
    std::vector<std::uint8_t> values;
    bool ends_in_binary = false;
};

// The set-B run at `start`: the bytes it covers and the characters it holds (CR LF is one).
struct DotCodeShiftRun {
    std::size_t bytes = 0;
    std::size_t characters = 0;
};

// W columns by H rows, W + H odd.
struct DotCodeGridSize {
    std::size_t width = 0;
    std::size_t height = 0;
};

DotCodeShiftRun count_dotcode_shift_run(std::string_view payload, std::size_t start);

// Code sets A, B, C and binary mode, with the message-envelope headers.
DotCodeCodewords encode_dotcode_codewords(std::string_view payload);

// The smallest grid of the standard's area rule for `data_codewords`; a side may exceed 200.
DotCodeGridSize choose_dotcode_size(std::size_t data_codewords);

// Appends the pad codewords that fit in the grid's spare dots; returns the check count nc.
std::size_t pad_dotcode_codewords(std::vector<std::uint8_t>& data, bool ends_in_binary, DotCodeGridSize size);

// Fills `out` with nd + nc + 1 values: the mask number, the masked data codewords and the
// interleaved GF(113) check codewords.
void apply_dotcode_mask_and_rs(unsigned mask, std::span<const std::uint8_t> data, std::size_t check_count,
                               std::vector<std::uint8_t>& out);

// The two low bits of the mask number, nine bits for every later value, then 1 bits up to
// `dot_count`. One byte a bit, 0 or 1.
void build_dotcode_bitstream(std::span<const std::uint8_t> values, std::size_t dot_count,
                             std::vector<std::uint8_t>& bits);

// Clears `dots` (height rows of width bytes) and writes the bits onto the dot positions,
// the reserved corner positions last.
void place_dotcode_bits(std::span<const std::uint8_t> bits, std::size_t width, std::size_t height,
                        std::vector<std::uint8_t>& dots);

// Sets the six reserved corner positions of the grid's parity to 1.
void set_dotcode_corner_dots(std::size_t width, std::size_t height, std::span<std::uint8_t> dots);

// Edge value minus empty-line penalty minus the square of the lonely positions; saturating.
std::int64_t score_dotcode_mask(std::span<const std::uint8_t> dots, std::size_t height, std::size_t width);

}  // namespace orvantis
