// MaxiCode Mode 4: payload -> Code Set A/B codewords -> primary and secondary messages with
// GF(64) Reed-Solomon checks -> ISO/IEC 16023 hexagon placement -> 149 x 133 raster of
// hexagons with the bullseye drawn over them.
#include "core/matrix/maxicode.h"

#include <algorithm>
#include <string>

#include "core/families.h"
#include "core/math/reed_solomon.h"

namespace orvantis {

namespace {

constexpr const char* NAME = "MaxiCode";
constexpr std::uint8_t CW_LATCH = 63;  // A -> B in Set A, B -> A in Set B

// ISO/IEC 16023 Table 2, the characters of Code Sets A and B by value; -1 marks the values
// this encoder never sends (ECI, numeric shift, pad, shifts, latches) and the characters it
// does not take ('{', '}', '~', DEL). FS, GS and RS are 28, 29 and 30 of Set A, 27 being ECI;
// US has no value in A or B.
constexpr std::int16_t F = -1;
using CodeSetRow = std::array<std::int16_t, 64>;
constexpr CodeSetRow MAXICODE_SET_A{0x0D, 'A', 'B', 'C', 'D', 'E', 'F', 'G',  'H', 'I', 'J', 'K', 'L',  'M',  'N',  'O',
                                    'P',  'Q', 'R', 'S', 'T', 'U', 'V', 'W',  'X', 'Y', 'Z', F,   0x1C, 0x1D, 0x1E, F,
                                    ' ',  F,   '"', '#', '$', '%', '&', '\'', '(', ')', '*', '+', ',',  '-',  '.',  '/',
                                    '0',  '1', '2', '3', '4', '5', '6', '7',  '8', '9', ':', F,   F,    F,    F,    F};
constexpr CodeSetRow MAXICODE_SET_B{'`', 'a', 'b', 'c', 'd', 'e', 'f', 'g', 'h', 'i', 'j', 'k',  'l', 'm', 'n', 'o',
                                    'p', 'q', 'r', 's', 't', 'u', 'v', 'w', 'x', 'y', 'z', F,    F,   F,   F,   F,
                                    F,   F,   F,   F,   F,   ';', '<', '=', '>', '?', '[', '\\', ']', '^', '_', ' ',
                                    ',', '.', '/', ':', '@', '!', '|', F,   F,   F,   F,   F,    F,   F,   F,   F};

constexpr std::uint8_t ABSENT = 0xFF;
using ValueTable = std::array<std::uint8_t, 256>;

// The inverse of a code set: the value of every byte, ABSENT where the set lacks it.
constexpr ValueTable build_value_table(const CodeSetRow& set) {
    ValueTable t{};
    t.fill(ABSENT);
    for (std::size_t v = 0; v < set.size(); ++v)
        if (set[v] >= 0) t[static_cast<std::size_t>(set[v])] = static_cast<std::uint8_t>(v);
    return t;
}
constexpr std::array<ValueTable, 2> MAXICODE_VALUES{build_value_table(MAXICODE_SET_A),
                                                    build_value_table(MAXICODE_SET_B)};

std::optional<std::uint8_t> lookup(std::size_t set, std::uint8_t byte) {
    const std::uint8_t v = MAXICODE_VALUES[set][byte];
    if (v == ABSENT) return std::nullopt;
    return v;
}

}  // namespace

std::optional<std::uint8_t> lookup_maxicode_set_a_value(std::uint8_t byte) { return lookup(0, byte); }
std::optional<std::uint8_t> lookup_maxicode_set_b_value(std::uint8_t byte) { return lookup(1, byte); }

Result<std::vector<std::uint8_t>> encode_maxicode_message(std::string_view payload) {
    std::vector<std::uint8_t> out;
    out.reserve(std::min(2 * payload.size(), MAXICODE_MESSAGE_CAPACITY + 2));
    std::size_t current = 0;  // 0: Set A, 1: Set B
    for (std::size_t i = 0; i < payload.size(); ++i) {
        const auto byte = static_cast<std::uint8_t>(payload[i]);
        if (const std::uint8_t v = MAXICODE_VALUES[current][byte]; v != ABSENT) {
            out.push_back(v);
        } else if (const std::uint8_t w = MAXICODE_VALUES[1 - current][byte]; w != ABSENT) {
            out.push_back(CW_LATCH);
            out.push_back(w);
            current = 1 - current;
        } else {
            return EncodeError::invalid_character(NAME, byte, i);
        }
    }
    return out;
}

namespace {

// ISO/IEC 16023: 10 checks for the primary message and 20 for each half of the secondary
// one, over GF64_43 with first root 1; the encoders are built by the compiler.
constexpr RsBlockEncoders<10, 20> MAXICODE_BLOCK_ENCODERS(GF64_43, 1);

}  // namespace

Result<std::array<std::uint8_t, MAXICODE_CODEWORDS>> build_maxicode_codewords(std::string_view payload) {
    if (payload.empty()) return EncodeError::empty_input();
    Result<std::vector<std::uint8_t>> message = encode_maxicode_message(payload);
    if (!message) return std::move(message).error();
    std::vector<std::uint8_t>& codewords = *message;
    if (codewords.size() > MAXICODE_MESSAGE_CAPACITY)
        return EncodeError::data_too_large(NAME, MAXICODE_MESSAGE_CAPACITY, codewords.size());
    codewords.resize(MAXICODE_MESSAGE_CAPACITY, MAXICODE_PAD);

    // Primary message: the mode and the first nine codewords, then 10 checks.
    std::array<std::uint8_t, MAXICODE_CODEWORDS> stream{};
    stream[0] = MAXICODE_MODE;
    std::copy(codewords.begin(), codewords.begin() + 9, stream.begin() + 1);
    MAXICODE_BLOCK_ENCODERS[10].encode(stream.data(), 10, 1, stream.data() + 10, 1);

    // Secondary message: the other 84 in order, then the 20 checks of its even-position
    // half and of its odd-position half, interleaved even first.
    std::copy(codewords.begin() + 9, codewords.end(), stream.begin() + 20);
    for (std::size_t parity = 0; parity < 2; ++parity)
        MAXICODE_BLOCK_ENCODERS[20].encode(stream.data() + 20 + parity, 42, 2, stream.data() + 104 + parity, 2);
    return stream;
}

namespace {

constexpr MaxiCodeCell cell(int row, int column) {
    return {static_cast<std::uint8_t>(row), static_cast<std::uint8_t>(column)};
}

// ISO/IEC 16023 Figure 5, written as rules for codewords 1 to 143: the rest of the
// primary message around the bullseye, the secondary message in 3 x 2 blocks band by
// band, boustrophedon, and the last eight codewords down the right edge.
constexpr std::array<MaxiCodeCell, 858> build_bit_positions() {
    std::array<MaxiCodeCell, 858> t{};
    const int around_bullseye[8][6][2] = {
        {{22, 13}, {22, 12}, {23, 13}, {23, 12}, {21, 17}, {22, 16}},
        {{9, 13}, {9, 12}, {10, 13}, {10, 12}, {12, 10}, {20, 10}},
        {{20, 18}, {12, 19}, {12, 18}, {13, 19}, {13, 18}, {14, 19}},
        {{23, 15}, {23, 14}, {18, 19}, {19, 19}, {19, 18}, {20, 19}},
        {{15, 8}, {17, 8}, {21, 10}, {23, 11}, {22, 15}, {22, 14}},
        {{9, 15}, {9, 14}, {10, 15}, {10, 14}, {10, 10}, {11, 10}},
        {{17, 21}, {9, 19}, {9, 18}, {10, 19}, {11, 19}, {11, 18}},
        {{15, 6}, {16, 6}, {17, 7}, {17, 6}, {15, 21}, {15, 20}},
    };
    std::size_t at = 0;
    for (const auto& codeword : around_bullseye)
        for (const auto& c : codeword) t[at++] = cell(c[0], c[1]);
    // Block B(b, p): rows 3b to 3b+2, columns 2p+1 then 2p.
    auto block = [&](int b, int p) {
        for (int r = 0; r < 3; ++r) {
            t[at++] = cell(3 * b + r, 2 * p + 1);
            t[at++] = cell(3 * b + r, 2 * p);
        }
    };
    const int primary_blocks[11][2] = {{4, 4},  {6, 4}, {7, 9}, {7, 4},  {3, 4}, {4, 10},
                                       {6, 10}, {6, 3}, {4, 3}, {3, 10}, {7, 10}};
    for (const auto& bp : primary_blocks) block(bp[0], bp[1]);
    // Codewords 20 to 135: bands 0 to 10, even bands left to right, odd bands right to
    // left, skipping the pairs that the bullseye and the primary message occupy.
    for (int b = 0; b <= 10; ++b)
        for (int step = 0; step < 14; ++step) {
            const int p = b % 2 == 0 ? step : 13 - step;
            if ((b == 3 || b == 7) && p >= 4 && p <= 10) continue;
            if (b >= 4 && b <= 6 && p >= 3 && p <= 10) continue;
            block(b, p);
        }
    for (int j = 0; j < 8; ++j) {
        t[at++] = cell(4 * j + 1, 28);
        t[at++] = cell(4 * j + 2, 29);
        t[at++] = cell(4 * j + 2, 28);
        t[at++] = cell(4 * j + 3, 28);
        t[at++] = cell(4 * j + 4, 29);
        t[at++] = cell(4 * j + 4, 28);
    }
    if (at != t.size()) internal_failure("MaxiCode placement does not fill 143 codewords");
    return t;
}

// The mode codeword sits in the ring of cells round the bullseye's upper right. Its bit of
// weight 4, (10, 16), is dark in Mode 4 but is a data cell, not an orientation mark.
constexpr std::array<MaxiCodeCell, 6> MODE_CELLS{{{15, 19}, {17, 19}, {9, 16}, {10, 16}, {11, 17}, {11, 16}}};

}  // namespace

constinit const std::array<MaxiCodeCell, 6> MAXICODE_MODE_CELLS = MODE_CELLS;
constinit const std::array<MaxiCodeCell, 858> MAXICODE_BIT_POSITIONS = build_bit_positions();
// The orientation marks: two at the top right, the rest in pairs and triples round the
// bullseye. ISO/IEC 16023 gives them no data bits.
constinit const std::array<MaxiCodeCell, 23> MAXICODE_FIXED_DARK_CELLS{{
    {0, 28},  {0, 29},  {9, 10},  {9, 11},  {10, 11}, {11, 11}, {12, 11}, {13, 10},
    {14, 10}, {15, 7},  {15, 9},  {16, 8},  {16, 20}, {17, 9},  {17, 20}, {18, 10},
    {19, 10}, {20, 11}, {21, 12}, {22, 10}, {22, 17}, {23, 10}, {23, 17},
}};

MaxiCodeCell maxicode_bit_cell(std::size_t codeword, unsigned bit) {
    if (codeword >= MAXICODE_CODEWORDS || bit >= 6) internal_failure("MaxiCode bit out of range");
    return codeword == 0 ? MAXICODE_MODE_CELLS[bit] : MAXICODE_BIT_POSITIONS[6 * (codeword - 1) + bit];
}

namespace {

// Grid offset (row x 30 + column) of every bit of the stream, codeword by codeword.
constexpr std::array<std::uint16_t, 6 * MAXICODE_CODEWORDS> build_bit_offsets() {
    std::array<std::uint16_t, 6 * MAXICODE_CODEWORDS> t{};
    const std::array<MaxiCodeCell, 858> positions = build_bit_positions();
    for (std::size_t k = 0; k < t.size(); ++k) {
        const MaxiCodeCell c = k < 6 ? MODE_CELLS[k] : positions[k - 6];
        t[k] = static_cast<std::uint16_t>(c.row * MAXICODE_COLUMNS + c.column);
    }
    return t;
}
constexpr std::array<std::uint16_t, 6 * MAXICODE_CODEWORDS> BIT_OFFSETS = build_bit_offsets();

}  // namespace

MaxiCodeGrid build_maxicode_grid(std::span<const std::uint8_t, MAXICODE_CODEWORDS> stream) {
    MaxiCodeGrid grid{};
    for (std::size_t k = 0; k < BIT_OFFSETS.size(); ++k)
        grid[BIT_OFFSETS[k]] = static_cast<std::uint8_t>((stream[k / 6] >> (5 - k % 6)) & 1);
    for (const MaxiCodeCell c : MAXICODE_FIXED_DARK_CELLS) grid[c.row * MAXICODE_COLUMNS + c.column] = 1;
    return grid;
}

namespace {

// Centres rounded half away from zero, in integers: y = m * 129 / 32 + 2; x = k * 145 / 29.5
// plus 2 on even rows and 4.5 on odd rows.
constexpr std::size_t centre_y(int row) { return static_cast<std::size_t>((row * 129 + 16) / 32 + 2); }
constexpr std::size_t centre_x(int row, int column) {
    return static_cast<std::size_t>(row % 2 == 0 ? (580 * column + 59) / 118 + 2 : (290 * column) / 59 + 5);
}

// The 19 pixels of a hexagon: five rows, three wide at the top and bottom, five in the middle.
template <typename Visit>
constexpr void for_each_hexagon_row(std::size_t x, std::size_t y, Visit&& visit) {
    for (std::size_t dy = 0; dy < 5; ++dy) {
        const std::size_t half = dy == 0 || dy == 4 ? 1 : 2;
        visit(y + dy - 2, x - half, x + half);
    }
}

constexpr int BULLSEYE_X = 74;
constexpr int BULLSEYE_Y = 66;
constexpr int BULLSEYE_REACH = 22;  // whole pixels within 22.8 of the centre
constexpr std::size_t RASTER_WORDS = (MAXICODE_WIDTH + 63) / 64;

// Per raster row: the pixels the bullseye owns, and of those the dark ones of its three
// rings (3.67-7.34, 11.01-14.68, 18.35-22.02). Squared distances are integers, so the
// bounds compare exactly: 13.47, 53.88, 121.22, 215.50, 336.72, 484.88 and 519.84.
// With rows 129/32 pixels apart, the circle of 22.8 reaches the centres of four data
// cells ((11,16) of the mode codeword, (12,18), (13,18) and (14,19) of codeword 3) that
// ISO/IEC 16023 places outside the bullseye, and the edges of eight more ((10,14), (10,15),
// (11,17), (15,19), (17,19), (18,19), (19,18), (20,18)). Every pixel of a codeword cell's
// hexagon stays the hexagon's: the light band outside the outer ring would erase half of
// (18,19), (19,18) and (20,18), enough for a reader sampling a pixel off centre to misread them.
struct BullseyeRow {
    std::array<std::uint64_t, RASTER_WORDS> owned;
    std::array<std::uint64_t, RASTER_WORDS> dark;
};
using BullseyeMasks = std::array<BullseyeRow, 2 * BULLSEYE_REACH + 1>;

constexpr BullseyeMasks build_bullseye() {
    BullseyeMasks masks{};
    for (int dy = -BULLSEYE_REACH; dy <= BULLSEYE_REACH; ++dy)
        for (int dx = -BULLSEYE_REACH; dx <= BULLSEYE_REACH; ++dx) {
            const int d2 = dx * dx + dy * dy;
            if (d2 > 519) continue;
            const auto x = static_cast<std::size_t>(BULLSEYE_X + dx);
            BullseyeRow& row = masks[static_cast<std::size_t>(dy + BULLSEYE_REACH)];
            row.owned[x / 64] |= std::uint64_t{1} << (x % 64);
            if ((d2 >= 14 && d2 <= 53) || (d2 >= 122 && d2 <= 215) || (d2 >= 337 && d2 <= 484))
                row.dark[x / 64] |= std::uint64_t{1} << (x % 64);
        }
    const std::array<MaxiCodeCell, 858> positions = build_bit_positions();
    auto release = [&](MaxiCodeCell c) {
        for_each_hexagon_row(
            centre_x(c.row, c.column), centre_y(c.row), [&](std::size_t y, std::size_t x0, std::size_t x1) {
                const auto k = static_cast<std::ptrdiff_t>(y) - (BULLSEYE_Y - BULLSEYE_REACH);
                if (k < 0 || k >= static_cast<std::ptrdiff_t>(masks.size())) return;
                for (std::size_t x = x0; x <= x1; ++x) {
                    masks[static_cast<std::size_t>(k)].owned[x / 64] &= ~(std::uint64_t{1} << (x % 64));
                    masks[static_cast<std::size_t>(k)].dark[x / 64] &= ~(std::uint64_t{1} << (x % 64));
                }
            });
    };
    for (const MaxiCodeCell c : positions) release(c);
    for (const MaxiCodeCell c : MODE_CELLS) release(c);
    return masks;
}
constexpr BullseyeMasks BULLSEYE = build_bullseye();

// The pixel-row masks of the hexagon in each column: three wide (its top and bottom rows)
// and five wide (its middle rows), for even and odd grid rows.
struct HexagonMasks {
    std::array<std::uint64_t, RASTER_WORDS> narrow;
    std::array<std::uint64_t, RASTER_WORDS> wide;
};
using ColumnMasks = std::array<std::array<HexagonMasks, MAXICODE_COLUMNS>, 2>;

constexpr ColumnMasks build_column_masks() {
    ColumnMasks masks{};
    for (int parity = 0; parity < 2; ++parity)
        for (int k = 0; k < MAXICODE_COLUMNS; ++k) {
            const std::size_t x = centre_x(parity, k);
            HexagonMasks& m = masks[static_cast<std::size_t>(parity)][static_cast<std::size_t>(k)];
            for (std::size_t px = x - 2; px <= x + 2 && px < MAXICODE_WIDTH; ++px) {
                m.wide[px / 64] |= std::uint64_t{1} << (px % 64);
                if (px != x - 2 && px != x + 2) m.narrow[px / 64] |= std::uint64_t{1} << (px % 64);
            }
        }
    return masks;
}
constexpr ColumnMasks COLUMN_MASKS = build_column_masks();

}  // namespace

std::size_t maxicode_centre_y(int row) { return centre_y(row); }
std::size_t maxicode_centre_x(int row, int column) { return centre_x(row, column); }

BitMatrix draw_maxicode_raster(const MaxiCodeGrid& grid) {
    BitMatrix m(MAXICODE_WIDTH, MAXICODE_HEIGHT);
    for (int r = 0; r < MAXICODE_ROWS; ++r) {
        // The dark hexagons of one grid row gathered into its two pixel-row patterns.
        const auto& columns = COLUMN_MASKS[static_cast<std::size_t>(r % 2)];
        const int count = r % 2 == 0 ? MAXICODE_COLUMNS : MAXICODE_COLUMNS - 1;
        HexagonMasks row{};
        for (int k = 0; k < count; ++k) {
            if (!grid[r * MAXICODE_COLUMNS + k]) continue;
            for (std::size_t w = 0; w < RASTER_WORDS; ++w) {
                row.narrow[w] |= columns[static_cast<std::size_t>(k)].narrow[w];
                row.wide[w] |= columns[static_cast<std::size_t>(k)].wide[w];
            }
        }
        const std::size_t top = centre_y(r) - 2;
        for (std::size_t dy = 0; dy < 5 && top + dy < MAXICODE_HEIGHT; ++dy) {
            const auto& pattern = dy == 0 || dy == 4 ? row.narrow : row.wide;
            std::uint64_t* out = m.row(top + dy);
            for (std::size_t w = 0; w < RASTER_WORDS; ++w) out[w] |= pattern[w];
        }
    }
    for (std::size_t k = 0; k < BULLSEYE.size(); ++k) {
        std::uint64_t* row = m.row(BULLSEYE_Y - BULLSEYE_REACH + k);
        for (std::size_t w = 0; w < RASTER_WORDS; ++w) row[w] = (row[w] & ~BULLSEYE[k].owned[w]) | BULLSEYE[k].dark[w];
    }
    return m;
}

Result<Symbol> encode_maxicode(std::string_view payload, const EncodeOptions& options) {
    Result<std::array<std::uint8_t, MAXICODE_CODEWORDS>> stream = build_maxicode_codewords(payload);
    if (!stream) return std::move(stream).error();
    Symbol symbol;
    symbol.symbology = Symbology::Maxicode;
    symbol.kind = SymbologyKind::Hexagonal;
    symbol.modules = draw_maxicode_raster(build_maxicode_grid(*stream));
    symbol.quiet_zone = options.quiet_zone.value_or(MAXICODE_QUIET_ZONE);
    symbol.human_readable = std::string(payload);
    symbol.version_label = "MaxiCode Mode 4 (30x33 hex)";
    symbol.iso15424 = "]U0";
    return symbol;
}

}  // namespace orvantis
