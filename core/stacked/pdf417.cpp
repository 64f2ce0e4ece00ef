// PDF417, PDF417 Compact and MicroPDF417: byte compaction, GF(929) check words, and
// rows of 17-module codeword patterns between start/stop patterns or row address patterns.
#include "core/stacked/pdf417.h"

#include <algorithm>
#include <string>

#include "core/families.h"
#include "core/grid_budget.h"
#include "core/math/reed_solomon.h"

namespace orvantis {

namespace {

constexpr std::uint32_t PDF417_PRIME = 929;
constexpr std::uint32_t PDF417_GENERATOR_BASE = 3;
constexpr std::size_t PDF417_MAX_ROWS = 90;
constexpr std::size_t PDF417_MAX_COLUMNS = 30;
constexpr std::size_t PDF417_MAX_CODEWORDS = 928;
// The limit reported for a PDF417 symbol that cannot be built: the column search
// places every total N (data, descriptor and check words) up to 924, none from 925.
constexpr std::size_t PDF417_MAX_CAPACITY = 925;
constexpr std::size_t MICROPDF417_MAX_BYTES = 150;

// Rows are written a word at a time: each pattern is kept with its first module in bit 0,
// the order of a BitMatrix row.
constexpr std::uint32_t reverse_bits(std::uint32_t bits, unsigned count) {
    std::uint32_t r = 0;
    for (unsigned i = 0; i < count; ++i) r |= ((bits >> (count - 1 - i)) & 1u) << i;
    return r;
}

// The 17 modules of every codeword pattern, first module in bit 0.
constexpr auto CLUSTER_ROW_BITS = [] {
    std::array<std::array<std::uint32_t, PDF417_CODEWORD_COUNT>, 3> t{};
    for (std::size_t c = 0; c < 3; ++c)
        for (std::size_t v = 0; v < PDF417_CODEWORD_COUNT; ++v)
            t[c][v] = reverse_bits((std::uint32_t{1} << 16) | (std::uint32_t{PDF417_CLUSTERS[c][v]} << 1), 17);
    return t;
}();

template <std::size_t N>
constexpr std::uint32_t widths_row_bits(const std::array<std::uint8_t, N>& widths) {
    std::uint32_t bits = 0;
    unsigned x = 0;
    for (std::size_t i = 0; i < N; ++i) {
        if (i % 2 == 0)
            for (unsigned k = 0; k < widths[i]; ++k) bits |= std::uint32_t{1} << (x + k);
        x += widths[i];
    }
    return bits;
}
template <std::size_t N>
constexpr unsigned widths_total(const std::array<std::uint8_t, N>& widths) {
    unsigned total = 0;
    for (std::uint8_t w : widths) total += w;
    return total;
}
constexpr std::uint32_t START_ROW_BITS = widths_row_bits(PDF417_START);
constexpr std::uint32_t STOP_ROW_BITS = widths_row_bits(PDF417_STOP);
static_assert(widths_total(PDF417_START) == 17 && widths_total(PDF417_STOP) == 18);

// Appends modules to one row of a BitMatrix, left to right.
class RowWriter {
public:
    explicit RowWriter(std::uint64_t* row) : row_(row) {}

    // `count` (at most 32) modules, the first in bit 0 of `bits`, 1 dark.
    void put_row_bits(std::uint64_t bits, unsigned count) {
        const std::size_t w = x_ / 64;
        const unsigned off = static_cast<unsigned>(x_ % 64);
        row_[w] |= bits << off;
        if (off + count > 64) row_[w + 1] |= bits >> (64 - off);
        x_ += count;
    }
    // The low `count` bits of `bits`, most significant first.
    void put_bits(std::uint32_t bits, unsigned count) { put_row_bits(reverse_bits(bits, count), count); }
    void put_start() { put_row_bits(START_ROW_BITS, 17); }
    void put_stop() { put_row_bits(STOP_ROW_BITS, 18); }
    // One codeword of cluster table 0, 1 or 2: dark, the 15 stored modules, light.
    void put_codeword(std::size_t cluster, std::uint16_t value) { put_row_bits(CLUSTER_ROW_BITS[cluster][value], 17); }
    std::size_t position() const { return x_; }

private:
    std::uint64_t* row_;
    std::size_t x_ = 0;
};

// ecc_level values above 4 read as 0, as the C boundary resolves them, so that the level
// tables are never indexed past their end.
std::size_t level_index(const EncodeOptions& options) { return options.ecc_level <= 4 ? options.ecc_level : 0; }

// Each module row is drawn `row_height` times, at least twice (ISO/IEC 15438 asks for rows
// at least three modules high; two is the floor kept for small row heights).
std::uint32_t row_repeat(const EncodeOptions& options) { return options.row_height < 3 ? 2 : options.row_height; }

bool has_high_byte(std::string_view bytes) {
    return std::any_of(bytes.begin(), bytes.end(), [](char b) { return static_cast<unsigned char>(b) >= 0x80; });
}

// The length of the byte compaction of `bytes`, known before the codewords are made, so
// that an oversized payload is refused without building them.
std::size_t byte_compaction_size(std::string_view bytes) {
    const std::size_t n = bytes.size();
    return (has_high_byte(bytes) ? 3 : 1) + n / 6 * 5 + n % 6;
}

void append_check_words(std::vector<std::uint16_t>& codewords, std::size_t count) {
    const std::vector<std::uint16_t> check =
        rs_encode_prime_field(codewords, count, PDF417_PRIME, PDF417_GENERATOR_BASE);
    codewords.insert(codewords.end(), check.begin(), check.end());
}

Symbol stacked_symbol(Symbology id, BitMatrix modules, std::string_view payload, const EncodeOptions& options,
                      std::string label, const char* iso15424) {
    Symbol s;
    s.symbology = id;
    s.kind = SymbologyKind::Stacked;
    s.modules = std::move(modules);
    s.quiet_zone = options.quiet_zone.value_or(2);
    s.human_readable = std::string(payload);
    s.version_label = std::move(label);
    s.iso15424 = iso15424;
    return s;
}

Result<Symbol> encode_pdf417(Symbology id, std::string_view payload, const EncodeOptions& options) {
    if (payload.empty()) return EncodeError::empty_input();
    const std::size_t level = level_index(options);
    const std::size_t security = PDF417_SECURITY_LEVELS[level];
    const std::size_t ec_count = std::size_t{1} << PDF417_EC_EXPONENTS[level];

    const std::size_t needed = byte_compaction_size(payload) + ec_count + 1;

    std::size_t columns = 3;
    std::size_t rows = std::max<std::size_t>(3, (needed + 2) / 3);
    if (needed >= 271) {
        for (columns = 4; columns <= PDF417_MAX_COLUMNS; ++columns) {
            rows = (needed + columns - 1) / columns;
            if (rows <= PDF417_MAX_ROWS) break;
        }
        columns = std::min(columns, PDF417_MAX_COLUMNS);
    }
    if (rows > PDF417_MAX_ROWS || columns * rows > PDF417_MAX_CODEWORDS)
        return EncodeError::data_too_large("PDF417", PDF417_MAX_CAPACITY, needed);
    const std::vector<std::uint16_t> data = encode_pdf417_byte_compaction(payload);

    // Data area: the length descriptor (itself, the data and the pads), the data, pads.
    const std::size_t data_area = columns * rows - ec_count;
    std::vector<std::uint16_t> codewords;
    codewords.reserve(columns * rows);
    codewords.push_back(static_cast<std::uint16_t>(data_area));
    codewords.insert(codewords.end(), data.begin(), data.end());
    codewords.resize(data_area, PDF417_PAD);
    append_check_words(codewords, ec_count);

    const bool compact = id == Symbology::Pdf417Compact;
    const std::size_t width = 17 * columns + (compact ? 35 : 69);
    BitMatrix grid(width, rows);
    // ISO/IEC 15438, 5.3.1: the row indicators spread the row count, the level and the
    // column count over the three clusters, so any three consecutive rows carry them all.
    const std::size_t rows_part = (rows - 1) / 3;
    const std::size_t level_part = 3 * security + (rows - 1) % 3;
    const std::size_t columns_part = columns - 1;
    for (std::size_t r = 0; r < rows; ++r) {
        const std::size_t cluster = r % 3;
        const std::size_t base = 30 * (r / 3);
        std::size_t left = 0, right = 0;
        switch (r % 3) {
        case 0: left = rows_part, right = columns_part; break;
        case 1: left = level_part, right = rows_part; break;
        default: left = columns_part, right = level_part; break;
        }
        RowWriter row(grid.row(r));
        row.put_start();
        row.put_codeword(cluster, static_cast<std::uint16_t>(base + left));
        for (std::size_t c = 0; c < columns; ++c) row.put_codeword(cluster, codewords[r * columns + c]);
        if (compact) {
            row.put_bits(1, 1);
        } else {
            row.put_codeword(cluster, static_cast<std::uint16_t>(base + right));
            row.put_stop();
        }
        if (row.position() != width) internal_failure("PDF417 row width");
    }

    std::string label = lookup_symbology_info(id).name;
    label += " (" + std::to_string(columns) + 'x' + std::to_string(rows) + ", EC L" + std::to_string(security) + ')';
    if (auto refused = check_grid_budget(grid.width, std::uint64_t{grid.height} * row_repeat(options), "row_height",
                                         options.row_height))
        return std::move(*refused);
    return stacked_symbol(id, scale_rows(grid, row_repeat(options)), payload, options, std::move(label), "]L0");
}

Result<Symbol> encode_micro_pdf417(std::string_view payload, const EncodeOptions& options) {
    if (payload.empty()) return EncodeError::empty_input();
    const std::size_t size = byte_compaction_size(payload);
    const auto variant = std::find_if(MICROPDF417_VARIANTS.begin(), MICROPDF417_VARIANTS.end(),
                                      [&](const MicroPdf417Variant& v) { return v.capacity() >= size; });
    if (variant == MICROPDF417_VARIANTS.end())
        return EncodeError::data_too_large("MicroPDF417", MICROPDF417_MAX_BYTES, payload.size());
    const MicroPdf417Variant& v = *variant;
    std::vector<std::uint16_t> codewords = encode_pdf417_byte_compaction(payload);

    codewords.reserve(std::size_t{v.columns} * v.rows);
    codewords.resize(v.capacity(), PDF417_PAD);
    append_check_words(codewords, v.ec_codewords);

    // ISO/IEC 24728: the centre RAP splits 3 columns 1 + 2 and 4 columns 2 + 2.
    const std::size_t centre_before = v.columns == 3 ? 1 : v.columns == 4 ? 2 : v.columns;
    const std::size_t width = 17 * std::size_t{v.columns} + (v.columns >= 3 ? 31 : 21);
    BitMatrix grid(width, v.rows);
    for (std::size_t r = 0; r < v.rows; ++r) {
        const std::size_t cluster = (v.first_cluster + r) % 3;
        RowWriter row(grid.row(r));
        row.put_bits(v.left_raps[r], 10);
        for (std::size_t c = 0; c < v.columns; ++c) {
            if (c == centre_before) row.put_bits(v.centre_raps[r], 10);
            row.put_codeword(cluster, codewords[r * v.columns + c]);
        }
        row.put_bits(v.right_raps[r], 10);
        row.put_bits(1, 1);
        if (row.position() != width) internal_failure("MicroPDF417 row width");
    }

    std::string label = "MicroPDF417 (" + std::to_string(v.columns) + 'x' + std::to_string(v.rows) +
                        ", EC=" + std::to_string(v.ec_codewords) + ')';
    if (auto refused = check_grid_budget(grid.width, std::uint64_t{grid.height} * row_repeat(options), "row_height",
                                         options.row_height))
        return std::move(*refused);
    return stacked_symbol(Symbology::MicroPdf417, scale_rows(grid, row_repeat(options)), payload, options,
                          std::move(label), "]L3");
}

}  // namespace

std::vector<std::uint16_t> encode_pdf417_byte_compaction(std::string_view bytes) {
    const std::size_t n = bytes.size();
    std::vector<std::uint16_t> out;
    out.reserve(3 + n / 6 * 5 + n % 6);
    if (has_high_byte(bytes)) {
        out.push_back(PDF417_ECI);
        out.push_back(PDF417_ECI_UTF8);
    }
    out.push_back(n != 0 && n % 6 == 0 ? PDF417_LATCH_BYTE_6 : PDF417_LATCH_BYTE);
    std::size_t i = 0;
    for (; i + 6 <= n; i += 6) {
        std::uint64_t group = 0;
        for (std::size_t k = 0; k < 6; ++k) group = (group << 8) | static_cast<unsigned char>(bytes[i + k]);
        std::uint16_t digits[5];
        for (int k = 4; k >= 0; --k) {
            digits[k] = static_cast<std::uint16_t>(group % 900);
            group /= 900;
        }
        out.insert(out.end(), digits, digits + 5);
    }
    for (; i < n; ++i) out.push_back(static_cast<unsigned char>(bytes[i]));
    return out;
}

Result<Symbol> encode_pdf417_family(Symbology symbology, std::string_view payload, const EncodeOptions& options) {
    if (symbology == Symbology::MicroPdf417) return encode_micro_pdf417(payload, options);
    return encode_pdf417(symbology, payload, options);
}

}  // namespace orvantis
