// MaxiCode (ISO/IEC 16023) in Mode 4: Code Sets A and B with latches between them,
// Reed-Solomon over GF(64), the 33-row hexagon grid with its orientation cells, and the
// circular bullseye. The stages are public so each can be tested alone; the family entry
// `encode_maxicode` is in core/families.h.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "core/error.h"
#include "core/symbol.h"

namespace orvantis {

inline constexpr std::size_t MAXICODE_CODEWORDS = 144;
inline constexpr std::size_t MAXICODE_MESSAGE_CAPACITY = 93;  // 9 primary + 84 secondary data codewords
inline constexpr std::uint8_t MAXICODE_MODE = 4;
inline constexpr std::uint8_t MAXICODE_PAD = 33;
inline constexpr int MAXICODE_ROWS = 33;
inline constexpr int MAXICODE_COLUMNS = 30;
inline constexpr std::size_t MAXICODE_WIDTH = 149;  // raster pixels
inline constexpr std::size_t MAXICODE_HEIGHT = 133;
inline constexpr std::uint32_t MAXICODE_QUIET_ZONE = 6;

// One hexagon of the grid: `row` 0..32, `column` 0..29 (0..28 on odd rows).
struct MaxiCodeCell {
    std::uint8_t row;
    std::uint8_t column;
};

// The value of a byte in Code Set A or B (ISO/IEC 16023 Table 2), or nothing.
std::optional<std::uint8_t> lookup_maxicode_set_a_value(std::uint8_t byte);
std::optional<std::uint8_t> lookup_maxicode_set_b_value(std::uint8_t byte);

// The codewords of a payload, starting in Code Set A and latching (63) to the other set
// for a byte the current one lacks. A byte in neither set is an InvalidCharacter at once,
// whatever the length.
Result<std::vector<std::uint8_t>> encode_maxicode_message(std::string_view payload);

// The 144-codeword stream of a payload: the mode and the first nine message codewords with
// their 10 checks, then the other 84 (padded with 33) and the checks of their even and odd
// halves, 20 each, interleaved even first. More than 93 message codewords is DataTooLarge.
Result<std::array<std::uint8_t, MAXICODE_CODEWORDS>> build_maxicode_codewords(std::string_view payload);

// ISO/IEC 16023 module placement, bits most significant first: the six cells of the mode
// codeword (codeword 0), the cells of codewords 1 to 143 (index 6 x (codeword - 1) + bit),
// and the cells that are always dark (orientation marks and the ones round the bullseye).
extern const std::array<MaxiCodeCell, 6> MAXICODE_MODE_CELLS;
extern const std::array<MaxiCodeCell, 858> MAXICODE_BIT_POSITIONS;
extern const std::array<MaxiCodeCell, 23> MAXICODE_FIXED_DARK_CELLS;
// The cell of one bit of one codeword (0 to 143).
MaxiCodeCell maxicode_bit_cell(std::size_t codeword, unsigned bit);

// The hexagon grid, row-major, one byte a cell (1 dark).
using MaxiCodeGrid = std::array<std::uint8_t, MAXICODE_ROWS * MAXICODE_COLUMNS>;
MaxiCodeGrid build_maxicode_grid(std::span<const std::uint8_t, MAXICODE_CODEWORDS> stream);

// Centre pixel of a cell in the 149 x 133 raster.
std::size_t maxicode_centre_x(int row, int column);
std::size_t maxicode_centre_y(int row);

// The grid drawn as hexagons of 19 pixels with the bullseye over them, except over the
// hexagons of codeword cells, which keep their own value.
BitMatrix draw_maxicode_raster(const MaxiCodeGrid& grid);

}  // namespace orvantis
