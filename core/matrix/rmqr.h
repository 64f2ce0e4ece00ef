// Rectangular Micro QR (ISO/IEC 23941): byte mode at level M or H, 14 sizes, Reed-Solomon
// blocks, the finder/sub-finder/corner/timing/alignment frame, two format copies and mask 4.
// The stages are public so each can be tested alone; the entry `encode_rmqr` is in core/families.h.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "core/symbol.h"

namespace orvantis {

// One rMQR size. Check codewords are those of all blocks together.
struct RmqrSize {
    const char* name;
    std::span<const std::uint16_t> alignment_columns;  // column centres of the alignment patterns
    std::uint16_t height;
    std::uint16_t width;
    std::uint16_t total_codewords;
    std::uint16_t m_data_codewords;
    std::uint16_t m_ec_codewords;
    std::uint16_t m_blocks;
    std::uint16_t h_data_codewords;
    std::uint16_t h_ec_codewords;
    std::uint16_t h_blocks;
    std::uint16_t count_bits;         // byte-mode character count width
    std::uint16_t version_indicator;  // the 5-bit size number of the format information

    constexpr std::uint16_t data_codewords(bool level_h) const { return level_h ? h_data_codewords : m_data_codewords; }
    constexpr std::uint16_t ec_codewords(bool level_h) const { return level_h ? h_ec_codewords : m_ec_codewords; }
    constexpr std::uint16_t blocks(bool level_h) const { return level_h ? h_blocks : m_blocks; }
};

inline constexpr std::array<std::uint16_t, 0> RMQR_ALIGN_27{};
inline constexpr std::array<std::uint16_t, 1> RMQR_ALIGN_43{21};
inline constexpr std::array<std::uint16_t, 2> RMQR_ALIGN_59{19, 39};
inline constexpr std::array<std::uint16_t, 2> RMQR_ALIGN_77{25, 51};
inline constexpr std::array<std::uint16_t, 3> RMQR_ALIGN_99{23, 49, 75};
inline constexpr std::array<std::uint16_t, 4> RMQR_ALIGN_139{27, 55, 83, 111};

// The sizes this encoder offers, in search order (growing capacity at level M).
// ISO/IEC 23941 Table 8: R9x43 at H has 7 data and 14 check codewords, as R7x59 has;
// readers take nothing else (the size is never chosen, but its stages stay callable).
inline constexpr std::array<RmqrSize, 14> RMQR_SIZES{{
    {"R7x43", RMQR_ALIGN_43, 7, 43, 13, 6, 7, 1, 3, 10, 1, 3, 0},
    {"R11x27", RMQR_ALIGN_27, 11, 27, 15, 7, 8, 1, 5, 10, 1, 3, 10},
    {"R7x59", RMQR_ALIGN_59, 7, 59, 21, 12, 9, 1, 7, 14, 1, 4, 1},
    {"R9x43", RMQR_ALIGN_43, 9, 43, 21, 12, 9, 1, 7, 14, 1, 4, 5},
    {"R11x43", RMQR_ALIGN_43, 11, 43, 31, 19, 12, 1, 11, 20, 1, 5, 11},
    {"R9x59", RMQR_ALIGN_59, 9, 59, 33, 21, 12, 1, 11, 22, 1, 5, 6},
    {"R11x59", RMQR_ALIGN_59, 11, 59, 47, 31, 16, 1, 15, 32, 2, 5, 12},
    {"R13x59", RMQR_ALIGN_59, 13, 59, 60, 38, 22, 1, 20, 40, 2, 6, 18},
    {"R11x77", RMQR_ALIGN_77, 11, 77, 67, 43, 24, 1, 23, 44, 2, 6, 13},
    {"R13x77", RMQR_ALIGN_77, 13, 77, 85, 53, 32, 2, 29, 56, 2, 6, 19},
    {"R15x77", RMQR_ALIGN_77, 15, 77, 103, 67, 36, 2, 31, 72, 3, 7, 24},
    {"R15x99", RMQR_ALIGN_99, 15, 99, 136, 88, 48, 2, 48, 88, 4, 7, 25},
    {"R17x99", RMQR_ALIGN_99, 17, 99, 160, 100, 60, 3, 56, 104, 4, 7, 30},
    {"R17x139", RMQR_ALIGN_139, 17, 139, 232, 152, 80, 4, 76, 156, 6, 8, 31},
}};

// The bytes the largest size holds, by level.
inline constexpr std::size_t RMQR_MAX_BYTES_M = 150;
inline constexpr std::size_t RMQR_MAX_BYTES_H = 74;

// Index into RMQR_SIZES of the first size holding `bytes` payload bytes in byte mode.
std::optional<std::size_t> choose_rmqr_size(std::size_t bytes, bool level_h);

// Mode 011, the count, the bytes, terminator, bit padding and pads 236/17: the data codewords.
std::vector<std::uint8_t> build_rmqr_data_codewords(std::string_view payload, const RmqrSize& size, bool level_h);

// The data codewords cut into blocks (shorter first), each given its check codewords, and
// interleaved: the whole codeword sequence in placement order.
std::vector<std::uint8_t> build_rmqr_codeword_stream(std::span<const std::uint8_t> data, const RmqrSize& size,
                                                     bool level_h);

// The 18-bit format word before masking: six data bits (level bit, version indicator)
// followed by their BCH(18,6) remainder.
std::uint32_t rmqr_format_word(bool level_h, std::uint16_t version_indicator);

// Every function pattern and both format copies, drawn into `modules` and marked in
// `function_modules` (both grids width x height, all light on entry).
void draw_rmqr_function_patterns(BitMatrix& modules, BitMatrix& function_modules, const RmqrSize& size, bool level_h);

// The codeword sequence in the two-column zigzag from the right, under the fixed data mask.
void place_rmqr_codewords(BitMatrix& modules, const BitMatrix& function_modules, std::span<const std::uint8_t> stream);

}  // namespace orvantis
