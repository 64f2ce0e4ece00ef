// Micro QR (ISO/IEC 18004): versions M2 and M4 from a fixed list of
// version/level candidates, one Reed-Solomon block, one finder, data mask 00.
#include <algorithm>
#include <array>

#include "core/math/reed_solomon.h"
#include "core/matrix/qr.h"

namespace orvantis {

namespace {

struct MicroQrVersion {
    unsigned version;
    unsigned size;
    unsigned data_codewords;
    unsigned ec_codewords;
    unsigned symbol_number;  // the 3-bit symbol number of the format information
    const char* label;
};

// Tried in this order: within a version the higher error-correction level first.
constexpr std::array<MicroQrVersion, 5> MICRO_QR_CANDIDATES = {{
    {2, 13, 4, 6, 2, "MicroQR M2 (13x13)"},    // M2-M
    {2, 13, 5, 5, 1, "MicroQR M2 (13x13)"},    // M2-L
    {4, 17, 10, 14, 7, "MicroQR M4 (17x17)"},  // M4-Q
    {4, 17, 14, 10, 6, "MicroQR M4 (17x17)"},  // M4-M
    {4, 17, 16, 8, 5, "MicroQR M4 (17x17)"},   // M4-L
}};
static_assert(std::ranges::all_of(MICRO_QR_CANDIDATES,
                                  [](const MicroQrVersion& c) { return QrBlockEncoders::contains(c.ec_codewords); }));

// The largest payload any candidate holds, in the unit of the error: bytes.
constexpr std::size_t MICRO_QR_MAX_BYTES = 15;

// Character count bits by mode (numeric, alphanumeric, byte); 0: the mode is absent.
unsigned micro_count_bits(QrMode mode, unsigned version) {
    static constexpr unsigned M2[3] = {4, 3, 0};
    static constexpr unsigned M4[3] = {6, 5, 5};
    return (version == 2 ? M2 : M4)[static_cast<unsigned>(mode)];
}

std::uint32_t micro_format_word(unsigned symbol_number, unsigned mask) {
    const std::uint32_t data = symbol_number * 4 + mask;
    return ((data << 10) | gf2_remainder(data << 10, 0x537)) ^ 0x4445;
}

// Both versions fit a row in 17 bits: module x of a row is bit x.
constexpr std::size_t MAX_SIZE = 17;
using MicroRows = std::array<std::uint32_t, MAX_SIZE>;

// The finder with its separator fills the top-left 8x8, the format information the rest
// of row 8 and column 8 up to 8, and the timing patterns row 0 and column 0 beyond.
constexpr bool is_function_module(std::size_t x, std::size_t y) { return (x <= 8 && y <= 8) || x == 0 || y == 0; }

// Where the data modules are, in the order the codeword bits fill them: two-column
// strips from the right, alternately upward and downward, function modules skipped.
template <std::size_t Size>
constexpr auto micro_data_order() {
    constexpr std::size_t DATA_MODULES = Size * Size - 81 - 2 * (Size - 9);
    std::array<std::array<std::uint8_t, 2>, DATA_MODULES> order{};
    std::size_t bit = 0;
    bool upward = true;
    for (std::size_t right = Size - 1; right >= 2; right -= 2) {
        for (std::size_t step = 0; step < Size; ++step) {
            const std::size_t y = upward ? Size - 1 - step : step;
            for (std::size_t x : {right, right - 1}) {
                if (is_function_module(x, y)) continue;
                order[bit++] = {static_cast<std::uint8_t>(x), static_cast<std::uint8_t>(y)};
            }
        }
        upward = !upward;
    }
    // A miscount stops the build: the tables are made at compile time, where a throw is an error.
    if (bit != DATA_MODULES) throw "the data modules were miscounted";
    return order;
}
constexpr auto M2_DATA_ORDER = micro_data_order<13>();
constexpr auto M4_DATA_ORDER = micro_data_order<17>();
static_assert(M2_DATA_ORDER.size() == 8 * (4 + 6) && M4_DATA_ORDER.size() == 8 * (10 + 14));

// The finder, its separator and the timing patterns: everything fixed but the format.
template <std::size_t Size>
constexpr MicroRows micro_fixed_rows() {
    constexpr std::uint32_t FINDER[7] = {0b1111111, 0b1000001, 0b1011101, 0b1011101, 0b1011101, 0b1000001, 0b1111111};
    MicroRows rows{};
    for (std::size_t y = 0; y < 7; ++y) rows[y] = FINDER[y];
    for (std::size_t i = 8; i < Size; i += 2) {
        rows[0] |= std::uint32_t{1} << i;
        rows[i] |= 1u;
    }
    return rows;
}
constexpr MicroRows M2_FIXED_ROWS = micro_fixed_rows<13>();
constexpr MicroRows M4_FIXED_ROWS = micro_fixed_rows<17>();

// Data mask 00 inverts the data modules of the even rows.
template <std::size_t Size>
constexpr MicroRows micro_mask_rows() {
    MicroRows rows{};
    for (std::size_t y = 0; y < Size; y += 2)
        for (std::size_t x = 0; x < Size; ++x)
            if (!is_function_module(x, y)) rows[y] |= std::uint32_t{1} << x;
    return rows;
}
constexpr MicroRows M2_MASK_ROWS = micro_mask_rows<13>();
constexpr MicroRows M4_MASK_ROWS = micro_mask_rows<17>();

// Format bits 14..7 along row 8 (columns 1 to 8), bits 6..0 up column 8 (rows 7 to 1).
void put_micro_format_info(MicroRows& rows, std::uint32_t word) {
    for (std::size_t x = 1; x <= 8; ++x) rows[8] |= ((word >> (15 - x)) & 1u) << x;
    for (std::size_t y = 1; y <= 7; ++y) rows[y] |= ((word >> (y - 1)) & 1u) << 8;
}

// The codeword bits in their modules, a byte at a time with its bits unrolled, then the
// mask over the data modules and the fixed patterns over the rest.
template <std::size_t Size, std::size_t N>
MicroRows micro_symbol_rows(const std::array<std::array<std::uint8_t, 2>, N>& order, const MicroRows& fixed,
                            const MicroRows& mask, const std::vector<std::uint8_t>& sequence) {
    if (sequence.size() * 8 != N) internal_failure("Micro QR codewords do not fit the data modules");
    MicroRows rows{};
    for (std::size_t i = 0; i < N / 8; ++i) {
        const std::uint32_t byte = sequence[i];
        const auto* at = &order[8 * i];
        for (std::size_t k = 0; k < 8; ++k) rows[at[k][1]] |= ((byte >> (7 - k)) & 1u) << at[k][0];
    }
    for (std::size_t y = 0; y < Size; ++y) rows[y] = (rows[y] ^ mask[y]) | fixed[y];
    return rows;
}

}  // namespace

Result<Symbol> encode_micro_qr(std::string_view payload, const EncodeOptions& options) {
    if (payload.empty()) return EncodeError::empty_input();
    const QrMode mode = choose_qr_mode(payload);
    const std::size_t n = payload.size();

    const MicroQrVersion* chosen = nullptr;
    for (const MicroQrVersion& c : MICRO_QR_CANDIDATES) {
        const unsigned count = micro_count_bits(mode, c.version);
        if (count == 0 || n >= (std::size_t{1} << count)) continue;
        const std::size_t bits = (c.version - 1) + count + qr_data_bit_length(mode, n);
        if (bits > 8 * std::size_t{c.data_codewords}) continue;
        chosen = &c;
        break;
    }
    if (!chosen) return EncodeError::data_too_large("Micro QR", MICRO_QR_MAX_BYTES, n);
    const MicroQrVersion& c = *chosen;

    QrBitWriter stream(c.data_codewords + c.ec_codewords);
    stream.append(static_cast<std::uint32_t>(mode), c.version - 1);  // 0 numeric, 1 alphanumeric, 2 byte
    stream.append(static_cast<std::uint32_t>(n), micro_count_bits(mode, c.version));
    append_qr_data_bits(stream, mode, payload);
    std::vector<std::uint8_t> sequence = stream.finish(c.data_codewords, 2 * c.version + 1);
    sequence.resize(std::size_t{c.data_codewords} + c.ec_codewords);
    QR_BLOCK_ENCODERS[c.ec_codewords].encode(sequence.data(), c.data_codewords, 1, sequence.data() + c.data_codewords,
                                             1);

    MicroRows rows = c.version == 2 ? micro_symbol_rows<13>(M2_DATA_ORDER, M2_FIXED_ROWS, M2_MASK_ROWS, sequence)
                                    : micro_symbol_rows<17>(M4_DATA_ORDER, M4_FIXED_ROWS, M4_MASK_ROWS, sequence);
    put_micro_format_info(rows, micro_format_word(c.symbol_number, 0));
    BitMatrix modules(c.size, c.size);
    for (std::size_t y = 0; y < c.size; ++y) modules.row(y)[0] = rows[y];

    Symbol s;
    s.symbology = Symbology::MicroQr;
    s.kind = SymbologyKind::Matrix;
    s.modules = std::move(modules);
    s.quiet_zone = options.quiet_zone.value_or(2);
    s.human_readable = std::string(payload);
    s.version_label = c.label;
    s.iso15424 = lookup_symbology_info(Symbology::MicroQr).iso15424;
    return s;
}

}  // namespace orvantis
