#include "core/symbol.h"

#include <algorithm>
#include <limits>

#include "core/error.h"
#include "core/grid_budget.h"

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

BitMatrix pack_module_row(std::span<const std::uint8_t> modules) {
    BitMatrix grid(modules.size(), 1);
    for (std::size_t i = 0; i < modules.size(); ++i)
        if (modules[i]) grid.set(i, 0);
    return grid;
}

BitMatrix replicate_bar_row(const BitMatrix& row, std::uint32_t bar_rows, bool bearers) {
    std::size_t n = bar_rows == 0 ? 1 : bar_rows;
    std::size_t h = bearers ? n + 4 : n;
    BitMatrix grid(row.width, h);
    const std::size_t wpr = row.words_per_row;
    auto copy_row = [&](std::size_t y) { std::copy_n(row.row(0), wpr, grid.row(y)); };
    auto dark_row = [&](std::size_t y) {
        std::uint64_t* dst = grid.row(y);
        std::fill_n(dst, wpr, ~std::uint64_t{0});
        if (std::size_t rem = row.width % 64) dst[wpr - 1] = (std::uint64_t{1} << rem) - 1;
    };
    if (bearers) {
        dark_row(0);
        dark_row(1);
        for (std::size_t y = 2; y < n + 2; ++y) copy_row(y);
        dark_row(n + 2);
        dark_row(n + 3);
    } else {
        for (std::size_t y = 0; y < n; ++y) copy_row(y);
    }
    return grid;
}

BitMatrix build_four_state_matrix(std::string_view letters) {
    const std::size_t n = letters.size();
    BitMatrix grid(n == 0 ? 0 : 2 * n - 1, 8);
    for (std::size_t i = 0; i < n; ++i) {
        int top = 3, bottom = 4;  // tracker
        switch (letters[i]) {
        case 'A': case 'a': top = 0, bottom = 4; break;
        case 'D': case 'd': top = 3, bottom = 7; break;
        case 'F': case 'f': case 'H': top = 0, bottom = 7; break;
        case 'L': top = 5, bottom = 7; break;
        default: break;
        }
        for (int y = top; y <= bottom; ++y) grid.set(2 * i, static_cast<std::size_t>(y));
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

Result<Symbol> build_linear_symbol(Symbology symbology, std::span<const std::uint8_t> modules,
                                   std::string human_readable, const EncodeOptions& options) {
    const SymbologyInfo& info = lookup_symbology_info(symbology);
    std::uint32_t bar_rows = options.bar_height.value_or(info.default_height);
    bool bearers = options.bearer_bars || symbology == Symbology::Itf14;
    const std::uint64_t grid_rows = std::uint64_t{std::max<std::uint32_t>(bar_rows, 1)} + (bearers ? 4 : 0);
    if (auto refused = check_grid_budget(modules.size(), grid_rows,
                                         options.bar_height ? "bar_height" : "default bar_height", bar_rows))
        return std::move(*refused);
    Symbol s;
    s.symbology = symbology;
    s.kind = SymbologyKind::Linear;
    s.modules = replicate_bar_row(pack_module_row(modules), bar_rows, bearers);
    s.quiet_zone = options.quiet_zone.value_or(info.quiet_zone);
    s.human_readable = std::move(human_readable);
    s.version_label = "1D (" + std::to_string(modules.size()) + " modules)";
    s.iso15424 = info.iso15424;
    return s;
}

Symbol build_four_state_symbol(Symbology symbology, std::string bar_letters, std::string human_readable,
                               const EncodeOptions& options) {
    const SymbologyInfo& info = lookup_symbology_info(symbology);
    Symbol s;
    s.symbology = symbology;
    s.kind = SymbologyKind::FourState;
    s.modules = build_four_state_matrix(bar_letters);
    s.quiet_zone = options.quiet_zone.value_or(info.quiet_zone);
    s.human_readable = std::move(human_readable);
    s.version_label = "4-State (" + std::to_string(bar_letters.size()) + " bars)";
    s.iso15424 = info.iso15424;
    s.bar_states = std::move(bar_letters);
    return s;
}

}  // namespace orvantis
