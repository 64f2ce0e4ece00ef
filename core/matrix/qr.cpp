// QR Code Model 2 (ISO/IEC 18004): one data segment, Reed-Solomon blocks, function
// patterns, codeword placement, the best of the eight masks (scored in qr_mask_penalty.cpp),
// format and version words.
#include "core/matrix/qr.h"

#include <algorithm>
#include <bit>
#include <cstdlib>

#include "core/math/reed_solomon.h"
#include "core/matrix/qr_mask_penalty.h"

namespace orvantis {

namespace {

constexpr std::array<std::uint8_t, 59> build_alnum_values() {
    std::array<std::uint8_t, 59> values{};
    for (auto& v : values) v = 0xFF;
    for (std::size_t i = 0; i < QR_ALNUM_CHARSET.size(); ++i)
        values[static_cast<std::uint8_t>(QR_ALNUM_CHARSET[i]) - 32] = static_cast<std::uint8_t>(i);
    return values;
}

const char* const LEVEL_LETTERS = "LMQH";

constexpr unsigned MAX_WORDS_PER_ROW = 3;  // 177 modules, the size of version 40

// Mask conditions depend on the row only through i mod 2, i mod 3 and (i div 2) mod 2, so
// twelve rows repeat; each is kept as a packed row of 192 columns (the widest grid is 177).
constexpr unsigned MASK_ROW_PERIOD = 12;
using MaskRows = std::array<std::array<std::array<std::uint64_t, MAX_WORDS_PER_ROW>, MASK_ROW_PERIOD>, 8>;

constexpr bool mask_condition(unsigned mask, std::size_t i, std::size_t j) {
    switch (mask) {
    case 0: return (i + j) % 2 == 0;
    case 1: return i % 2 == 0;
    case 2: return j % 3 == 0;
    case 3: return (i + j) % 3 == 0;
    case 4: return (i / 2 + j / 3) % 2 == 0;
    case 5: return (i * j) % 2 + (i * j) % 3 == 0;
    case 6: return ((i * j) % 2 + (i * j) % 3) % 2 == 0;
    default: return ((i + j) % 2 + (i * j) % 3) % 2 == 0;
    }
}

constexpr MaskRows build_mask_rows() {
    MaskRows rows{};
    for (unsigned m = 0; m < 8; ++m)
        for (std::size_t i = 0; i < MASK_ROW_PERIOD; ++i)
            for (std::size_t j = 0; j < 64 * MAX_WORDS_PER_ROW; ++j)
                if (mask_condition(m, i, j)) rows[m][i][j / 64] |= std::uint64_t{1} << (j % 64);
    return rows;
}

constexpr MaskRows QR_MASK_ROWS = build_mask_rows();

// ISO/IEC 18004, 7.9.1: BCH(15,5) with generator 0x537, masked with 0x5412.
constexpr std::array<std::array<std::uint32_t, 8>, 4> build_format_words() {
    std::array<std::array<std::uint32_t, 8>, 4> words{};
    for (unsigned level = 0; level < 4; ++level)
        for (unsigned mask = 0; mask < 8; ++mask) {
            const std::uint32_t data = QR_FORMAT_EC_BITS[level] * 8 + mask;
            words[level][mask] = ((data << 10) | gf2_remainder(data << 10, 0x537)) ^ 0x5412;
        }
    return words;
}

constexpr auto QR_FORMAT_WORDS = build_format_words();

std::size_t count_bits(QrMode mode, unsigned version) {
    const unsigned group = version <= 9 ? 0 : version <= 26 ? 1 : 2;
    static constexpr std::uint8_t BITS[3][3] = {{10, 12, 14}, {9, 11, 13}, {8, 16, 16}};
    return BITS[static_cast<unsigned>(mode)][group];
}

std::size_t eci_bits(std::uint32_t designator) { return designator <= 127 ? 8 : designator <= 16383 ? 16 : 24; }

// The modules of the format bits as word index into the grid and bit within the word:
// bit i (0 the least significant) at entries 2i and 2i + 1 (ISO/IEC 18004, 7.9.1).
struct FormatModule {
    std::uint32_t word;
    std::uint32_t bit;
};
using FormatModules = std::array<FormatModule, 30>;

FormatModules format_modules(std::size_t size, std::size_t words_per_row) {
    auto at = [&](std::size_t x, std::size_t y) {
        return FormatModule{static_cast<std::uint32_t>(y * words_per_row + x / 64), static_cast<std::uint32_t>(x % 64)};
    };
    FormatModules m{};
    for (std::size_t i = 0; i < 15; ++i) {
        // Around the top-left finder: up column 8, stepping over the timing row, then left along row 8.
        m[2 * i] = i <= 5 ? at(8, i) : i <= 7 ? at(8, i + 1) : i == 8 ? at(7, 8) : at(14 - i, 8);
        // Along row 8 below the top-right finder, then down column 8 beside the bottom-left one.
        m[2 * i + 1] = i <= 7 ? at(size - 1 - i, 8) : at(8, size - 15 + i);
    }
    return m;
}

void write_format_bits(std::uint64_t* words, const FormatModules& modules, std::uint32_t word) {
    for (std::size_t k = 0; k < modules.size(); ++k) {
        const FormatModule m = modules[k];
        const std::uint64_t bit = std::uint64_t{(word >> (k / 2)) & 1u} << m.bit;
        words[m.word] = (words[m.word] & ~(std::uint64_t{1} << m.bit)) | bit;
    }
}

// Flips both modules of every format bit set in `difference`.
void flip_format_bits(std::uint64_t* words, const FormatModules& modules, std::uint32_t difference) {
    for (; difference != 0; difference &= difference - 1) {
        const auto i = static_cast<std::size_t>(std::countr_zero(difference));
        words[modules[2 * i].word] ^= std::uint64_t{1} << modules[2 * i].bit;
        words[modules[2 * i + 1].word] ^= std::uint64_t{1} << modules[2 * i + 1].bit;
    }
}

// Writes the 15 format bits into both copies and marks them as function modules, with the
// dark module beside the lower one.
void reserve_format_bits(BitMatrix& modules, BitMatrix& function_modules, const FormatModules& at, std::uint32_t word) {
    write_format_bits(modules.words.data(), at, word);
    for (const FormatModule& m : at) function_modules.words[m.word] |= std::uint64_t{1} << m.bit;
    const std::size_t size = modules.width;
    modules.set(8, size - 8);
    function_modules.set(8, size - 8);
}

// Writes `count` (at most 57) bits of `pattern` into row y from column x0 on, bit k to column
// x0 + k, and marks them as function modules; columns outside the grid are dropped.
[[gnu::always_inline]] inline void draw_row_bits(QrGrid& g, std::size_t y, int x0, std::uint64_t pattern,
                                                 unsigned count) {
    const int width = static_cast<int>(g.modules.width);
    std::uint64_t mask = (std::uint64_t{1} << count) - 1;
    if (x0 < 0) {
        if (-x0 >= static_cast<int>(count)) return;
        pattern >>= -x0;
        mask >>= -x0;
        x0 = 0;
    }
    if (x0 >= width) return;
    if (x0 + static_cast<int>(count) > width) mask &= (std::uint64_t{1} << (width - x0)) - 1;
    pattern &= mask;
    const auto at = static_cast<std::size_t>(x0);
    std::uint64_t* modules = g.modules.row(y) + at / 64;
    std::uint64_t* function = g.function_modules.row(y) + at / 64;
    const unsigned shift = at % 64;
    modules[0] = (modules[0] & ~(mask << shift)) | (pattern << shift);
    function[0] |= mask << shift;
    if (shift != 0 && shift + count > 64) {
        modules[1] = (modules[1] & ~(mask >> (64 - shift))) | (pattern >> (64 - shift));
        function[1] |= mask >> (64 - shift);
    }
}

// Row 6 and column 6: dark on even positions.
void draw_timing_patterns(QrGrid& g) {
    const std::size_t size = g.modules.width;
    for (std::size_t x = 0; x < size; x += 56) {
        const unsigned count = static_cast<unsigned>(std::min<std::size_t>(56, size - x));
        draw_row_bits(g, 6, static_cast<int>(x), 0x55555555555555u, count);
    }
    constexpr std::uint64_t COLUMN_6 = std::uint64_t{1} << 6;
    for (std::size_t y = 0; y < size; y += 2) {
        g.modules.row(y)[0] |= COLUMN_6;
        g.function_modules.row(y)[0] |= COLUMN_6;
    }
    for (std::size_t y = 1; y < size; y += 2) g.function_modules.row(y)[0] |= COLUMN_6;
}

void draw_alignment_patterns(QrGrid& g, unsigned version) {
    if (version < 2) return;
    const int size = static_cast<int>(g.modules.width);
    const int n = static_cast<int>(version / 7 + 2);
    const int v = static_cast<int>(version);
    const int step = version == 32 ? 26 : (4 * v + 2 * n + 1) / (2 * n - 2) * 2;
    std::array<int, 7> positions{};
    positions[0] = 6;
    for (int k = n - 2, p = 1; k >= 0; --k, ++p) positions[static_cast<std::size_t>(p)] = size - 7 - k * step;
    // Rows of the 5x5 pattern: dark ring, light ring, dark centre.
    constexpr std::uint64_t ROWS[5] = {0b11111, 0b10001, 0b10101, 0b10001, 0b11111};
    for (int a = 0; a < n; ++a)
        for (int b = 0; b < n; ++b) {
            const bool on_finder = (a == 0 && b == 0) || (a == 0 && b == n - 1) || (a == n - 1 && b == 0);
            if (on_finder) continue;
            const int cx = positions[static_cast<std::size_t>(a)], cy = positions[static_cast<std::size_t>(b)];
            for (int dy = -2; dy <= 2; ++dy)
                draw_row_bits(g, static_cast<std::size_t>(cy + dy), cx - 2, ROWS[dy + 2], 5);
        }
}

void draw_version_info(QrGrid& g, unsigned version) {
    if (version < 7) return;
    const std::size_t size = g.modules.width;
    const std::uint32_t word = qr_version_word(version);
    for (unsigned i = 0; i < 18; ++i) {
        const bool dark = (word >> i) & 1u;
        const std::size_t a = size - 11 + i % 3, b = i / 3;
        g.modules.set(a, b, dark);
        g.modules.set(b, a, dark);
        g.function_modules.set(a, b);
        g.function_modules.set(b, a);
    }
}

// The bit stream of step 6: headers, count and data, at `version`.
std::size_t stream_bit_length(QrMode mode, std::size_t count, bool fnc1, const std::uint32_t* eci, unsigned version) {
    std::size_t bits = 4 + count_bits(mode, version) + qr_data_bit_length(mode, count);
    if (fnc1) bits += 4;
    if (eci) bits += 4 + eci_bits(*eci);
    return bits;
}

// Data codewords cut into blocks, short blocks first, each followed by its check
// codewords, and interleaved codeword by codeword (ISO/IEC 18004, 7.6).
std::vector<std::uint8_t> add_ec_and_interleave(const std::vector<std::uint8_t>& data, unsigned version,
                                                unsigned level) {
    const std::size_t total = qr_total_codewords(version);
    const std::size_t blocks = QR_NUM_EC_BLOCKS[level][version - 1];
    const std::size_t ec = QR_EC_CODEWORDS_PER_BLOCK[level][version - 1];
    const std::size_t long_blocks = total % blocks;
    const std::size_t short_data = total / blocks - ec;
    const std::size_t data_total = data.size();
    if (data_total != short_data * blocks + long_blocks) internal_failure("QR data codewords do not fill the blocks");

    std::vector<std::uint8_t> sequence(total);
    const RsBlockEncoder encoder = QR_BLOCK_ENCODERS[ec];
    std::size_t offset = 0;
    for (std::size_t b = 0; b < blocks; ++b) {
        const bool is_long = b >= blocks - long_blocks;
        const std::size_t length = short_data + (is_long ? 1 : 0);
        const std::uint8_t* block = data.data() + offset;
        for (std::size_t i = 0; i < short_data; ++i) sequence[i * blocks + b] = block[i];
        if (is_long) sequence[short_data * blocks + (b - (blocks - long_blocks))] = block[short_data];
        // Check codeword i of block b lands straight in its interleaved place.
        encoder.encode(block, length, 1, sequence.data() + data_total + b, blocks);
        offset += length;
    }
    return sequence;
}

// The codeword bits stream through the top of `pending`, refilled a byte at a time; past
// the end of the sequence zero bits follow, which leave the remainder modules light.
struct CodewordBits {
    const std::uint8_t* next;
    const std::uint8_t* end;
    std::uint64_t pending = 0;
    unsigned available = 0;
    std::size_t loaded = 0;  // bytes streamed in, the zero bytes past the end included

    void refill() {
        while (available <= 56) {
            pending |= std::uint64_t{next != end ? *next++ : std::uint8_t{0}} << (56 - available);
            available += 8;
            ++loaded;
        }
    }
    std::size_t taken() const { return 8 * loaded - available; }
};

// One two-column strip whose left column is bit `shift` of word `index` of each row; with
// `Spans`, shift is 63 and the right column is bit 0 of the next word.
template <bool Spans>
void place_strip(BitMatrix& modules, const std::uint64_t* data_modules, CodewordBits& in, std::size_t index,
                 unsigned shift, bool upward) {
    const std::size_t size = modules.width;
    const std::size_t wpr = modules.words_per_row;
    const std::ptrdiff_t dy = upward ? -1 : 1;
    std::size_t y = upward ? size - 1 : 0;
    for (std::size_t step = 0; step < size; ++step, y += dy) {
        if (in.available < 2) in.refill();
        const std::uint64_t* data_row = data_modules + y * wpr + index;
        std::uint64_t* row = modules.row(y) + index;
        // pair: bit 0 the left module takes data, bit 1 the right one.
        const auto pair =
            static_cast<unsigned>(Spans ? (data_row[0] >> 63) | ((data_row[1] & 1) << 1) : (data_row[0] >> shift) & 3);
        if (pair == 0) continue;
        // The right module takes the top bit and the left one the next (ISO/IEC 18004, 7.7.3):
        // the top two bits as they stand when both take data, else the top bit where it goes.
        const std::uint64_t bits = pair == 3 ? in.pending >> 62 : (in.pending >> 63) << (pair >> 1);
        const unsigned used = pair == 3 ? 2 : 1;
        if constexpr (Spans) {
            row[0] |= (bits & 1) << 63;
            row[1] |= bits >> 1;
        } else {
            row[0] |= bits << shift;
        }
        in.pending <<= used;
        in.available -= used;
    }
}

// ISO/IEC 18004, 7.7.3: two-column strips from the right, alternating upward and
// downward, skipping the vertical timing column and every function module. `data_modules`
// marks the modules that take data, row by row as in `modules`.
void place_codewords(BitMatrix& modules, const std::uint64_t* data_modules, const std::vector<std::uint8_t>& sequence) {
    CodewordBits in{sequence.data(), sequence.data() + sequence.size()};
    bool upward = true;
    for (int right = static_cast<int>(modules.width) - 1; right >= 1; right -= 2) {
        if (right == 6) right = 5;
        const auto left = static_cast<std::size_t>(right - 1);
        if (left % 64 == 63) place_strip<true>(modules, data_modules, in, left / 64, 63, upward);
        else place_strip<false>(modules, data_modules, in, left / 64, left % 64, upward);
        upward = !upward;
    }
    // Every codeword placed; at most 7 remainder modules (ISO/IEC 18004, table 1).
    const std::size_t bits = sequence.size() * 8;
    if (in.taken() < bits || in.taken() - bits > 7) internal_failure("QR codewords do not fit the data modules");
}

// Masked copy of the grid, W words a row: the pattern row repeats every MASK_ROW_PERIOD rows.
template <std::size_t W>
void mask_rows(std::uint64_t* dst, const std::uint64_t* src, const std::uint64_t* data_modules, std::size_t size,
               unsigned mask) {
    for (std::size_t y = 0, period = 0; y < size; ++y, src += W, data_modules += W, dst += W) {
        const std::uint64_t* pattern = QR_MASK_ROWS[mask][period].data();
        for (std::size_t i = 0; i < W; ++i) dst[i] = src[i] ^ (pattern[i] & data_modules[i]);
        period = period + 1 == MASK_ROW_PERIOD ? 0 : period + 1;
    }
}

void mask_into(BitMatrix& out, const BitMatrix& modules, const std::uint64_t* data_modules, unsigned mask) {
    std::uint64_t* dst = out.words.data();
    const std::uint64_t* src = modules.words.data();
    switch (modules.words_per_row) {
    case 1: return mask_rows<1>(dst, src, data_modules, modules.height, mask);
    case 2: return mask_rows<2>(dst, src, data_modules, modules.height, mask);
    case 3: return mask_rows<3>(dst, src, data_modules, modules.height, mask);
    default: internal_failure("QR grid wider than version 40");
    }
}

// Scores each mask on one scratch grid (data masked, format word of that mask in place)
// and applies the first one with the lowest penalty to the symbol.
unsigned apply_best_mask(BitMatrix& modules, const std::uint64_t* data_modules, const FormatModules& format,
                         unsigned level) {
    const std::size_t size = modules.width;
    // Every trial copies the format modules with mask 0's word in place, and flips those
    // where its own word differs.
    const std::uint32_t mask0_word = qr_format_word(level, 0);
    write_format_bits(modules.words.data(), format, mask0_word);
    BitMatrix trial(size, size);
    unsigned best_mask = 0;
    std::uint32_t best_score = 0;
    for (unsigned mask = 0; mask < 8; ++mask) {
        mask_into(trial, modules, data_modules, mask);
        flip_format_bits(trial.words.data(), format, mask0_word ^ qr_format_word(level, mask));
        const std::uint32_t score = score_qr_penalty(trial);
        if (mask == 0 || score < best_score) {
            best_score = score;
            best_mask = mask;
        }
    }
    mask_into(modules, modules, data_modules, best_mask);
    return best_mask;
}

// The function patterns of one version with format areas reserved (level L, mask 0 in
// them), drawn for each symbol, and where its format bits go.
struct QrFunctionTemplate {
    QrGrid grid;
    FormatModules format;
};

QrFunctionTemplate build_function_template(unsigned version) {
    if (version < 1 || version > 40) internal_failure("QR version out of range");
    const std::size_t size = 4 * version + 17;
    QrFunctionTemplate t{{BitMatrix(size, size), BitMatrix(size, size)}, {}};
    QrGrid& g = t.grid;
    t.format = format_modules(size, g.modules.words_per_row);
    draw_timing_patterns(g);
    const int far = static_cast<int>(size) - 4;
    draw_qr_finder(g, 3, 3);
    draw_qr_finder(g, far, 3);
    draw_qr_finder(g, 3, far);
    draw_alignment_patterns(g, version);
    reserve_format_bits(g.modules, g.function_modules, t.format, qr_format_word(0, 0));
    draw_version_info(g, version);
    return t;
}

// The map of the modules that take data, turned in place out of the function modules: not
// a function module, and inside the row.
std::vector<std::uint64_t> data_module_map(BitMatrix&& function_modules) {
    const std::size_t size = function_modules.width;
    const std::size_t wpr = function_modules.words_per_row;
    std::vector<std::uint64_t> map = std::move(function_modules.words);
    for (std::size_t i = 0; i < wpr; ++i) {
        const std::size_t lo = 64 * i;
        const std::uint64_t inside = size >= lo + 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << (size - lo)) - 1;
        for (std::size_t y = 0; y < size; ++y) map[y * wpr + i] = ~map[y * wpr + i] & inside;
    }
    return map;
}

}  // namespace

const std::array<std::uint8_t, 59> QR_ALNUM_VALUES = build_alnum_values();

// clang-format off
constexpr std::array<std::array<std::uint8_t, 40>, 4> QR_EC_CODEWORDS_PER_BLOCK = {{
    {7, 10, 15, 20, 26, 18, 20, 24, 30, 18, 20, 24, 26, 30, 22, 24, 28, 30, 28, 28,
     28, 28, 30, 30, 26, 28, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30},
    {10, 16, 26, 18, 24, 16, 18, 22, 22, 26, 30, 22, 22, 24, 24, 28, 28, 26, 26, 26,
     26, 28, 28, 28, 28, 28, 28, 28, 28, 28, 28, 28, 28, 28, 28, 28, 28, 28, 28, 28},
    {13, 22, 18, 26, 18, 24, 18, 22, 20, 24, 28, 26, 24, 20, 30, 24, 28, 28, 26, 30,
     28, 30, 30, 30, 30, 28, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30},
    {17, 28, 22, 16, 22, 28, 26, 26, 24, 28, 24, 28, 22, 24, 24, 30, 28, 28, 26, 28,
     30, 24, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30},
}};

const std::array<std::array<std::uint8_t, 40>, 4> QR_NUM_EC_BLOCKS = {{
    {1, 1, 1, 1, 1, 2, 2, 2, 2, 4, 4, 4, 4, 4, 6, 6, 6, 6, 7, 8,
     8, 9, 9, 10, 12, 12, 12, 13, 14, 15, 16, 17, 18, 19, 19, 20, 21, 22, 24, 25},
    {1, 1, 1, 2, 2, 4, 4, 4, 5, 5, 5, 8, 9, 9, 10, 10, 11, 13, 14, 16,
     17, 17, 18, 20, 21, 23, 25, 26, 28, 29, 31, 33, 35, 37, 38, 40, 43, 45, 47, 49},
    {1, 1, 2, 2, 4, 4, 6, 6, 8, 8, 8, 10, 12, 16, 12, 17, 16, 18, 21, 20,
     23, 23, 25, 27, 29, 34, 34, 35, 38, 40, 43, 45, 48, 51, 53, 56, 59, 62, 65, 68},
    {1, 1, 2, 4, 4, 4, 5, 6, 8, 8, 11, 11, 16, 16, 18, 16, 19, 21, 25, 25,
     25, 34, 30, 32, 35, 37, 40, 42, 45, 48, 51, 54, 57, 60, 63, 66, 70, 74, 77, 81},
}};
// clang-format on

constexpr QrBlockEncoders QR_BLOCK_ENCODERS(GF256_11D, 0);
static_assert(std::ranges::all_of(QR_EC_CODEWORDS_PER_BLOCK, [](const auto& by_version) {
    return std::ranges::all_of(by_version, [](std::uint8_t n) { return QrBlockEncoders::contains(n); });
}));

bool is_qr_alnum(std::uint8_t byte) { return byte >= 32 && byte <= 90 && QR_ALNUM_VALUES[byte - 32] != 0xFF; }

QrMode choose_qr_mode(std::string_view data) {
    bool numeric = true, alnum = true;
    for (char c : data) {
        const auto b = static_cast<std::uint8_t>(c);
        numeric = numeric && b >= '0' && b <= '9';
        alnum = alnum && is_qr_alnum(b);
        if (!alnum) break;
    }
    return numeric ? QrMode::Numeric : alnum ? QrMode::Alphanumeric : QrMode::Byte;
}

std::size_t qr_data_bit_length(QrMode mode, std::size_t count) {
    switch (mode) {
    case QrMode::Numeric: {
        static constexpr std::uint8_t TAIL[3] = {0, 4, 7};
        return 10 * (count / 3) + TAIL[count % 3];
    }
    case QrMode::Alphanumeric: return 11 * (count / 2) + 6 * (count % 2);
    case QrMode::Byte: break;
    }
    return 8 * count;
}

void QrBitWriter::append(std::uint32_t value, unsigned count) {
    pending_ = (pending_ << count) | (value & ((std::uint32_t{1} << count) - 1));
    pending_bits_ += count;
    while (pending_bits_ >= 8) {
        pending_bits_ -= 8;
        bytes_.push_back(static_cast<std::uint8_t>(pending_ >> pending_bits_));
    }
    pending_ &= (std::uint64_t{1} << pending_bits_) - 1;
}

std::vector<std::uint8_t> QrBitWriter::finish(std::size_t capacity_bytes, unsigned max_terminator) {
    const std::size_t capacity_bits = capacity_bytes * 8;
    if (bit_count() > capacity_bits) internal_failure("QR bit stream longer than its capacity");
    append(0, static_cast<unsigned>(std::min<std::size_t>(max_terminator, capacity_bits - bit_count())));
    if (pending_bits_ > 0) append(0, 8 - pending_bits_);
    for (std::uint8_t pad = 236; bytes_.size() < capacity_bytes; pad = pad == 236 ? 17 : 236) bytes_.push_back(pad);
    return std::move(bytes_);
}

void append_qr_data_bits(QrBitWriter& out, QrMode mode, std::string_view data) {
    const std::size_t n = data.size();
    switch (mode) {
    case QrMode::Numeric: {
        std::size_t i = 0;
        for (; i + 3 <= n; i += 3)
            out.append(
                static_cast<std::uint32_t>((data[i] - '0') * 100 + (data[i + 1] - '0') * 10 + (data[i + 2] - '0')), 10);
        if (n - i == 2) out.append(static_cast<std::uint32_t>((data[i] - '0') * 10 + (data[i + 1] - '0')), 7);
        else if (n - i == 1) out.append(static_cast<std::uint32_t>(data[i] - '0'), 4);
        break;
    }
    case QrMode::Alphanumeric: {
        auto value = [&](std::size_t i) -> std::uint32_t {
            return QR_ALNUM_VALUES[static_cast<std::uint8_t>(data[i]) - 32];
        };
        std::size_t i = 0;
        for (; i + 2 <= n; i += 2) out.append(45 * value(i) + value(i + 1), 11);
        if (i < n) out.append(value(i), 6);
        break;
    }
    case QrMode::Byte: {
        // Three bytes a call, the most the writer takes at once.
        auto byte = [&](std::size_t i) -> std::uint32_t { return static_cast<std::uint8_t>(data[i]); };
        std::size_t i = 0;
        for (; i + 3 <= n; i += 3) out.append((byte(i) << 16) | (byte(i + 1) << 8) | byte(i + 2), 24);
        for (; i < n; ++i) out.append(byte(i), 8);
        break;
    }
    }
}

unsigned qr_level_from_option(std::uint8_t ecc_level) {
    switch (ecc_level) {
    case 1: return 0;
    case 3: return 2;
    case 4: return 3;
    default: return 1;
    }
}

std::size_t qr_total_codewords(unsigned version) {
    if (version == 1) return 208 / 8;
    const long v = version, n = v / 7 + 2;
    long raw = (16 * v + 128) * v + 83 + (10 - 25 * n) * n;
    if (v < 7) raw += 36;
    return static_cast<std::size_t>(raw) / 8;
}

std::size_t qr_data_codewords(unsigned version, unsigned level) {
    return qr_total_codewords(version) -
           std::size_t{QR_EC_CODEWORDS_PER_BLOCK[level][version - 1]} * QR_NUM_EC_BLOCKS[level][version - 1];
}

void draw_qr_finder(QrGrid& g, int x, int y) {
    // Rows by distance from the centre row: the 7x7 finder (dark ring, light ring, dark 3x3
    // core) and its light separator, nine columns wide.
    constexpr std::uint64_t ROWS[5] = {0b010111010, 0b010111010, 0b010000010, 0b011111110, 0};
    const int limit = static_cast<int>(g.modules.height);
    for (int dy = -4; dy <= 4; ++dy) {
        const int yy = y + dy;
        if (yy < 0 || yy >= limit) continue;
        draw_row_bits(g, static_cast<std::size_t>(yy), x - 4, ROWS[std::abs(dy)], 9);
    }
}

std::uint32_t qr_format_word(unsigned level, unsigned mask) { return QR_FORMAT_WORDS[level][mask & 7]; }

std::uint32_t qr_version_word(unsigned version) { return (version << 12) | gf2_remainder(version << 12, 0x1F25); }

Result<Symbol> encode_qr_model2(Symbology symbology, std::string_view data, bool fnc1, std::string human_readable,
                                const EncodeOptions& options) {
    if (data.empty()) return EncodeError::empty_input();
    const unsigned level = qr_level_from_option(options.ecc_level);

    std::uint32_t eci_designator = 26;
    if (options.eci) eci_designator = *options.eci;
    const bool has_eci = options.eci || std::any_of(data.begin(), data.end(),
                                                    [](char c) { return static_cast<std::uint8_t>(c) >= 0x80; });
    // Designators run to 999999 (ISO/IEC 18004, 7.4.2); a larger one would spill into the header bits.
    if (has_eci && eci_designator > 999999) return EncodeError::invalid_option("ECI designator must be 0 to 999999");
    const std::uint32_t* eci = has_eci ? &eci_designator : nullptr;

    const QrMode mode = fnc1 ? QrMode::Byte : choose_qr_mode(data);
    unsigned version = 0;
    for (unsigned v = 1; v <= 40; ++v)
        if (stream_bit_length(mode, data.size(), fnc1, eci, v) <= 8 * qr_data_codewords(v, level)) {
            version = v;
            break;
        }
    if (version == 0) return EncodeError::data_too_large("QR Code", qr_data_codewords(40, level), data.size());

    const std::size_t data_codewords = qr_data_codewords(version, level);
    QrBitWriter stream(data_codewords);
    if (fnc1) stream.append(0b0101, 4);
    if (eci) {
        stream.append(0b0111, 4);
        if (eci_designator <= 127) stream.append(eci_designator, 8);
        else if (eci_designator <= 16383) stream.append(eci_designator + 0x8000, 16);
        else stream.append(eci_designator | 0xC00000, 24);
    }
    static constexpr std::uint32_t MODE_INDICATORS[3] = {0b0001, 0b0010, 0b0100};
    stream.append(MODE_INDICATORS[static_cast<unsigned>(mode)], 4);
    stream.append(static_cast<std::uint32_t>(data.size()), static_cast<unsigned>(count_bits(mode, version)));
    append_qr_data_bits(stream, mode, data);
    const std::vector<std::uint8_t> codewords = stream.finish(data_codewords, 4);

    // Placement and masking read the data-module map; the format areas are written for each
    // mask tried and finally for the one chosen.
    QrFunctionTemplate function = build_function_template(version);
    BitMatrix modules = std::move(function.grid.modules);
    const std::vector<std::uint64_t> data_modules = data_module_map(std::move(function.grid.function_modules));
    place_codewords(modules, data_modules.data(), add_ec_and_interleave(codewords, version, level));
    const unsigned mask = apply_best_mask(modules, data_modules.data(), function.format, level);
    write_format_bits(modules.words.data(), function.format, qr_format_word(level, mask));

    const std::size_t size = modules.width;
    const SymbologyInfo& info = lookup_symbology_info(symbology);
    Symbol s;
    s.symbology = symbology;
    s.kind = SymbologyKind::Matrix;
    s.modules = std::move(modules);
    s.quiet_zone = options.quiet_zone.value_or(4);
    s.human_readable = std::move(human_readable);
    s.version_label = "QR V" + std::to_string(version) + "-" + LEVEL_LETTERS[level] + " (" + std::to_string(size) +
                      "x" + std::to_string(size) + ", mask " + std::to_string(mask) + ")";
    s.iso15424 = info.iso15424;
    return s;
}

QrGrid draw_qr_function_patterns(unsigned version, unsigned level) {
    QrFunctionTemplate t = build_function_template(version);
    write_format_bits(t.grid.modules.words.data(), t.format, qr_format_word(level, 0));
    return std::move(t.grid);
}

void draw_qr_format_info(BitMatrix& modules, BitMatrix& function_modules, unsigned level, unsigned mask) {
    reserve_format_bits(modules, function_modules, format_modules(modules.width, modules.words_per_row),
                        qr_format_word(level, mask));
}

bool qr_mask_condition(unsigned mask, std::size_t i, std::size_t j) { return mask_condition(mask, i, j); }

}  // namespace orvantis
