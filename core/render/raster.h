// Raster writers: grayscale, 1-bit, PNG, ZPL and ESC/POS. module_px is pixels (dots) per
// module, 0 read as 1.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/render/output.h"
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
// The same pixels or dots in a block that the C interface hands to its caller
// without a copy; the sizes are those of render::raster_geometry.
render::OutputBlock render_grayscale_block(const Symbol& symbol, std::uint32_t module_px);
render::OutputBlock render_1bit_block(const Symbol& symbol, std::uint32_t module_px);
void write_png_chunk(std::string& out, std::string_view type, std::string_view data);

// The byte formats are written from the module rows, without an image in between,
// as a std::string or as an OutputBlock (render_png<render::OutputBlock>) that the C
// interface hands to its caller without a copy.
template <typename Bytes = std::string>
Bytes render_png(const Symbol& symbol, std::uint32_t module_px);
template <typename Bytes = std::string>
Bytes render_zpl(const Symbol& symbol, std::uint32_t module_px, std::uint32_t x, std::uint32_t y);
template <typename Bytes = std::string>
Bytes render_escpos(const Symbol& symbol, std::uint32_t module_px);

}  // namespace orvantis
