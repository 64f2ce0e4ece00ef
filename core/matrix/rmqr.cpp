// rMQR: payload bytes -> byte-mode bit stream -> padded data codewords -> Reed-Solomon blocks,
// interleaved -> frame and format information -> masked zigzag placement.
#include "core/matrix/rmqr.h"

#include <algorithm>
#include <string>

#include "core/families.h"
#include "core/matrix/qr.h"

namespace orvantis {

namespace {

constexpr std::uint32_t MODE_BYTE = 0b011;
constexpr unsigned MODE_BITS = 3;
constexpr unsigned TERMINATOR_BITS = 3;
constexpr std::uint8_t PAD_CODEWORDS[2] = {236, 17};

// ISO/IEC 23941: BCH(18,6) generator x^12+x^11+x^10+x^9+x^8+x^5+x^2+1 and the two masks,
// one per copy, so that no format word is all light.
constexpr std::uint32_t FORMAT_GENERATOR = 0x1F25;
constexpr std::uint32_t FORMAT_MASK_FINDER_SIDE = 0x1FAB2;
constexpr std::uint32_t FORMAT_MASK_SUB_FINDER_SIDE = 0x20A7B;
constexpr unsigned FORMAT_BITS = 18;

// Both levels of every size share out their check codewords evenly among blocks of a count
// the QR family's encoders cover.
static_assert(std::ranges::all_of(RMQR_SIZES, [](const RmqrSize& s) {
    return QrBlockEncoders::contains(s.ec_codewords(false) / s.blocks(false)) &&
           QrBlockEncoders::contains(s.ec_codewords(true) / s.blocks(true));
}));

// Bits needed by n payload bytes in byte mode.
constexpr std::size_t stream_bits(std::size_t bytes, const RmqrSize& size) {
    return MODE_BITS + size.count_bits + 8 * bytes;
}

// Every row's codewords add up, its check codewords share out evenly among its blocks,
// and whatever fits the data codewords also fits the count field.
constexpr bool sizes_are_consistent() {
    for (const RmqrSize& s : RMQR_SIZES) {
        for (bool h : {false, true}) {
            if (s.data_codewords(h) + s.ec_codewords(h) != s.total_codewords) return false;
            if (s.blocks(h) == 0 || s.ec_codewords(h) % s.blocks(h) != 0) return false;
            const std::size_t most = (8 * std::size_t{s.data_codewords(h)} - MODE_BITS - s.count_bits) / 8;
            if (most >= (std::size_t{1} << s.count_bits)) return false;
        }
        for (std::uint16_t x : s.alignment_columns)
            if (x < 2 || x + 2 >= s.width) return false;
    }
    return true;
}
static_assert(sizes_are_consistent());
static_assert((8 * std::size_t{RMQR_SIZES.back().m_data_codewords} - MODE_BITS - RMQR_SIZES.back().count_bits) / 8 ==
              RMQR_MAX_BYTES_M);
static_assert((8 * std::size_t{RMQR_SIZES.back().h_data_codewords} - MODE_BITS - RMQR_SIZES.back().count_bits) / 8 ==
              RMQR_MAX_BYTES_H);

// Writes `count` bits of `value`, most significant first, from bit `pos` of zeroed bytes.
void put_bits(std::vector<std::uint8_t>& out, std::size_t& pos, std::uint32_t value, unsigned count) {
    for (unsigned i = count; i-- > 0; ++pos)
        if ((value >> i) & 1u) out[pos / 8] |= static_cast<std::uint8_t>(0x80u >> (pos % 8));
}

// Draws one module and marks it as a function module.
void put_function(BitMatrix& modules, BitMatrix& function_modules, std::size_t row, std::size_t column, bool dark) {
    modules.set(column, row, dark);
    function_modules.set(column, row);
}

// Top-left 7x7 finder (light ring at Chebyshev distance 2 from its centre) and its separator.
void draw_finder(BitMatrix& m, BitMatrix& f, std::size_t h) {
    for (std::size_t r = 0; r < 7; ++r)
        for (std::size_t c = 0; c < 7; ++c) {
            const std::size_t dr = r > 3 ? r - 3 : 3 - r;
            const std::size_t dc = c > 3 ? c - 3 : 3 - c;
            put_function(m, f, r, c, std::max(dr, dc) != 2);
        }
    for (std::size_t r = 0; r < 7; ++r) put_function(m, f, r, 7, false);
    if (h > 7)
        for (std::size_t c = 0; c < 8; ++c) put_function(m, f, 7, c, false);
}

// Bottom-right 5x5 sub-finder: dark ring, light ring, dark centre.
void draw_sub_finder(BitMatrix& m, BitMatrix& f, std::size_t h, std::size_t w) {
    for (std::size_t r = 0; r < 5; ++r)
        for (std::size_t c = 0; c < 5; ++c) {
            const std::size_t dr = r > 2 ? r - 2 : 2 - r;
            const std::size_t dc = c > 2 ? c - 2 : 2 - c;
            put_function(m, f, h - 5 + r, w - 5 + c, std::max(dr, dc) != 1);
        }
}

// The corner patterns mark the two remaining corners, sized to what the height leaves free.
void draw_corners(BitMatrix& m, BitMatrix& f, std::size_t h, std::size_t w) {
    put_function(m, f, 0, w - 3, true);
    put_function(m, f, 0, w - 2, true);
    put_function(m, f, 0, w - 1, true);
    put_function(m, f, 1, w - 1, true);
    put_function(m, f, 1, w - 2, false);
    if (h > 8) {
        put_function(m, f, h - 1, 0, true);
        put_function(m, f, h - 1, 1, true);
        put_function(m, f, h - 1, 2, true);
    }
    if (h > 10) {
        put_function(m, f, h - 2, 0, true);
        put_function(m, f, h - 2, 1, false);
    }
}

// Alternating modules, dark on even positions, along the four edges where nothing is drawn yet.
void draw_timing(BitMatrix& m, BitMatrix& f, std::size_t h, std::size_t w) {
    for (std::size_t c = 0; c < w; ++c)
        for (std::size_t r : {std::size_t{0}, h - 1})
            if (!f.get(c, r)) put_function(m, f, r, c, c % 2 == 0);
    for (std::size_t r = 0; r < h; ++r)
        for (std::size_t c : {std::size_t{0}, w - 1})
            if (!f.get(c, r)) put_function(m, f, r, c, r % 2 == 0);
}

// A 3x3 half-pattern on the top and bottom edge at each column, joined by a vertical timing line.
void draw_alignment(BitMatrix& m, BitMatrix& f, const RmqrSize& size) {
    const std::size_t h = size.height;
    for (const std::size_t x : size.alignment_columns) {
        for (std::size_t top : {std::size_t{0}, h - 3})
            for (std::size_t r = 0; r < 3; ++r)
                for (std::size_t c = x - 1; c <= x + 1; ++c) put_function(m, f, top + r, c, !(r == 1 && c == x));
        for (std::size_t r = 3; r + 3 < h; ++r)
            if (!f.get(x, r)) put_function(m, f, r, x, r % 2 == 0);
    }
}

// Both masked copies: beside the finder in columns 8..11, and beside and above the sub-finder.
void draw_format(BitMatrix& m, BitMatrix& f, const RmqrSize& size, bool level_h) {
    const std::size_t h = size.height;
    const std::size_t w = size.width;
    const std::uint32_t word = rmqr_format_word(level_h, size.version_indicator);
    const std::uint32_t finder_side = word ^ FORMAT_MASK_FINDER_SIDE;
    const std::uint32_t sub_finder_side = word ^ FORMAT_MASK_SUB_FINDER_SIDE;
    for (unsigned i = 0; i < FORMAT_BITS; ++i) put_function(m, f, 1 + i % 5, 8 + i / 5, (finder_side >> i) & 1u);
    for (unsigned i = 0; i < 15; ++i) put_function(m, f, h - 6 + i % 5, w - 8 + i / 5, (sub_finder_side >> i) & 1u);
    for (unsigned i = 15; i < FORMAT_BITS; ++i)
        put_function(m, f, h - 6, w - 5 + (i - 15), (sub_finder_side >> i) & 1u);
}

}  // namespace

std::optional<std::size_t> choose_rmqr_size(std::size_t bytes, bool level_h) {
    if (bytes > RMQR_MAX_BYTES_M) return std::nullopt;  // also keeps 8 * bytes far from overflow
    for (std::size_t i = 0; i < RMQR_SIZES.size(); ++i)
        if (stream_bits(bytes, RMQR_SIZES[i]) <= 8 * std::size_t{RMQR_SIZES[i].data_codewords(level_h)}) return i;
    return std::nullopt;
}

std::vector<std::uint8_t> build_rmqr_data_codewords(std::string_view payload, const RmqrSize& size, bool level_h) {
    const std::size_t capacity_bits = 8 * std::size_t{size.data_codewords(level_h)};
    const std::size_t length = stream_bits(payload.size(), size);
    if (length > capacity_bits || payload.size() >= (std::size_t{1} << size.count_bits))
        internal_failure("rMQR payload does not fit the chosen size");
    std::vector<std::uint8_t> out(size.data_codewords(level_h), 0);
    std::size_t pos = 0;
    put_bits(out, pos, MODE_BYTE, MODE_BITS);
    put_bits(out, pos, static_cast<std::uint32_t>(payload.size()), size.count_bits);
    for (char c : payload) put_bits(out, pos, static_cast<std::uint8_t>(c), 8);
    // The terminator and the bits up to the byte boundary are zero, as the buffer already is.
    pos += std::min<std::size_t>(TERMINATOR_BITS, capacity_bits - pos);
    for (std::size_t i = (pos + 7) / 8, k = 0; i < out.size(); ++i, ++k) out[i] = PAD_CODEWORDS[k % 2];
    return out;
}

std::vector<std::uint8_t> build_rmqr_codeword_stream(std::span<const std::uint8_t> data, const RmqrSize& size,
                                                     bool level_h) {
    const std::size_t blocks = size.blocks(level_h);
    const std::size_t k = size.data_codewords(level_h);
    if (data.size() != k) internal_failure("rMQR data codewords do not match the size");
    const std::size_t e = size.ec_codewords(level_h) / blocks;
    const std::size_t short_length = k / blocks;
    const std::size_t short_blocks = blocks - k % blocks;

    std::vector<std::size_t> starts(blocks + 1, 0);
    for (std::size_t b = 0; b < blocks; ++b) starts[b + 1] = starts[b] + short_length + (b < short_blocks ? 0 : 1);

    std::vector<std::uint8_t> stream;
    stream.reserve(size.total_codewords);
    for (std::size_t i = 0; i <= short_length; ++i)
        for (std::size_t b = 0; b < blocks; ++b)
            if (starts[b] + i < starts[b + 1]) stream.push_back(data[starts[b] + i]);
    // Check codeword i of block b lands straight in its interleaved place.
    stream.resize(size.total_codewords);
    const RsBlockEncoder encoder = QR_BLOCK_ENCODERS[e];
    for (std::size_t b = 0; b < blocks; ++b)
        encoder.encode(data.data() + starts[b], starts[b + 1] - starts[b], 1, stream.data() + k + b, blocks);
    return stream;
}

std::uint32_t rmqr_format_word(bool level_h, std::uint16_t version_indicator) {
    const std::uint32_t data = (level_h ? 32u : 0u) + (version_indicator & 31u);
    std::uint32_t r = data << 12;
    for (int bit = 17; bit >= 12; --bit)
        if ((r >> bit) & 1u) r ^= FORMAT_GENERATOR << (bit - 12);
    return (data << 12) | r;
}

void draw_rmqr_function_patterns(BitMatrix& modules, BitMatrix& function_modules, const RmqrSize& size, bool level_h) {
    const std::size_t h = size.height;
    const std::size_t w = size.width;
    draw_finder(modules, function_modules, h);
    draw_sub_finder(modules, function_modules, h, w);
    draw_corners(modules, function_modules, h, w);
    draw_timing(modules, function_modules, h, w);
    draw_alignment(modules, function_modules, size);
    draw_format(modules, function_modules, size, level_h);
}

void place_rmqr_codewords(BitMatrix& modules, const BitMatrix& function_modules, std::span<const std::uint8_t> stream) {
    const std::size_t h = modules.height;
    const std::size_t total_bits = 8 * stream.size();
    std::size_t bit = 0;
    bool upward = true;
    for (std::size_t right = modules.width - 2;; right -= 2) {
        for (std::size_t step = 0; step < h; ++step) {
            const std::size_t r = upward ? h - 1 - step : step;
            for (std::size_t c : {right, right - 1}) {
                if (function_modules.get(c, r)) continue;
                bool dark = bit < total_bits && ((stream[bit / 8] >> (7 - bit % 8)) & 1u);
                ++bit;
                // ISO/IEC 23941 data mask: (floor(r/2) + floor(c/3)) mod 2 = 0; remainder modules too.
                if ((r / 2 + c / 3) % 2 == 0) dark = !dark;
                modules.set(c, r, dark);
            }
        }
        upward = !upward;
        if (right == 1) break;
    }
    if (bit < total_bits) internal_failure("rMQR codewords exceed the data modules");
}

Result<Symbol> encode_rmqr(std::string_view payload, const EncodeOptions& options) {
    if (payload.empty()) return EncodeError::empty_input();
    const bool level_h = options.ecc_level >= 3;
    const std::optional<std::size_t> index = choose_rmqr_size(payload.size(), level_h);
    if (!index)
        return EncodeError::data_too_large("rMQR", level_h ? RMQR_MAX_BYTES_H : RMQR_MAX_BYTES_M, payload.size());
    const RmqrSize& size = RMQR_SIZES[*index];

    const std::vector<std::uint8_t> data = build_rmqr_data_codewords(payload, size, level_h);
    const std::vector<std::uint8_t> stream = build_rmqr_codeword_stream(data, size, level_h);
    BitMatrix modules(size.width, size.height);
    BitMatrix function_modules(size.width, size.height);
    draw_rmqr_function_patterns(modules, function_modules, size, level_h);
    place_rmqr_codewords(modules, function_modules, stream);

    Symbol symbol;
    symbol.symbology = Symbology::Rmqr;
    symbol.kind = SymbologyKind::Matrix;
    symbol.modules = std::move(modules);
    symbol.quiet_zone = options.quiet_zone.value_or(2);
    symbol.human_readable = std::string(payload);
    symbol.version_label = std::string("rMQR ") + size.name + (level_h ? " (H)" : " (M)");
    symbol.iso15424 = "]Q1";
    return symbol;
}

}  // namespace orvantis
