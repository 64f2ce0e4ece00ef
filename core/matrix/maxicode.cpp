// MaxiCode: payload -> code-set codewords (or a structured carrier message) -> primary and
// secondary messages with GF(64) Reed-Solomon checks -> ISO/IEC 16023 hexagon placement ->
// 149 x 133 raster of hexagons with the bullseye drawn over them.
#include "core/matrix/maxicode.h"

#include <algorithm>
#include <string>

#include "core/families.h"
#include "core/math/reed_solomon.h"

namespace orvantis {

namespace {

constexpr const char* NAME = "MaxiCode";

// ISO/IEC 16023 Table 2: the character of every value of every code set, -1 where the
// value is a function (ECI, numeric shift, pad, shifts, latches, lock-in).
constexpr std::int16_t F = -1;
using CodeSetRow = std::array<std::int16_t, 64>;
constexpr std::array<CodeSetRow, 5> MAXICODE_CODE_SETS{{
    // Set A: CR, capitals, FS GS RS, space, punctuation, digits, ':'
    {0x0D, 'A', 'B', 'C', 'D', 'E', 'F', 'G', 'H', 'I', 'J', 'K', 'L', 'M', 'N', 'O', 'P', 'Q', 'R', 'S', 'T',
     'U', 'V', 'W', 'X', 'Y', 'Z', F, 0x1C, 0x1D, 0x1E, F, ' ', F, '"', '#', '$', '%', '&', '\'', '(', ')', '*',
     '+', ',', '-', '.', '/', '0', '1', '2', '3', '4', '5', '6', '7', '8', '9', ':', F, F, F, F, F},
    // Set B: lower case and the remaining ASCII punctuation
    {'`', 'a', 'b', 'c', 'd', 'e', 'f', 'g', 'h', 'i', 'j', 'k', 'l', 'm', 'n', 'o', 'p', 'q', 'r', 's', 't',
     'u', 'v', 'w', 'x', 'y', 'z', F, 0x1C, 0x1D, 0x1E, F, '{', F, '}', '~', 0x7F, ';', '<', '=', '>', '?', '[',
     '\\', ']', '^', '_', ' ', ',', '.', '/', ':', '@', '!', '|', F, F, F, F, F, F, F, F, F},
    // Set C: Latin-1 capitals and symbols, C1 controls 0x80-0x89
    {0xC0, 0xC1, 0xC2, 0xC3, 0xC4, 0xC5, 0xC6, 0xC7, 0xC8, 0xC9, 0xCA, 0xCB, 0xCC, 0xCD, 0xCE, 0xCF,
     0xD0, 0xD1, 0xD2, 0xD3, 0xD4, 0xD5, 0xD6, 0xD7, 0xD8, 0xD9, 0xDA, F,    0x1C, 0x1D, 0x1E, F,
     0xDB, 0xDC, 0xDD, 0xDE, 0xDF, 0xAA, 0xAC, 0xB1, 0xB2, 0xB3, 0xB5, 0xB9, 0xBA, 0xBC, 0xBD, 0xBE,
     0x80, 0x81, 0x82, 0x83, 0x84, 0x85, 0x86, 0x87, 0x88, 0x89, F,    ' ',  F,    F,    F,    F},
    // Set D: Latin-1 small letters and symbols, C1 controls 0x8A-0x94
    {0xE0, 0xE1, 0xE2, 0xE3, 0xE4, 0xE5, 0xE6, 0xE7, 0xE8, 0xE9, 0xEA, 0xEB, 0xEC, 0xED, 0xEE, 0xEF,
     0xF0, 0xF1, 0xF2, 0xF3, 0xF4, 0xF5, 0xF6, 0xF7, 0xF8, 0xF9, 0xFA, F,    0x1C, 0x1D, 0x1E, F,
     0xFB, 0xFC, 0xFD, 0xFE, 0xFF, 0xA1, 0xA8, 0xAB, 0xAF, 0xB0, 0xB4, 0xB7, 0xB8, 0xBB, 0xBF, 0x8A,
     0x8B, 0x8C, 0x8D, 0x8E, 0x8F, 0x90, 0x91, 0x92, 0x93, 0x94, F,    ' ',  F,    F,    F,    F},
    // Set E: C0 controls, the rest of Latin-1, C1 controls 0x95-0x9F
    {0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0x0A, 0x0B, 0x0C, 0x0D, 0x0E, 0x0F,
     0x10, 0x11, 0x12, 0x13, 0x14, 0x15, 0x16, 0x17, 0x18, 0x19, 0x1A, F,    F,    F,    0x1B, F,
     0x1C, 0x1D, 0x1E, 0x1F, 0x9F, 0xA0, 0xA2, 0xA3, 0xA4, 0xA5, 0xA6, 0xA7, 0xA9, 0xAD, 0xAE, 0xB6,
     0x95, 0x96, 0x97, 0x98, 0x99, 0x9A, 0x9B, 0x9C, 0x9D, 0x9E, F,    ' ',  F,    F,    F,    F},
}};

constexpr std::uint8_t ABSENT = 0xFF;
using ValueTable = std::array<std::array<std::uint8_t, 256>, 5>;

// The inverse of MAXICODE_CODE_SETS: the value of every byte in every set.
constexpr ValueTable build_value_table() {
    ValueTable t{};
    for (auto& row : t) row.fill(ABSENT);
    for (std::size_t s = 0; s < 5; ++s)
        for (std::size_t v = 0; v < 64; ++v)
            if (MAXICODE_CODE_SETS[s][v] >= 0) t[s][static_cast<std::size_t>(MAXICODE_CODE_SETS[s][v])] = static_cast<std::uint8_t>(v);
    return t;
}
constexpr ValueTable MAXICODE_VALUES = build_value_table();

constexpr bool every_byte_has_a_set() {
    for (std::size_t b = 0; b < 256; ++b) {
        bool found = false;
        for (const auto& row : MAXICODE_VALUES) found = found || row[b] != ABSENT;
        if (!found) return false;
    }
    return true;
}
static_assert(every_byte_has_a_set(), "code sets A to E cover all 256 byte values");

// Function values. 63 latches A <-> B; in C, D and E, 58 latches to A and 63 to B.
// 60, 61 and 62 shift to C, D and E for one character in every set; the same value
// sent in the set just shifted to locks it in.
constexpr std::uint8_t CW_NUMERIC_SHIFT = 31;
constexpr std::uint8_t CW_PAD = 33;
constexpr std::uint8_t CW_LATCH_A = 58;
constexpr std::uint8_t CW_LATCH_OTHER = 63;
constexpr std::uint8_t CW_SHIFT_C = 60;

constexpr std::uint8_t shift_code(MaxiCodeSet set) {
    return static_cast<std::uint8_t>(CW_SHIFT_C + (static_cast<int>(set) - static_cast<int>(MaxiCodeSet::C)));
}

std::uint8_t value_in(MaxiCodeSet set, std::uint8_t byte) {
    return MAXICODE_VALUES[static_cast<std::size_t>(set)][byte];
}

bool is_extended(MaxiCodeSet set) { return set >= MaxiCodeSet::C; }

bool is_digit(std::uint8_t b) { return b >= '0' && b <= '9'; }

// The one of C, D and E holding a byte that A and B lack.
MaxiCodeSet extended_set_of(std::uint8_t byte) {
    for (MaxiCodeSet s : {MaxiCodeSet::C, MaxiCodeSet::D, MaxiCodeSet::E})
        if (value_in(s, byte) != ABSENT) return s;
    internal_failure("MaxiCode byte in no code set");
}

// True when locking into `target` for the run starting at i costs fewer codewords than
// single shifts: shift + lock-in, the run, and a latch out when data follows.
bool lock_pays(const std::uint8_t* bytes, std::size_t i, std::size_t n, MaxiCodeSet current, MaxiCodeSet target) {
    std::size_t shifted = 0, run = 0;
    for (; i + run < n && value_in(target, bytes[i + run]) != ABSENT; ++run)
        shifted += value_in(current, bytes[i + run]) != ABSENT ? 1 : 2;
    const std::size_t locked = 2 + run + (i + run < n ? 1 : 0);
    return locked < shifted;
}

}  // namespace

std::optional<std::uint8_t> lookup_maxicode_value(MaxiCodeSet set, std::uint8_t byte) {
    const std::uint8_t v = value_in(set, byte);
    if (v == ABSENT) return std::nullopt;
    return v;
}
std::optional<std::uint8_t> lookup_maxicode_set_a_value(std::uint8_t byte) {
    return lookup_maxicode_value(MaxiCodeSet::A, byte);
}
std::optional<std::uint8_t> lookup_maxicode_set_b_value(std::uint8_t byte) {
    return lookup_maxicode_value(MaxiCodeSet::B, byte);
}

std::vector<std::uint8_t> encode_maxicode_message(std::string_view data, std::size_t capacity) {
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(data.data());
    const std::size_t n = data.size();
    std::vector<std::uint8_t> out;
    out.reserve(std::min(2 * n, capacity) + 1);
    MaxiCodeSet current = MaxiCodeSet::A;
    std::size_t i = 0;
    while (i < n) {
        const std::uint8_t b = bytes[i];
        // Numeric shift: nine digits as one 30-bit number in five codewords, any set.
        if (i + 9 <= n && std::all_of(bytes + i, bytes + i + 9, is_digit)) {
            std::uint32_t number = 0;
            for (std::size_t k = 0; k < 9; ++k) number = number * 10 + (bytes[i + k] - '0');
            out.push_back(CW_NUMERIC_SHIFT);
            for (int shift = 24; shift >= 0; shift -= 6) out.push_back(static_cast<std::uint8_t>((number >> shift) & 63));
            i += 9;
            continue;
        }
        if (const std::uint8_t v = value_in(current, b); v != ABSENT) {
            out.push_back(v);
            ++i;
            continue;
        }
        // A and B are reached by latching: from each other with 63, from C, D or E with 58 (A) or 63 (B).
        bool latched = false;
        for (MaxiCodeSet s : {MaxiCodeSet::A, MaxiCodeSet::B}) {
            if (s == current || value_in(s, b) == ABSENT) continue;
            out.push_back(is_extended(current) && s == MaxiCodeSet::A ? CW_LATCH_A : CW_LATCH_OTHER);
            current = s;
            latched = true;
            break;
        }
        if (latched) continue;
        // C, D and E: a single shift, or shift and lock-in for a run long enough.
        const MaxiCodeSet target = extended_set_of(b);
        out.push_back(shift_code(target));
        if (lock_pays(bytes, i, n, current, target)) {
            out.push_back(shift_code(target));
            current = target;
        } else {
            out.push_back(value_in(target, b));
            ++i;
        }
    }
    if (is_extended(current) && out.size() < capacity) out.push_back(CW_LATCH_A);
    return out;
}

std::optional<MaxiCodeCarrier> split_maxicode_carrier(std::string_view payload) {
    constexpr std::string_view HEADER = "[)>\x1E" "01\x1D";
    MaxiCodeCarrier c;
    std::size_t at = 0;
    if (payload.substr(0, HEADER.size()) == HEADER && payload.size() >= HEADER.size() + 2 &&
        is_digit(static_cast<std::uint8_t>(payload[HEADER.size()])) &&
        is_digit(static_cast<std::uint8_t>(payload[HEADER.size() + 1]))) {
        c.header_length = HEADER.size() + 2;
        at = c.header_length;
    }
    const std::size_t gs1 = payload.substr(0, at + 10).find('\x1D', at);
    if (gs1 == std::string_view::npos) return std::nullopt;
    c.postcode_index = at;
    c.postcode = payload.substr(at, gs1 - at);
    // Up to nine printable Code Set A characters: mode 2 takes nine digits, mode 3 six characters.
    const bool printable_set_a = std::all_of(c.postcode.begin(), c.postcode.end(), [](char ch) {
        const auto b = static_cast<std::uint8_t>(ch);
        return b >= 0x20 && value_in(MaxiCodeSet::A, b) != ABSENT;
    });
    if (c.postcode.empty() || c.postcode.size() > 9 || !printable_set_a) return std::nullopt;
    // Country and service class: three digits, each followed by GS.
    std::uint16_t fields[2];
    at = gs1 + 1;
    for (std::uint16_t& field : fields) {
        if (payload.size() < at + 4 || payload[at + 3] != '\x1D') return std::nullopt;
        field = 0;
        for (std::size_t k = 0; k < 3; ++k) {
            const auto d = static_cast<std::uint8_t>(payload[at + k]);
            if (!is_digit(d)) return std::nullopt;
            field = static_cast<std::uint16_t>(field * 10 + (d - '0'));
        }
        at += 4;
    }
    c.country = fields[0];
    c.service_class = fields[1];
    c.rest_index = at;
    return c;
}

std::array<std::uint8_t, 10> build_maxicode_carrier_primary(unsigned mode, std::string_view postcode,
                                                             std::uint16_t country, std::uint16_t service_class) {
    std::uint64_t postal_bits;  // 36 bits after the mode
    if (mode == 2) {
        std::uint64_t number = 0;
        for (char ch : postcode) number = number * 10 + static_cast<std::uint64_t>(ch - '0');
        postal_bits = number | (std::uint64_t{postcode.size()} << 30);
    } else {
        // Six Code Set A characters, the first most significant, short codes padded with spaces.
        postal_bits = 0;
        for (std::size_t k = 0; k < 6; ++k) {
            const auto b = k < postcode.size() ? static_cast<std::uint8_t>(postcode[k]) : std::uint8_t{' '};
            postal_bits = (postal_bits << 6) | value_in(MaxiCodeSet::A, b);
        }
    }
    const std::uint64_t bits = std::uint64_t{mode} | (postal_bits << 4) | (std::uint64_t{country} << 40) |
                               (std::uint64_t{service_class} << 50);
    std::array<std::uint8_t, 10> primary{};
    for (std::size_t k = 0; k < 10; ++k) primary[k] = static_cast<std::uint8_t>((bits >> (6 * k)) & 63);
    return primary;
}

namespace {

const GaloisField& maxicode_field() {
    static const GaloisField field = build_galois_field(6, 0x43);
    return field;
}

std::vector<std::uint16_t> check_codewords(std::span<const std::uint16_t> data, std::size_t n) {
    return rs_encode_gf2m(maxicode_field(), data, n, 1);
}

}  // namespace

std::array<std::uint8_t, MAXICODE_CODEWORDS> build_maxicode_stream(std::span<const std::uint8_t, 10> primary,
                                                                    std::span<const std::uint8_t> secondary) {
    if (secondary.size() != 84 && secondary.size() != 68) internal_failure("MaxiCode secondary message size");
    std::array<std::uint8_t, MAXICODE_CODEWORDS> stream{};
    std::array<std::uint16_t, 42> half{};
    for (std::size_t k = 0; k < 10; ++k) {
        stream[k] = primary[k];
        half[k] = primary[k];
    }
    const std::vector<std::uint16_t> primary_checks = check_codewords(std::span(half.data(), 10), 10);
    for (std::size_t k = 0; k < 10; ++k) stream[10 + k] = static_cast<std::uint8_t>(primary_checks[k]);

    const std::size_t data = secondary.size();
    const std::size_t half_data = data / 2;
    const std::size_t half_checks = (MAXICODE_CODEWORDS - 20 - data) / 2;  // 20 standard, 28 enhanced
    for (std::size_t k = 0; k < data; ++k) stream[20 + k] = secondary[k];
    for (std::size_t parity = 0; parity < 2; ++parity) {
        for (std::size_t k = 0; k < half_data; ++k) half[k] = secondary[2 * k + parity];
        const std::vector<std::uint16_t> checks = check_codewords(std::span(half.data(), half_data), half_checks);
        for (std::size_t k = 0; k < half_checks; ++k)
            stream[20 + data + 2 * k + parity] = static_cast<std::uint8_t>(checks[k]);
    }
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
    const int primary_blocks[11][2] = {{4, 4}, {6, 4}, {7, 9}, {7, 4}, {3, 4}, {4, 10},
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

// The mode codeword sits in the ring of cells round the bullseye's upper right.
constexpr std::array<MaxiCodeCell, 6> MODE_CELLS{{{15, 19}, {17, 19}, {9, 16}, {10, 16}, {11, 17}, {11, 16}}};

}  // namespace

constinit const std::array<MaxiCodeCell, 6> MAXICODE_MODE_CELLS = MODE_CELLS;
constinit const std::array<MaxiCodeCell, 858> MAXICODE_BIT_POSITIONS = build_bit_positions();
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
// ISO/IEC 16023 places outside the bullseye; their hexagons stay theirs, so no codeword
// is lost to the drawing.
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
        for_each_hexagon_row(centre_x(c.row, c.column), centre_y(c.row), [&](std::size_t y, std::size_t x0, std::size_t x1) {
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
        for (std::size_t w = 0; w < RASTER_WORDS; ++w)
            row[w] = (row[w] & ~BULLSEYE[k].owned[w]) | BULLSEYE[k].dark[w];
    }
    return m;
}

namespace {

struct ModeShape {
    std::size_t secondary;  // data codewords of the secondary message
    const char* label;
};

ModeShape mode_shape(unsigned mode) {
    switch (mode) {
        case 2: return {84, "MaxiCode Mode 2 (30x33 hex)"};
        case 3: return {84, "MaxiCode Mode 3 (30x33 hex)"};
        case 5: return {68, "MaxiCode Mode 5 (30x33 hex)"};
        case 6: return {84, "MaxiCode Mode 6 (30x33 hex)"};
        default: return {84, "MaxiCode Mode 4 (30x33 hex)"};
    }
}

// Codewords padded with 33 up to `size`.
void pad_to(std::vector<std::uint8_t>& codewords, std::size_t size) { codewords.resize(size, CW_PAD); }

Symbol finish_symbol(std::span<const std::uint8_t, MAXICODE_CODEWORDS> stream, unsigned mode, std::string_view payload,
                     const EncodeOptions& options) {
    Symbol symbol;
    symbol.symbology = Symbology::Maxicode;
    symbol.kind = SymbologyKind::Hexagonal;
    symbol.modules = draw_maxicode_raster(build_maxicode_grid(stream));
    symbol.quiet_zone = options.quiet_zone.value_or(MAXICODE_QUIET_ZONE);
    symbol.human_readable = std::string(payload);
    symbol.version_label = mode_shape(mode).label;
    // ISO/IEC 16023 Annex: ]U1 for the structured carrier modes, ]U0 otherwise.
    symbol.iso15424 = mode == 2 || mode == 3 ? "]U1" : "]U0";
    return symbol;
}

}  // namespace

Result<std::array<std::uint8_t, MAXICODE_CODEWORDS>> build_maxicode_codewords(std::string_view payload,
                                                                               unsigned mode) {
    if (mode < 2 || mode > 6) return EncodeError::invalid_option("MaxiCode mode must be 2 to 6");
    if (payload.empty()) return EncodeError::empty_input();
    const std::size_t secondary_size = mode_shape(mode).secondary;
    std::array<std::uint8_t, 10> primary;
    std::vector<std::uint8_t> secondary;
    if (mode == 2 || mode == 3) {
        const std::optional<MaxiCodeCarrier> carrier = split_maxicode_carrier(payload);
        if (!carrier)
            return EncodeError::invalid_option(
                "MaxiCode mode 2 and 3 need postal code, 3-digit country and 3-digit service class, each followed by GS");
        if (mode == 2) {
            for (std::size_t k = 0; k < carrier->postcode.size(); ++k)
                if (!is_digit(static_cast<std::uint8_t>(carrier->postcode[k])))
                    return EncodeError::invalid_character(NAME, static_cast<std::uint8_t>(carrier->postcode[k]),
                                                          carrier->postcode_index + k);
        } else if (carrier->postcode.size() > 6) {
            return EncodeError::invalid_length(NAME, "1 to 6 characters", carrier->postcode.size());
        }
        primary = build_maxicode_carrier_primary(mode, carrier->postcode, carrier->country, carrier->service_class);
        // The secondary message keeps the header; the carrier fields live in the primary.
        std::string rest(payload.substr(0, carrier->header_length));
        rest.append(payload.substr(carrier->rest_index));
        secondary = encode_maxicode_message(rest, secondary_size);
        if (secondary.size() > secondary_size) return EncodeError::data_too_large(NAME, secondary_size, secondary.size());
    } else {
        // Modes 4 to 6: the mode, then the message's first nine codewords, then the rest.
        const std::size_t capacity = 9 + secondary_size;
        std::vector<std::uint8_t> message = encode_maxicode_message(payload, capacity);
        if (message.size() > capacity) return EncodeError::data_too_large(NAME, capacity, message.size());
        pad_to(message, capacity);
        primary[0] = static_cast<std::uint8_t>(mode);
        std::copy_n(message.begin(), 9, primary.begin() + 1);
        secondary.assign(message.begin() + 9, message.end());
    }
    pad_to(secondary, secondary_size);
    return build_maxicode_stream(primary, secondary);
}

Result<Symbol> encode_maxicode_mode(std::string_view payload, unsigned mode, const EncodeOptions& options) {
    Result<std::array<std::uint8_t, MAXICODE_CODEWORDS>> stream = build_maxicode_codewords(payload, mode);
    if (!stream) return std::move(stream).error();
    return finish_symbol(*stream, mode, payload, options);
}

Result<Symbol> encode_maxicode(std::string_view payload, const EncodeOptions& options) {
    unsigned mode = options.ecc_level >= 3 ? 5 : 4;
    if (const std::optional<MaxiCodeCarrier> carrier = split_maxicode_carrier(payload)) {
        // Only where a reader gives the payload back as it is. It puts the carrier fields
        // right after a header, so the rest must not begin with one of its own; and it
        // reads a mode 3 postal code as all six characters, padding included.
        const std::string_view rest = payload.substr(carrier->rest_index);
        const bool numeric = std::all_of(carrier->postcode.begin(), carrier->postcode.end(),
                                         [](char ch) { return is_digit(static_cast<std::uint8_t>(ch)); });
        if ((carrier->header_length != 0 || rest.substr(0, 7) != "[)>\x1E" "01\x1D") &&
            (numeric || carrier->postcode.size() == 6))
            mode = numeric ? 2 : 3;
    }
    return encode_maxicode_mode(payload, mode, options);
}

}  // namespace orvantis
