/*
 * Builds reference grids one module at a time: a byte per module becomes a one-row grid, and that
 * row is stacked into copies.
 */
#include "tests/support/bar_grid_reference.h"

namespace orvantis::testing {

BitMatrix pack_module_row(std::span<const std::uint8_t> modules) {
    BitMatrix row(modules.size(), 1);
    for (std::size_t x = 0; x < modules.size(); ++x)
        if (modules[x] != 0) row.set(x, 0);
    return row;
}

BitMatrix replicate_bar_row(const BitMatrix& row, std::uint32_t bar_rows, bool bearers) {
    // With bar_rows 3 and bearers the height is 7: rows 0-1 and 5-6 are fully dark.
    const std::size_t n = bar_rows == 0 ? 1 : bar_rows;
    const std::size_t first_bar_row = bearers ? 2 : 0;
    BitMatrix grid(row.width, n + 2 * first_bar_row);
    for (std::size_t y = 0; y < grid.height; ++y) {
        const bool bearer = y < first_bar_row || y >= first_bar_row + n;
        for (std::size_t x = 0; x < row.width; ++x)
            if (bearer || row.get(x, 0)) grid.set(x, y);
    }
    return grid;
}

}  // namespace orvantis::testing
