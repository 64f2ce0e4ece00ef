// MaxiCode (ISO/IEC 16023), modes 2 to 6: code sets A to E with latches, shifts and the
// numeric shift; the structured carrier message of modes 2 and 3; Reed-Solomon over GF(64);
// the 33-row hexagon grid with its orientation cells; the circular bullseye.
// The stages are public so each can be tested alone; the family entry is in core/families.h.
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
inline constexpr int MAXICODE_ROWS = 33;
inline constexpr int MAXICODE_COLUMNS = 30;
inline constexpr std::size_t MAXICODE_WIDTH = 149;   // raster pixels
inline constexpr std::size_t MAXICODE_HEIGHT = 133;
inline constexpr std::uint32_t MAXICODE_QUIET_ZONE = 6;

// One hexagon of the grid: `row` 0..32, `column` 0..29 (0..28 on odd rows).
struct MaxiCodeCell {
    std::uint8_t row;
    std::uint8_t column;
};

// The five code sets of ISO/IEC 16023 Table 2.
enum class MaxiCodeSet : std::uint8_t { A, B, C, D, E };

// The value of a byte in one code set, or nothing when the set lacks it.
std::optional<std::uint8_t> lookup_maxicode_value(MaxiCodeSet set, std::uint8_t byte);
std::optional<std::uint8_t> lookup_maxicode_set_a_value(std::uint8_t byte);
std::optional<std::uint8_t> lookup_maxicode_set_b_value(std::uint8_t byte);

// The codewords of a message, starting in Code Set A: A and B by latching, C, D and E by
// single shift or lock-in for a long enough run, nine digits or more by numeric shift.
// A message left locked in C, D or E latches back to A when pads follow (`codewords`
// shorter than `capacity`), since the pad value 33 is a character there.
std::vector<std::uint8_t> encode_maxicode_message(std::string_view data, std::size_t capacity);

// The structured carrier message of modes 2 and 3: an optional "[)>" RS "01" GS yy header,
// then postal code GS country GS service class GS, then the rest of the message.
struct MaxiCodeCarrier {
    std::string_view postcode;
    std::uint16_t country = 0;
    std::uint16_t service_class = 0;
    std::size_t postcode_index = 0;  // byte index of the postal code in the payload
    std::size_t rest_index = 0;      // byte index of the rest of the message
    std::size_t header_length = 0;   // 9 with the header, else 0
};
// Splits a payload of that shape, or nothing.
std::optional<MaxiCodeCarrier> split_maxicode_carrier(std::string_view payload);

// The 10 primary codewords of a structured carrier message: the 60 bits mode, postal code
// (mode 2: 30-bit number and 6-bit length; mode 3: six Code Set A characters), country
// and service class, packed from the least significant bit of codeword 0 upwards.
std::array<std::uint8_t, 10> build_maxicode_carrier_primary(unsigned mode, std::string_view postcode,
                                                             std::uint16_t country, std::uint16_t service_class);

// The 144-codeword stream: the 10 primary codewords and their 10 checks, the secondary
// codewords (84 for standard, 68 for enhanced error correction) and the checks of its
// even and odd halves (20 or 28 each), interleaved even first.
std::array<std::uint8_t, MAXICODE_CODEWORDS> build_maxicode_stream(std::span<const std::uint8_t, 10> primary,
                                                                    std::span<const std::uint8_t> secondary);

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

// The whole codeword stream of a payload in a mode (2 to 6).
Result<std::array<std::uint8_t, MAXICODE_CODEWORDS>> build_maxicode_codewords(std::string_view payload, unsigned mode);

// The encoder with the mode given (2 to 6). encode_maxicode picks the mode itself: 2 for a
// structured carrier message with a numeric postal code, 3 for one with six characters,
// else 5 when `ecc_level` is 3 or 4, else 4.
Result<Symbol> encode_maxicode_mode(std::string_view payload, unsigned mode, const EncodeOptions& options);

}  // namespace orvantis
