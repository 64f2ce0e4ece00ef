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
};

// Tried in this order: within a version the higher error-correction level first.
constexpr std::array<MicroQrVersion, 5> MICRO_QR_CANDIDATES = {{
    {2, 13, 4, 6, 2},    // M2-M
    {2, 13, 5, 5, 1},    // M2-L
    {4, 17, 10, 14, 7},  // M4-Q
    {4, 17, 14, 10, 6},  // M4-M
    {4, 17, 16, 8, 5},   // M4-L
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

// Format bits 14..7 along row 8 (columns 1 to 8), bits 6..0 up column 8 (rows 7 to 1).
void draw_micro_format_info(QrGrid& g, std::uint32_t word) {
    for (std::size_t x = 1; x <= 8; ++x) {
        g.modules.set(x, 8, (word >> (15 - x)) & 1u);
        g.function_modules.set(x, 8);
    }
    for (std::size_t y = 1; y <= 7; ++y) {
        g.modules.set(8, y, (word >> (y - 1)) & 1u);
        g.function_modules.set(8, y);
    }
}

// Two-column strips from the right, column 0 (timing) never visited; mask 00 (even rows
// inverted) applied as each bit is drawn.
void place_micro_codewords(QrGrid& g, const std::vector<std::uint8_t>& sequence) {
    const int size = static_cast<int>(g.modules.width);
    const std::size_t total_bits = sequence.size() * 8;
    std::size_t bit = 0;
    bool upward = true;
    for (int right = size - 1; right >= 2; right -= 2) {
        for (int step = 0; step < size; ++step) {
            const auto y = static_cast<std::size_t>(upward ? size - 1 - step : step);
            for (int x : {right, right - 1}) {
                const auto ux = static_cast<std::size_t>(x);
                if (g.function_modules.get(ux, y)) continue;
                if (bit == total_bits) internal_failure("Micro QR data modules left over");
                const bool one = (sequence[bit >> 3] >> (7 - (bit & 7))) & 1u;
                if (one != (y % 2 == 0)) g.modules.set(ux, y);
                ++bit;
            }
        }
        upward = !upward;
    }
    if (bit != total_bits) internal_failure("Micro QR codewords do not fit the data modules");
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

    QrGrid g{BitMatrix(c.size, c.size), BitMatrix(c.size, c.size)};
    draw_qr_finder(g, 3, 3);
    for (std::size_t i = 8; i < c.size; ++i) {
        g.modules.set(i, 0, i % 2 == 0);
        g.modules.set(0, i, i % 2 == 0);
        g.function_modules.set(i, 0);
        g.function_modules.set(0, i);
    }
    draw_micro_format_info(g, micro_format_word(c.symbol_number, 0));
    place_micro_codewords(g, sequence);

    Symbol s;
    s.symbology = Symbology::MicroQr;
    s.kind = SymbologyKind::Matrix;
    s.modules = std::move(g.modules);
    s.quiet_zone = options.quiet_zone.value_or(2);
    s.human_readable = std::string(payload);
    s.version_label =
        "MicroQR M" + std::to_string(c.version) + " (" + std::to_string(c.size) + "x" + std::to_string(c.size) + ")";
    s.iso15424 = lookup_symbology_info(Symbology::MicroQr).iso15424;
    return s;
}

}  // namespace orvantis
