// Data Matrix ECC 200 (ISO/IEC 16022): ASCII encodation, size choice, padding,
// Reed-Solomon blocks, the Annex F placement and the finder/clock frame.
// The stages are public so each can be tested alone; the family entry is in core/families.h.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/error.h"
#include "core/symbol.h"

namespace orvantis {

// One ECC 200 symbol size. The mapping matrix is every data region joined, tracks left out.
struct DataMatrixSize {
    std::uint16_t rows;
    std::uint16_t columns;
    std::uint16_t mapping_rows;
    std::uint16_t mapping_columns;
    std::uint16_t region_rows;
    std::uint16_t region_columns;
    std::uint16_t data_codewords;
    std::uint16_t ec_codewords;  // all blocks together
    std::uint16_t blocks;
};

// ISO/IEC 16022 Table 7: 24 square sizes by growing size, then 6 rectangles. Row order is search order.
inline constexpr std::array<DataMatrixSize, 30> DATAMATRIX_SIZES{{
    {10, 10, 8, 8, 8, 8, 3, 5, 1},
    {12, 12, 10, 10, 10, 10, 5, 7, 1},
    {14, 14, 12, 12, 12, 12, 8, 10, 1},
    {16, 16, 14, 14, 14, 14, 12, 12, 1},
    {18, 18, 16, 16, 16, 16, 18, 14, 1},
    {20, 20, 18, 18, 18, 18, 22, 18, 1},
    {22, 22, 20, 20, 20, 20, 30, 20, 1},
    {24, 24, 22, 22, 22, 22, 36, 24, 1},
    {26, 26, 24, 24, 24, 24, 44, 28, 1},
    {32, 32, 28, 28, 14, 14, 62, 36, 1},
    {36, 36, 32, 32, 16, 16, 86, 42, 1},
    {40, 40, 36, 36, 18, 18, 114, 48, 1},
    {44, 44, 40, 40, 20, 20, 144, 56, 1},
    {48, 48, 44, 44, 22, 22, 174, 68, 1},
    {52, 52, 48, 48, 24, 24, 204, 84, 2},
    {64, 64, 56, 56, 14, 14, 280, 112, 2},
    {72, 72, 64, 64, 16, 16, 368, 144, 4},
    {80, 80, 72, 72, 18, 18, 456, 192, 4},
    {88, 88, 80, 80, 20, 20, 576, 224, 4},
    {96, 96, 88, 88, 22, 22, 696, 272, 4},
    {104, 104, 96, 96, 24, 24, 816, 336, 6},
    {120, 120, 108, 108, 18, 18, 1050, 408, 6},
    {132, 132, 120, 120, 20, 20, 1304, 496, 8},
    {144, 144, 132, 132, 22, 22, 1558, 620, 10},
    {8, 18, 6, 16, 6, 16, 5, 7, 1},
    {8, 32, 6, 28, 6, 14, 10, 11, 1},
    {12, 26, 10, 24, 10, 24, 16, 14, 1},
    {12, 36, 10, 32, 10, 16, 22, 18, 1},
    {16, 36, 14, 32, 14, 16, 32, 24, 1},
    {16, 48, 14, 44, 14, 22, 49, 28, 1},
}};
inline constexpr std::size_t DATAMATRIX_SQUARE_SIZES = 24;
inline constexpr std::size_t DATAMATRIX_MAX_DATA_CODEWORDS = 1558;

// The working grid of the placement, row-major, one byte a cell.
struct DataMatrixMapping {
    static constexpr std::uint8_t LIGHT = 0;
    static constexpr std::uint8_t DARK = 1;
    static constexpr std::uint8_t UNSET = 2;

    int rows = 0;
    int columns = 0;
    std::vector<std::uint8_t> cells;

    DataMatrixMapping(int row_count, int column_count)
        : rows(row_count), columns(column_count), cells(static_cast<std::size_t>(row_count) * column_count, UNSET) {}
    std::uint8_t& at(int row, int column) { return cells[static_cast<std::size_t>(row) * columns + column]; }
    std::uint8_t at(int row, int column) const { return cells[static_cast<std::size_t>(row) * columns + column]; }
};

// ASCII encodation: digit pairs 130+value, other bytes below 128 byte+1, bytes of 128
// and more upper shift 235 then byte-127. In GS1 mode a leading FNC1 (232), and GS as FNC1.
std::vector<std::uint8_t> encode_datamatrix_ascii(std::string_view data, bool gs1_mode);

// Index into DATAMATRIX_SIZES of the first size holding `codewords`; rectangles first when
// asked, falling back to squares. Nothing when even 144x144 is too small.
std::optional<std::size_t> choose_datamatrix_size(std::size_t codewords, bool rectangular);

// Pads the data codewords to the size's capacity, then appends the check codewords of
// every block, interleaved: the whole codeword stream in placement order.
std::vector<std::uint8_t> build_datamatrix_codeword_stream(std::vector<std::uint8_t> codewords,
                                                           const DataMatrixSize& size);

// The 8 bits of one codeword in the standard shape anchored at (row, column), wrapping at the edges.
void place_datamatrix_codeword(DataMatrixMapping& mapping, int row, int column, std::uint8_t codeword);

// Annex F placement of the whole stream, with the fixed corner pattern where it is left unfilled.
DataMatrixMapping place_datamatrix_stream(std::span<const std::uint8_t> stream, const DataMatrixSize& size);

// The mapping matrix cut into its data regions, each framed by finder and clock tracks.
BitMatrix draw_datamatrix_grid(const DataMatrixMapping& mapping, const DataMatrixSize& size);

// The encoder behind the three family ids: `human_readable` is taken over by the symbol.
Result<Symbol> encode_datamatrix_ecc200(Symbology id, std::string_view data, bool gs1_mode, std::string human_readable,
                                        const EncodeOptions& options);

}  // namespace orvantis
