// QR Code Model 2 (ISO/IEC 18004), versions 1 to 40, and the pieces that Micro QR
// shares with it: the modes and their data-bit writers, the Reed-Solomon block encoders
// (rMQR's too) and the BCH remainder of the format information. Micro QR draws its own
// finder, timing and format areas.
#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/error.h"
#include "core/math/reed_solomon.h"
#include "core/symbol.h"

namespace orvantis {

// ISO/IEC 18004, 7.4.4: the 45 characters of alphanumeric mode, in value order.
inline constexpr std::string_view QR_ALNUM_CHARSET = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ $%*+-./:";

// Values of the bytes 32 to 90 (index byte - 32); bytes outside the set hold 0xFF.
extern const std::array<std::uint8_t, 59> QR_ALNUM_VALUES;

// ISO/IEC 18004, table 9: EC codewords per block and number of blocks, by level index
// (0 L, 1 M, 2 Q, 3 H) and version - 1.
extern const std::array<std::array<std::uint8_t, 40>, 4> QR_EC_CODEWORDS_PER_BLOCK;
extern const std::array<std::array<std::uint8_t, 40>, 4> QR_NUM_EC_BLOCKS;

// The encoders of every check count per block up to 30, the largest that QR Code, Micro QR
// and rMQR use, over GF256_11D with first root 0, built by the compiler; each code asserts
// that its counts are here.
using QrBlockEncoders = RsBlockEncodersUpTo<30>;
extern const QrBlockEncoders QR_BLOCK_ENCODERS;

// The two error-correction bits of the format information for L, M, Q, H.
inline constexpr std::array<std::uint32_t, 4> QR_FORMAT_EC_BITS = {1, 0, 3, 2};

enum class QrMode : std::uint8_t { Numeric, Alphanumeric, Byte };

bool is_qr_alnum(std::uint8_t byte);
// The one mode that holds every byte: numeric, else alphanumeric, else byte.
QrMode choose_qr_mode(std::string_view data);
// Bits of the data field alone (no header, no count) for `count` characters.
std::size_t qr_data_bit_length(QrMode mode, std::size_t count);

// Bits appended most significant first, packed into bytes as they fill.
class QrBitWriter {
public:
    explicit QrBitWriter(std::size_t capacity_bytes) { bytes_.reserve(capacity_bytes); }
    // Appends the low `count` bits of `value` (count at most 24).
    void append(std::uint32_t value, unsigned count);
    std::size_t bit_count() const { return bytes_.size() * 8 + pending_bits_; }
    // Terminator of up to `max_terminator` zero bits within `capacity_bytes`, zero bits to
    // the byte boundary, then the pad bytes 236, 17, ... up to `capacity_bytes`.
    std::vector<std::uint8_t> finish(std::size_t capacity_bytes, unsigned max_terminator);

private:
    std::vector<std::uint8_t> bytes_;
    std::uint64_t pending_ = 0;
    unsigned pending_bits_ = 0;
};

// The data field of QR Code and Micro QR: digit triples in 10 bits, alphanumeric pairs in
// 11 bits, bytes in 8 bits, with the shorter final groups.
void append_qr_data_bits(QrBitWriter& out, QrMode mode, std::string_view data);

// Remainder of `value` divided by `generator` over GF(2): the BCH check bits.
constexpr std::uint32_t gf2_remainder(std::uint32_t value, std::uint32_t generator) {
    const int degree = std::bit_width(generator) - 1;
    for (int b = std::bit_width(value) - 1; b >= degree; --b)
        if ((value >> b) & 1u) value ^= generator << (b - degree);
    return value;
}

// Level index 0 L, 1 M, 2 Q, 3 H from the option: 1 L, 3 Q, 4 H, anything else M.
unsigned qr_level_from_option(std::uint8_t ecc_level);
// Codewords of a version (T) and its data codewords at a level (D).
std::size_t qr_total_codewords(unsigned version);
std::size_t qr_data_codewords(unsigned version, unsigned level);

// The symbol and the map of its function modules, both size x size.
struct QrGrid {
    BitMatrix modules;
    BitMatrix function_modules;
};

// A 7x7 finder with its light separator ring, centred on (x, y), clipped to the grid.
void draw_qr_finder(QrGrid& g, int x, int y);
// The 15-bit format word of a level index and mask, and the 18-bit version word.
std::uint32_t qr_format_word(unsigned level, unsigned mask);
std::uint32_t qr_version_word(unsigned version);

// One segment of `data` (numeric, alphanumeric or byte mode) with optional FNC1 and
// ECI headers, at the smallest version that holds it, best of eight masks.
Result<Symbol> encode_qr_model2(Symbology symbology, std::string_view data, bool fnc1, std::string human_readable,
                                const EncodeOptions& options);

// Micro QR M2 or M4, the first of five version/level candidates that holds the payload.
Result<Symbol> encode_micro_qr(std::string_view payload, const EncodeOptions& options);

// For tests: the pieces that rebuild a symbol under each of the eight masks.
// Timing, finder and alignment patterns, reserved format areas and version information.
QrGrid draw_qr_function_patterns(unsigned version, unsigned level);
// Both copies of the format information and the dark module, marked as function modules.
void draw_qr_format_info(BitMatrix& modules, BitMatrix& function_modules, unsigned level, unsigned mask);
// Whether mask 0-7 inverts the module at row i, column j (ISO/IEC 18004, table 10).
bool qr_mask_condition(unsigned mask, std::size_t i, std::size_t j);

}  // namespace orvantis
