// The raster writers' images as plain values, for tests to compare pixels and dots:
// the library hands out the same bytes as blocks (render_grayscale_block,
// render_1bit_block).
#pragma once

#include <cstdint>
#include <vector>

#include "core/render/raster.h"
#include "core/symbol.h"

namespace orvantis {

struct GrayImage {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::vector<std::uint8_t> pixels;  // row-major, 255 light, 0 dark
};

struct MonoBitmap {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::uint32_t bytes_per_row = 0;
    std::vector<std::uint8_t> data;  // MSB is the leftmost dot, 1 dark
};

GrayImage render_grayscale(const Symbol& symbol, std::uint32_t module_px);
MonoBitmap render_1bit(const Symbol& symbol, std::uint32_t module_px);

}  // namespace orvantis
