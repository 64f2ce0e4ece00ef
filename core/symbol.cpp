#include "core/symbol.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <limits>

#include "core/error.h"
#include "core/grid_budget.h"
#include "core/module_row.h"

namespace orvantis {

BitMatrix::BitMatrix(std::size_t w, std::size_t h) : width(w), height(h), words_per_row((w + 63) / 64) {
    // Option-driven sizes (bar heights up to 2^31-1) must not wrap or ask for an
    // impossible block; the C boundary turns this into a clean failure.
    // No writer can draw a side above 2^31-1 modules, so such a grid is refused here.
    constexpr std::size_t max_side = std::numeric_limits<std::int32_t>::max();
    if (w > max_side || h > max_side || (h != 0 && words_per_row > words.max_size() / h))
        internal_failure("module grid too large");
    words.assign(words_per_row * h, 0);
}

namespace {

// "{prefix}{count}{suffix}" written once: the literals are copied at their known sizes,
// the count in decimal between them, with no temporary string.
template <std::size_t P, std::size_t S>
std::string counted_label(const char (&prefix)[P], std::size_t count, const char (&suffix)[S]) {
    char text[P + 20 + S];
    std::memcpy(text, prefix, P - 1);
    char* end = std::to_chars(text + P - 1, text + P - 1 + 20, count).ptr;
    std::memcpy(end, suffix, S - 1);
    return std::string(text, end + S - 1);
}

// Stores a row of N words `count` times in a row, from registers.
template <std::size_t N>
void store_rows(std::uint64_t* block, std::size_t count, const std::uint64_t* row) {
    std::array<std::uint64_t, N> words;
    std::copy_n(row, N, words.begin());
    for (std::size_t y = 0; y < count; ++y, block += N)
        for (std::size_t i = 0; i < N; ++i) block[i] = words[i];
}

// Fills `count` rows from `first` on with copies of one row of words. Rows of up to
// four words (256 modules: EAN, UPC, Codabar, ITF-14, most Code 128 and Code 39) are
// stored from registers, row after row. Longer rows are copied in blocks that double
// the filled part, so n rows cost log2(n) copies; reading back words just written
// stalls the processor, which only these long copies pay off.
void fill_rows(BitMatrix& grid, std::size_t first, std::size_t count, std::span<const std::uint64_t> row) {
    if (count == 0 || row.empty()) return;
    std::uint64_t* block = grid.row(first);
    switch (row.size()) {
    case 1: return store_rows<1>(block, count, row.data());
    case 2: return store_rows<2>(block, count, row.data());
    case 3: return store_rows<3>(block, count, row.data());
    case 4: return store_rows<4>(block, count, row.data());
    default: break;
    }
    std::copy(row.begin(), row.end(), block);
    const std::size_t total = count * row.size();
    for (std::size_t filled = row.size(); filled < total;) {
        const std::size_t chunk = std::min(filled, total - filled);
        std::memcpy(block + filled, block, chunk * sizeof(std::uint64_t));
        filled += chunk;
    }
}

// Rows `first` and `first + 1` dark in every column below the width.
void fill_bearer_rows(BitMatrix& grid, std::size_t first) {
    std::uint64_t* dst = grid.row(first);
    std::fill_n(dst, grid.words_per_row, ~std::uint64_t{0});
    if (std::size_t rem = grid.width % 64) dst[grid.words_per_row - 1] = (std::uint64_t{1} << rem) - 1;
    std::copy_n(dst, grid.words_per_row, grid.row(first + 1));
}

// The grid of a linear symbol: the row over `bar_rows` rows (0 read as 1), and with
// bearers two dark rows above and two below. One allocation, rows copied as words.
BitMatrix build_bar_grid(std::span<const std::uint64_t> row, std::size_t width, std::uint32_t bar_rows, bool bearers) {
    const std::size_t n = bar_rows == 0 ? 1 : bar_rows;
    BitMatrix grid(width, bearers ? n + 4 : n);
    if (!bearers) {
        fill_rows(grid, 0, n, row);
        return grid;
    }
    if (width == 0) return grid;
    fill_bearer_rows(grid, 0);
    fill_rows(grid, 2, n, row);
    fill_bearer_rows(grid, n + 2);
    return grid;
}

}  // namespace

namespace {

// Every four-state grid has eight rows, whatever the bar height option.
constexpr std::size_t FOUR_STATE_ROWS = 8;

// The kinds of four-state bar and the rows each reaches (row 0 at the top): ascender 0
// to 4, descender 3 to 7, full 0 to 7, low 5 to 7, tracker 3 and 4.
enum BarKind : std::uint8_t { ASCENDER, DESCENDER, FULL, LOW, TRACKER, BAR_KINDS };

// Case matters: "H" and "L" are the tall and short bars of POSTNET and PLANET, while
// "h", "l" and every unlisted byte are trackers.
BarKind bar_kind(char letter) {
    switch (letter) {
    case 'A':
    case 'a': return ASCENDER;
    case 'D':
    case 'd': return DESCENDER;
    case 'F':
    case 'f':
    case 'H': return FULL;
    case 'L': return LOW;
    default: return TRACKER;
    }
}

}  // namespace

BitMatrix build_four_state_matrix(std::string_view letters) {
    const std::size_t n = letters.size();
    BitMatrix grid(n == 0 ? 0 : 2 * n - 1, FOUR_STATE_ROWS);
    // A word holds the columns of 32 letters. Per word, the bars of each kind are gathered
    // as bits; a row is then the bars that reach it: rows 0 to 2 the ascenders and full
    // bars, rows 3 and 4 every bar but the low ones, rows 5 to 7 the descenders, full and
    // low bars.
    for (std::size_t word = 0; word < grid.words_per_row; ++word) {
        std::array<std::uint64_t, BAR_KINDS> of_kind{};
        for (std::size_t i = 32 * word; i < std::min(n, 32 * word + 32); ++i)
            of_kind[bar_kind(letters[i])] |= std::uint64_t{1} << (2 * i % 64);
        const std::uint64_t top = of_kind[ASCENDER] | of_kind[FULL];
        const std::uint64_t middle = top | of_kind[DESCENDER] | of_kind[TRACKER];
        const std::uint64_t bottom = of_kind[DESCENDER] | of_kind[FULL] | of_kind[LOW];
        for (std::size_t y = 0; y < FOUR_STATE_ROWS; ++y) grid.row(y)[word] = y < 3 ? top : y < 5 ? middle : bottom;
    }
    return grid;
}

BitMatrix scale_rows(const BitMatrix& grid, std::uint32_t factor) {
    std::size_t k = factor == 0 ? 1 : factor;
    if (grid.height != 0 && k > std::numeric_limits<std::size_t>::max() / grid.height)
        internal_failure("module grid too large");
    BitMatrix out(grid.width, grid.height * k);
    for (std::size_t r = 0; r < grid.height; ++r)
        for (std::size_t j = 0; j < k; ++j) std::copy_n(grid.row(r), grid.words_per_row, out.row(r * k + j));
    return out;
}

namespace {

// The rows of a linear symbol: the bar rows (the option, else the catalogue's default;
// 0 is drawn as 1), and two bearer rows above and two below when asked for and always
// for ITF-14.
struct LinearRows {
    std::uint32_t bar_rows;
    bool bearers;
    std::uint64_t grid_rows;
};

LinearRows linear_rows(Symbology symbology, const SymbologyInfo& info, const EncodeOptions& options) {
    const std::uint32_t bar_rows = options.bar_height.value_or(info.default_height);
    const bool bearers = options.bearer_bars || symbology == Symbology::Itf14;
    return {bar_rows, bearers, std::uint64_t{std::max<std::uint32_t>(bar_rows, 1)} + (bearers ? 4 : 0)};
}

}  // namespace

std::optional<EncodeError> check_linear_grid_budget_at_height(Symbology symbology, std::uint64_t row_modules,
                                                              std::uint64_t payload_bytes,
                                                              const EncodeOptions& options) {
    const LinearRows rows = linear_rows(symbology, lookup_symbology_info(symbology), options);
    if (within_grid_budget(row_modules, rows.grid_rows)) return std::nullopt;
    if (options.bar_height) return check_grid_budget(row_modules, rows.grid_rows, "bar_height", rows.bar_rows);
    return check_payload_grid_budget(row_modules, rows.grid_rows, payload_bytes, rows.bar_rows);
}

std::optional<EncodeError> check_four_state_grid_budget(std::uint64_t bars, std::uint64_t payload_bytes) {
    return check_payload_grid_budget(bars == 0 ? 0 : 2 * bars - 1, FOUR_STATE_ROWS, payload_bytes);
}

Result<Symbol> build_linear_symbol(Symbology symbology, ModuleRow&& row, std::string&& human_readable,
                                   const EncodeOptions& options) {
    const SymbologyInfo& info = lookup_symbology_info(symbology);
    const LinearRows rows = linear_rows(symbology, info, options);
    if (!within_grid_budget(row.width(), rows.grid_rows)) {
        // At the default height only a row that grows with its payload passes the budget,
        // and its encoder refuses it from the length before drawing it.
        if (!options.bar_height) internal_failure("linear row over the module budget at its default height");
        return std::move(*check_grid_budget(row.width(), rows.grid_rows, "bar_height", rows.bar_rows));
    }
    // Made in place inside the result from its fields in declared order, which the
    // designated list below pins: a reordering of Symbol's fields fails to build here
    // rather than swap two of them silently. (Built from a named temporary instead, the
    // symbol is moved into the result, which costs a 1-D encode about a tenth of its time.)
    static_assert(sizeof(Symbol{.symbology = {},
                                .kind = {},
                                .modules = {},
                                .quiet_zone = {},
                                .human_readable = {},
                                .version_label = {},
                                .iso15424 = {},
                                .bar_states = {}}) > 0);
    return Result<Symbol>(std::in_place, symbology, SymbologyKind::Linear,
                          build_bar_grid(row.words(), row.width(), rows.bar_rows, rows.bearers),
                          options.quiet_zone.value_or(info.quiet_zone), std::move(human_readable),
                          counted_label("1D (", row.width(), " modules)"), info.iso15424, std::nullopt);
}

Result<Symbol> build_linear_symbol(Symbology symbology, std::span<const std::uint8_t> modules,
                                   std::string&& human_readable, const EncodeOptions& options) {
    ModuleRow row;
    row.append_module_bytes(modules);
    return build_linear_symbol(symbology, std::move(row), std::move(human_readable), options);
}

Symbol build_four_state_symbol(Symbology symbology, std::string bar_letters, std::string human_readable,
                               const EncodeOptions& options) {
    // The postal codes that take any length refuse an over-long payload before this.
    if (!within_grid_budget(bar_letters.empty() ? 0 : 2 * bar_letters.size() - 1, FOUR_STATE_ROWS))
        internal_failure("four-state grid over the module budget");
    const SymbologyInfo& info = lookup_symbology_info(symbology);
    // The letters are read before the last field takes them over: designated
    // initializers run in the order written.
    return Symbol{
        .symbology = symbology,
        .kind = SymbologyKind::FourState,
        .modules = build_four_state_matrix(bar_letters),
        .quiet_zone = options.quiet_zone.value_or(info.quiet_zone),
        .human_readable = std::move(human_readable),
        .version_label = counted_label("4-State (", bar_letters.size(), " bars)"),
        .iso15424 = info.iso15424,
        .bar_states = std::move(bar_letters),
    };
}

}  // namespace orvantis
