// The pixel rows of the raster writers: the image geometry, and each module row
// drawn once as one pixel or dot row that the writer repeats for every pixel row
// it covers.
#pragma once

#include <cstdint>
#include <cstring>

#include "core/render/layout.h"
#include "core/symbol.h"

namespace orvantis::render {

// Pixel grid of a raster writer: module_px pixels per module (0 read as 1), quiet zone on all four sides.
struct RasterGeometry {
    std::uint32_t module_px = 1;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::uint64_t quiet_px = 0;  // pixels of quiet zone before the first module column and row
};

inline RasterGeometry raster_geometry(const Symbol& symbol, std::uint32_t module_px) {
    RasterGeometry g;
    g.module_px = module_px == 0 ? 1 : module_px;
    g.width = static_cast<std::uint32_t>(
        checked_dimension(checked_mul(g.module_px, span_with_quiet_zone(symbol.modules.width, symbol.quiet_zone))));
    g.height = static_cast<std::uint32_t>(
        checked_dimension(checked_mul(g.module_px, span_with_quiet_zone(symbol.modules.height, symbol.quiet_zone))));
    g.quiet_px = std::uint64_t{g.module_px} * symbol.quiet_zone;
    return g;
}

// Raster rows of the image from the top, as bands of equal rows: the top quiet
// zone, each module row module_px times, the bottom quiet zone. band(row, count) gets the
// module row, or NO_MODULE_ROW for quiet-zone rows, and the number of pixel rows.
template <typename Band>
void for_each_row_band(const Symbol& symbol, const RasterGeometry& g, Band&& band) {
    if (g.quiet_px > 0) band(NO_MODULE_ROW, g.quiet_px);
    for (std::size_t y = 0; y < symbol.modules.height; ++y) band(y, std::uint64_t{g.module_px});
    if (g.quiet_px > 0) band(NO_MODULE_ROW, g.quiet_px);
}

// One pixel row of module row y (or of the quiet zone): 255 light, 0 dark.
// Returns whether any pixel is dark.
inline bool draw_gray_row(std::uint8_t* row, const Symbol& symbol, const RasterGeometry& g, std::size_t y) {
    std::memset(row, 255, g.width);
    bool dark = false;
    if (y == NO_MODULE_ROW) return dark;
    for_each_dark_run(symbol.modules, y, [&](std::size_t i, std::size_t j) {
        std::memset(row + g.quiet_px + std::uint64_t{i} * g.module_px, 0, (j - i) * std::uint64_t{g.module_px});
        dark = true;
    });
    return dark;
}

// Sets dots [from, to) of a 1-bit row; the leftmost dot is the MSB.
inline void set_dots(std::uint8_t* row, std::uint64_t from, std::uint64_t to) {
    if (from >= to) return;
    const std::uint64_t first = from / 8, last = (to - 1) / 8;
    const auto head = static_cast<std::uint8_t>(0xFFu >> (from % 8));
    const auto tail = static_cast<std::uint8_t>(0xFFu << (7 - (to - 1) % 8));
    if (first == last) {
        row[first] |= head & tail;
        return;
    }
    row[first] |= head;
    std::memset(row + first + 1, 0xFF, last - first - 1);
    row[last] |= tail;
}

inline std::uint64_t mono_row_bytes(const RasterGeometry& g) { return (std::uint64_t{g.width} + 7) / 8; }

// One dot row of module row y (or of the quiet zone): 1 dark, 0 light, padding 0.
// Returns whether any dot is dark.
inline bool draw_mono_row(std::uint8_t* row, const Symbol& symbol, const RasterGeometry& g, std::size_t y) {
    std::memset(row, 0, mono_row_bytes(g));
    bool dark = false;
    if (y == NO_MODULE_ROW) return dark;
    for_each_dark_run(symbol.modules, y, [&](std::size_t i, std::size_t j) {
        set_dots(row, g.quiet_px + std::uint64_t{i} * g.module_px, g.quiet_px + std::uint64_t{j} * g.module_px);
        dark = true;
    });
    return dark;
}

}  // namespace orvantis::render
