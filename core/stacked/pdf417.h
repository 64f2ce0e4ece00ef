// The PDF417 family: PDF417 and its compact (truncated) form (ISO/IEC 15438) and
// MicroPDF417 (ISO/IEC 24728). Byte compaction, Reed-Solomon check words over GF(929)
// and rows drawn from the three codeword clusters.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "core/error.h"
#include "core/symbol.h"

namespace orvantis {

// Codeword values run from 0 to 928: arithmetic is modulo this prime.
inline constexpr std::size_t PDF417_CODEWORD_COUNT = 929;

// Control codewords of byte compaction and the ECI that announces UTF-8.
inline constexpr std::uint16_t PDF417_LATCH_BYTE = 901;
inline constexpr std::uint16_t PDF417_LATCH_BYTE_6 = 924;
inline constexpr std::uint16_t PDF417_ECI = 927;
inline constexpr std::uint16_t PDF417_ECI_UTF8 = 26;
inline constexpr std::uint16_t PDF417_PAD = 900;

// Start and stop patterns: module widths, alternating dark and light, dark first.
inline constexpr std::array<std::uint8_t, 8> PDF417_START = {8, 1, 1, 1, 1, 1, 1, 3};
inline constexpr std::array<std::uint8_t, 9> PDF417_STOP = {7, 1, 1, 3, 1, 1, 1, 2, 1};

// By ecc_level 0..4: the error-correction level written in the row indicators, and the
// power of two that gives the number of check words (the level plus one).
inline constexpr std::array<std::uint8_t, 5> PDF417_SECURITY_LEVELS = {2, 1, 2, 4, 5};
inline constexpr std::array<std::uint8_t, 5> PDF417_EC_EXPONENTS = {3, 2, 3, 5, 6};

// The codeword patterns of clusters 0, 3 and 6 (ISO/IEC 15438, annex tables), indexed by
// codeword value. A pattern is 17 modules: one dark module, the 15 stored here (most
// significant bit first, 1 dark), one light module.
extern const std::array<std::array<std::uint16_t, PDF417_CODEWORD_COUNT>, 3> PDF417_CLUSTERS;

// MicroPDF417 row address patterns (ISO/IEC 24728): two cycles of 52 ten-module patterns,
// most significant bit the first module, 1 dark. The side cycle serves the left and right
// columns, the centre cycle the column between the data columns of 3- and 4-column symbols.
inline constexpr std::size_t MICROPDF417_RAP_CYCLE = 52;
inline constexpr std::array<std::uint16_t, MICROPDF417_RAP_CYCLE> MICROPDF417_SIDE_RAPS = {
    802, 930, 946, 818, 882, 890, 826, 954, 922, 986, 970, 906, 778, 794, 786, 914, 978, 982,
    980, 916, 948, 932, 934, 942, 940, 936, 808, 812, 814, 806, 822, 950, 918, 790, 788, 820,
    884, 868, 870, 878, 876, 872, 840, 856, 860, 862, 846, 844, 836, 838, 834, 866,
};
inline constexpr std::array<std::uint16_t, MICROPDF417_RAP_CYCLE> MICROPDF417_CENTRE_RAPS = {
    718, 590, 622, 558, 550, 566, 534, 530, 538, 570, 562, 546, 610, 626, 634, 762, 754, 758,
    630, 628, 612, 614, 582, 578, 706, 738, 742, 740, 748, 620, 556, 552, 616, 744, 712, 716,
    708, 710, 646, 654, 652, 668, 664, 696, 688, 656, 720, 592, 600, 604, 732, 734,
};

inline constexpr std::size_t MICROPDF417_MAX_ROWS = 44;

// One MicroPDF417 size. The RAP lists hold one pattern per row (the first `rows` entries
// are used); `centre_raps` is unused below 3 columns. `first_cluster` 0, 1, 2 names
// clusters 0, 3, 6 for the top row; each row below takes the next cluster.
struct MicroPdf417Variant {
    std::array<std::uint16_t, MICROPDF417_MAX_ROWS> left_raps;
    std::array<std::uint16_t, MICROPDF417_MAX_ROWS> centre_raps;
    std::array<std::uint16_t, MICROPDF417_MAX_ROWS> right_raps;
    std::uint8_t columns;
    std::uint8_t rows;
    std::uint8_t ec_codewords;
    std::uint8_t first_cluster;

    constexpr std::size_t capacity() const { return std::size_t{columns} * rows - ec_codewords; }
};

namespace detail {
// A variant from its size and the positions in the RAP cycles of its top row
// (a negative centre start: no centre column).
constexpr MicroPdf417Variant micro_pdf417_variant(int columns, int rows, int ec_codewords, int first_cluster,
                                                  int left_start, int centre_start, int right_start) {
    MicroPdf417Variant v{};
    v.columns = static_cast<std::uint8_t>(columns);
    v.rows = static_cast<std::uint8_t>(rows);
    v.ec_codewords = static_cast<std::uint8_t>(ec_codewords);
    v.first_cluster = static_cast<std::uint8_t>(first_cluster);
    for (int r = 0; r < rows; ++r) {
        v.left_raps[r] = MICROPDF417_SIDE_RAPS[(left_start + r) % MICROPDF417_RAP_CYCLE];
        v.right_raps[r] = MICROPDF417_SIDE_RAPS[(right_start + r) % MICROPDF417_RAP_CYCLE];
        if (centre_start >= 0) v.centre_raps[r] = MICROPDF417_CENTRE_RAPS[(centre_start + r) % MICROPDF417_RAP_CYCLE];
    }
    return v;
}
}  // namespace detail

// The sizes offered, in ascending data capacity: the first that holds the data is used.
// clang-format off
inline constexpr std::array<MicroPdf417Variant, 25> MICROPDF417_VARIANTS = {{
    //                          cols rows ec cluster left centre right
    detail::micro_pdf417_variant(1, 11, 7, 0, 0, -1, 8),
    detail::micro_pdf417_variant(3, 6, 12, 0, 0, 0, 0),
    detail::micro_pdf417_variant(1, 14, 7, 1, 7, -1, 7),
    detail::micro_pdf417_variant(2, 8, 8, 0, 0, -1, 0),
    detail::micro_pdf417_variant(1, 17, 7, 2, 35, -1, 35),
    detail::micro_pdf417_variant(4, 6, 12, 0, 0, 0, 0),
    detail::micro_pdf417_variant(2, 11, 9, 0, 0, -1, 8),
    detail::micro_pdf417_variant(3, 10, 16, 2, 14, 14, 14),
    detail::micro_pdf417_variant(1, 24, 8, 2, 8, -1, 16),
    detail::micro_pdf417_variant(2, 14, 9, 1, 7, -1, 7),
    detail::micro_pdf417_variant(2, 17, 10, 2, 35, -1, 35),
    detail::micro_pdf417_variant(2, 20, 11, 0, 18, -1, 18),
    detail::micro_pdf417_variant(2, 23, 13, 2, 8, -1, 16),
    detail::micro_pdf417_variant(3, 20, 26, 0, 0, 16, 32),
    detail::micro_pdf417_variant(2, 26, 15, 2, 26, -1, 34),
    detail::micro_pdf417_variant(4, 15, 21, 0, 36, 36, 36),
    detail::micro_pdf417_variant(3, 26, 32, 0, 0, 8, 16),
    detail::micro_pdf417_variant(4, 20, 26, 0, 0, 16, 32),
    detail::micro_pdf417_variant(3, 32, 38, 2, 20, 28, 36),
    detail::micro_pdf417_variant(3, 38, 44, 2, 14, 30, 46),
    detail::micro_pdf417_variant(4, 26, 32, 0, 0, 8, 16),
    detail::micro_pdf417_variant(3, 44, 50, 0, 0, 24, 48),
    detail::micro_pdf417_variant(4, 32, 38, 2, 20, 28, 36),
    detail::micro_pdf417_variant(4, 38, 44, 2, 14, 30, 46),
    detail::micro_pdf417_variant(4, 44, 50, 0, 0, 24, 48),
}};
// clang-format on

// Byte compaction (ISO/IEC 15438, 5.4.3): the UTF-8 ECI when any byte is 0x80 or more,
// latch 924 (length a non-zero multiple of 6) or 901, five base-900 codewords per whole
// group of 6 bytes, then one codeword per remaining byte.
std::vector<std::uint16_t> encode_pdf417_byte_compaction(std::string_view bytes);

}  // namespace orvantis
