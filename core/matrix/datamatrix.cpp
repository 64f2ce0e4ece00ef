// Data Matrix ECC 200 and its GS1 and HIBC variants: payload -> ASCII codewords ->
// padded, Reed-Solomon protected stream -> ISO/IEC 16022 Annex F placement -> framed regions.
#include "core/matrix/datamatrix.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <string>

#include "core/families.h"
#include "core/gs1.h"
#include "core/math/reed_solomon.h"
#include "core/payloads.h"
#include "core/text.h"

namespace orvantis {

namespace {

constexpr std::uint8_t CW_PAD = 129;
constexpr std::uint8_t CW_DIGIT_PAIR_BASE = 130;
constexpr std::uint8_t CW_FNC1 = 232;
constexpr std::uint8_t CW_UPPER_SHIFT = 235;

// The check codewords per block of every size (ISO/IEC 16022, Table 7), over GF256_12D with
// first root 1: their encoders are built by the compiler.
constexpr RsBlockEncoders<5, 7, 10, 11, 12, 14, 18, 20, 24, 28, 36, 42, 48, 56, 62, 68> DATAMATRIX_BLOCK_ENCODERS(
    GF256_12D, 1);
static_assert(std::ranges::all_of(DATAMATRIX_SIZES, [](const DataMatrixSize& s) {
    return DATAMATRIX_BLOCK_ENCODERS.contains(s.ec_codewords / s.blocks);
}));

// ISO/IEC 16022 5.2.3: the 253-state randomising of every pad but the first.
std::uint8_t randomised_pad(std::size_t position) {
    const unsigned r = static_cast<unsigned>((149 * position) % 253) + 1;
    const unsigned v = CW_PAD + r;
    return static_cast<std::uint8_t>(v <= 254 ? v : v - 254);
}

}  // namespace

std::vector<std::uint8_t> encode_datamatrix_ascii(std::string_view data, bool gs1_mode) {
    std::vector<std::uint8_t> out;
    out.reserve(2 * data.size() + 1);
    if (gs1_mode) out.push_back(CW_FNC1);
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(data.data());
    const std::size_t n = data.size();
    for (std::size_t i = 0; i < n; ++i) {
        const std::uint8_t b = bytes[i];
        if (gs1_mode && b == 0x1D) {
            out.push_back(CW_FNC1);
        } else if (is_ascii_digit(b) && i + 1 < n && is_ascii_digit(bytes[i + 1])) {
            out.push_back(static_cast<std::uint8_t>(CW_DIGIT_PAIR_BASE + (b - '0') * 10 + (bytes[i + 1] - '0')));
            ++i;
        } else if (b < 128) {
            out.push_back(static_cast<std::uint8_t>(b + 1));
        } else {
            out.push_back(CW_UPPER_SHIFT);
            out.push_back(static_cast<std::uint8_t>(b - 127));
        }
    }
    return out;
}

std::optional<std::size_t> choose_datamatrix_size(std::size_t codewords, bool rectangular) {
    if (rectangular)
        for (std::size_t i = DATAMATRIX_SQUARE_SIZES; i < DATAMATRIX_SIZES.size(); ++i)
            if (DATAMATRIX_SIZES[i].data_codewords >= codewords) return i;
    for (std::size_t i = 0; i < DATAMATRIX_SQUARE_SIZES; ++i)
        if (DATAMATRIX_SIZES[i].data_codewords >= codewords) return i;
    return std::nullopt;
}

namespace {

// Eight bytes as one word, the first byte lowest, whatever the machine's byte order.
std::uint64_t load_le64(const std::uint8_t* bytes) {
    std::uint64_t x;
    std::memcpy(&x, bytes, 8);
    if constexpr (std::endian::native == std::endian::big) x = __builtin_bswap64(x);
    return x;
}

}  // namespace

std::vector<std::uint8_t> build_datamatrix_codeword_stream(std::vector<std::uint8_t> codewords,
                                                           const DataMatrixSize& size) {
    const std::size_t data_count = size.data_codewords;
    if (codewords.size() > data_count) internal_failure("Data Matrix codewords exceed the chosen size");
    codewords.reserve(data_count + size.ec_codewords);
    if (codewords.size() < data_count) codewords.push_back(CW_PAD);
    while (codewords.size() < data_count) codewords.push_back(randomised_pad(codewords.size() + 1));

    // Block k takes every b-th data codeword from k; its check codeword j goes to
    // data_count + k + j*b, interleaved the same way.
    const std::size_t b = size.blocks;
    const std::size_t e = size.ec_codewords / b;
    codewords.resize(data_count + size.ec_codewords);
    const RsBlockEncoder encoder = DATAMATRIX_BLOCK_ENCODERS[e];
    for (std::size_t k = 0; k < b; ++k) {
        const std::size_t count = (data_count - k + b - 1) / b;
        encoder.encode(codewords.data() + k, count, b, codewords.data() + data_count + k, b);
    }
    return codewords;
}

namespace {

// Annex F wrapping of one cell: rows above the top re-enter at the bottom, columns left of
// the edge at the right, each with the shift that keeps the codeword shape intact.
void place_bit(DataMatrixMapping& m, int row, int column, bool dark) {
    if (row < 0) {
        row += m.rows;
        column += 4 - ((m.rows + 4) % 8);
    }
    if (column < 0) {
        column += m.columns;
        row += 4 - ((m.columns + 4) % 8);
    }
    m.at(row, column) = dark ? DataMatrixMapping::DARK : DataMatrixMapping::LIGHT;
}

struct Cell {
    int row;
    int column;
};

// The four corner shapes of Annex F, bits 1 (most significant) to 8.
void place_corner(DataMatrixMapping& m, const std::array<Cell, 8>& cells, std::uint8_t codeword) {
    for (int bit = 0; bit < 8; ++bit)
        m.at(cells[bit].row, cells[bit].column) =
            ((codeword >> (7 - bit)) & 1) ? DataMatrixMapping::DARK : DataMatrixMapping::LIGHT;
}

// clang-format off
std::array<Cell, 8> corner_shape(int shape, int nrow, int ncol) {
    switch (shape) {
    case 1:
        return {{{nrow - 1, 0}, {nrow - 1, 1}, {nrow - 1, 2}, {0, ncol - 2},
                 {0, ncol - 1}, {1, ncol - 1}, {2, ncol - 1}, {3, ncol - 1}}};
    case 2:
        return {{{nrow - 3, 0}, {nrow - 2, 0}, {nrow - 1, 0}, {0, ncol - 4},
                 {0, ncol - 3}, {0, ncol - 2}, {0, ncol - 1}, {1, ncol - 1}}};
    case 3:
        return {{{nrow - 3, 0}, {nrow - 2, 0}, {nrow - 1, 0}, {0, ncol - 2},
                 {0, ncol - 1}, {1, ncol - 1}, {2, ncol - 1}, {3, ncol - 1}}};
    default:
        return {{{nrow - 1, 0}, {nrow - 1, ncol - 1}, {0, ncol - 3}, {0, ncol - 2},
                 {0, ncol - 1}, {1, ncol - 3}, {1, ncol - 2}, {1, ncol - 1}}};
    }
}
// clang-format on

}  // namespace

void place_datamatrix_codeword(DataMatrixMapping& m, int r, int c, std::uint8_t cw) {
    if (r >= 2 && c >= 2) {
        // Clear of the top and left edges: no cell wraps, and a bit is its cell's state.
        static_assert(DataMatrixMapping::LIGHT == 0 && DataMatrixMapping::DARK == 1);
        std::uint8_t* above = &m.at(r - 2, c - 2);
        std::uint8_t* middle = above + m.columns;
        std::uint8_t* own = middle + m.columns;
        above[0] = (cw >> 7) & 1;
        above[1] = (cw >> 6) & 1;
        middle[0] = (cw >> 5) & 1;
        middle[1] = (cw >> 4) & 1;
        middle[2] = (cw >> 3) & 1;
        own[0] = (cw >> 2) & 1;
        own[1] = (cw >> 1) & 1;
        own[2] = cw & 1;
        return;
    }
    place_bit(m, r - 2, c - 2, cw & 0x80);
    place_bit(m, r - 2, c - 1, cw & 0x40);
    place_bit(m, r - 1, c - 2, cw & 0x20);
    place_bit(m, r - 1, c - 1, cw & 0x10);
    place_bit(m, r - 1, c, cw & 0x08);
    place_bit(m, r, c - 2, cw & 0x04);
    place_bit(m, r, c - 1, cw & 0x02);
    place_bit(m, r, c, cw & 0x01);
}

DataMatrixMapping place_datamatrix_stream(std::span<const std::uint8_t> stream, const DataMatrixSize& size) {
    const int nrow = size.mapping_rows;
    const int ncol = size.mapping_columns;
    DataMatrixMapping m(nrow, ncol);
    std::size_t next = 0;
    auto take = [&]() -> std::uint8_t {
        if (next >= stream.size()) internal_failure("Data Matrix placement ran past the codeword stream");
        return stream[next++];
    };

    int r = 4;
    int c = 0;
    do {
        if (r == nrow && c == 0) place_corner(m, corner_shape(1, nrow, ncol), take());
        if (r == nrow - 2 && c == 0 && ncol % 4 != 0) place_corner(m, corner_shape(2, nrow, ncol), take());
        if (r == nrow - 2 && c == 0 && ncol % 8 == 4) place_corner(m, corner_shape(3, nrow, ncol), take());
        if (r == nrow + 4 && c == 2 && ncol % 8 == 0) place_corner(m, corner_shape(4, nrow, ncol), take());
        // Sweep up and to the right.
        do {
            if (r < nrow && c >= 0 && m.at(r, c) == DataMatrixMapping::UNSET)
                place_datamatrix_codeword(m, r, c, take());
            r -= 2;
            c += 2;
        } while (r >= 0 && c < ncol);
        r += 1;
        c += 3;
        // Sweep down and to the left.
        do {
            if (r >= 0 && c < ncol && m.at(r, c) == DataMatrixMapping::UNSET)
                place_datamatrix_codeword(m, r, c, take());
            r += 2;
            c -= 2;
        } while (r < nrow && c >= 0);
        r += 3;
        c += 1;
    } while (r < nrow || c < ncol);
    if (next != stream.size()) internal_failure("Data Matrix placement left codewords unplaced");

    // Sizes whose mapping matrix is not filled by whole codewords get the fixed corner.
    if (m.at(nrow - 1, ncol - 1) == DataMatrixMapping::UNSET) {
        m.at(nrow - 1, ncol - 1) = DataMatrixMapping::DARK;
        m.at(nrow - 2, ncol - 2) = DataMatrixMapping::DARK;
        m.at(nrow - 1, ncol - 2) = DataMatrixMapping::LIGHT;
        m.at(nrow - 2, ncol - 1) = DataMatrixMapping::LIGHT;
    }
    return m;
}

namespace {

// Bit 0 of each of 8 bytes (the first byte lowest), gathered into one byte: the multiplier
// moves byte i's bit to bit 56 + i without carries between the partial products.
std::uint64_t gather_low_bits(const std::uint8_t* bytes) {
    return ((load_le64(bytes) & 0x0101010101010101u) * 0x0102040810204080u) >> 56;
}

}  // namespace

BitMatrix draw_datamatrix_grid(const DataMatrixMapping& m, const DataMatrixSize& size) {
    const std::size_t width = size.columns;
    const std::size_t frame_rows = size.region_rows + 2u;
    const std::size_t region_columns = size.region_columns;
    const std::size_t region_bands = size.mapping_columns / region_columns;
    BitMatrix grid(width, size.rows);
    const std::size_t wpr = grid.words_per_row;
    const std::uint64_t tail = (width % 64) ? (std::uint64_t{1} << (width % 64)) - 1 : ~std::uint64_t{0};

    for (std::size_t y = 0; y < size.rows; ++y) {
        std::uint64_t* row = grid.row(y);
        const std::size_t band = y / frame_rows;
        const std::size_t ry = y - band * frame_rows;
        if (ry == 0 || ry == frame_rows - 1) {
            // Top clock track: dark at even columns (every frame is an even number of
            // modules wide, so the pattern runs straight across); bottom finder: all dark.
            const std::uint64_t fill = ry == 0 ? 0x5555555555555555u : ~std::uint64_t{0};
            std::fill_n(row, wpr, fill);
            row[wpr - 1] &= tail;
            continue;
        }
        // Modules gather in a register word, 1 to 8 at a time, stored once full.
        std::uint64_t word = 0;
        unsigned used = 0;
        auto put = [&](std::uint64_t bits, unsigned n) {
            word |= bits << used;
            used += n;
            if (used >= 64) {
                *row++ = word;
                used -= 64;
                word = bits >> (n - used);
            }
        };
        const std::uint8_t* cells = m.cells.data() + (band * size.region_rows + ry - 1) * m.columns;
        const std::uint8_t* end = m.cells.data() + m.cells.size();
        for (std::size_t j = 0; j < region_bands; ++j) {
            put(1, 1);  // left finder
            for (std::size_t c = 0; c < region_columns; c += 8) {
                const unsigned n = static_cast<unsigned>(std::min<std::size_t>(8, region_columns - c));
                const std::uint8_t* eight = cells + c;
                std::array<std::uint8_t, 8> last{};
                if (eight + 8 > end) {  // the matrix's last cells: read no further than its end
                    std::copy(eight, end, last.begin());
                    eight = last.data();
                }
                put(gather_low_bits(eight) & ((1u << n) - 1), n);
            }
            cells += region_columns;
            put(ry % 2, 1);  // right clock track
        }
        if (used != 0) *row = word;
    }
    return grid;
}

Result<Symbol> encode_datamatrix_ecc200(Symbology id, std::string_view data, bool gs1_mode, std::string human_readable,
                                        const EncodeOptions& options) {
    if (data.empty()) return EncodeError::empty_input();
    std::vector<std::uint8_t> codewords = encode_datamatrix_ascii(data, gs1_mode);
    const std::optional<std::size_t> index = choose_datamatrix_size(codewords.size(), options.dm_rectangular);
    if (!index)
        return EncodeError::data_too_large("Data Matrix ECC 200", DATAMATRIX_MAX_DATA_CODEWORDS, codewords.size());
    const DataMatrixSize& size = DATAMATRIX_SIZES[*index];
    const std::vector<std::uint8_t> stream = build_datamatrix_codeword_stream(std::move(codewords), size);
    const DataMatrixMapping mapping = place_datamatrix_stream(stream, size);

    Symbol symbol;
    symbol.symbology = id;
    symbol.kind = SymbologyKind::Matrix;
    symbol.modules = draw_datamatrix_grid(mapping, size);
    symbol.quiet_zone = options.quiet_zone.value_or(1);
    symbol.human_readable = std::move(human_readable);
    symbol.version_label =
        "DataMatrix ECC 200 (" + std::to_string(size.columns) + "x" + std::to_string(size.rows) + ")";
    symbol.iso15424 = lookup_symbology_info(id).iso15424;
    return symbol;
}

Result<Symbol> encode_datamatrix_family(Symbology symbology, std::string_view payload, const EncodeOptions& options) {
    switch (symbology) {
    case Symbology::Datamatrix:
        return encode_datamatrix_ecc200(symbology, payload, false, std::string(payload), options);
    case Symbology::Gs1Datamatrix: {
        Result<std::vector<Gs1Element>> elements = parse_gs1(payload);
        if (!elements) return std::move(elements).error();
        std::string human_readable = gs1_human_text(*elements);
        const std::string data = join_gs1_elements(*elements, GS1_GROUP_SEPARATOR);
        return encode_datamatrix_ecc200(symbology, data, true, std::move(human_readable), options);
    }
    case Symbology::HibcDm: {
        Result<std::string> hibc = build_hibc_payload(payload);
        if (!hibc) return std::move(hibc).error();
        std::string human_readable = *hibc;
        return encode_datamatrix_ecc200(symbology, *hibc, false, std::move(human_readable), options);
    }
    default: return EncodeError::unsupported_symbology(symbology_id(symbology));
    }
}

}  // namespace orvantis
