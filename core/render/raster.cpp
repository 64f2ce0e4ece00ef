// Grayscale and 1-bit rasters. Each module row is drawn once into a pixel row, which
// is then copied for every pixel row it covers.
#include "core/render/raster.h"

#include <cstring>

#include "core/render/layout.h"
#include "core/render/raster_rows.h"

namespace orvantis {

using render::RasterGeometry;

namespace {

// The dark pixels into `pixels`, width * height bytes already all light (255).
void draw_grayscale(std::uint8_t* pixels, const Symbol& symbol, const RasterGeometry& g) {
    const BitMatrix& m = symbol.modules;
    for (std::size_t y = 0; y < m.height; ++y) {
        std::uint8_t* first = pixels + (g.quiet_px + std::uint64_t{y} * g.module_px) * g.width;
        if (!render::draw_gray_row(first, symbol, g, y)) continue;  // light rows are drawn already
        for (std::uint32_t k = 1; k < g.module_px; ++k) std::memcpy(first + std::uint64_t{k} * g.width, first, g.width);
    }
}

// The dark dots into `data`, mono_row_bytes * height bytes already all light (0).
void draw_1bit(std::uint8_t* data, const Symbol& symbol, const RasterGeometry& g) {
    const std::uint64_t stride = render::mono_row_bytes(g);
    const BitMatrix& m = symbol.modules;
    for (std::size_t y = 0; y < m.height; ++y) {
        std::uint8_t* first = data + (g.quiet_px + std::uint64_t{y} * g.module_px) * stride;
        if (!render::draw_mono_row(first, symbol, g, y)) continue;
        for (std::uint32_t k = 1; k < g.module_px; ++k) std::memcpy(first + k * stride, first, stride);
    }
}

// A block of exactly `size` bytes, all `light`, then drawn by draw(bytes).
template <typename Draw>
render::OutputBlock drawn_block(std::uint64_t size, std::uint8_t light, Draw&& draw) {
    render::OutputBlock block;
    const std::size_t n = render::checked_output(size);
    if (n == 0) return block;
    char* const bytes = block.open(n);
    std::memset(bytes, light, n);
    draw(reinterpret_cast<std::uint8_t*>(bytes));
    block.close(n);
    return block;
}

}  // namespace

render::OutputBlock render_grayscale_block(const Symbol& symbol, std::uint32_t module_px) {
    const RasterGeometry g = render::raster_geometry(symbol, module_px);
    return drawn_block(std::uint64_t{g.width} * g.height, 255,
                       [&](std::uint8_t* pixels) { draw_grayscale(pixels, symbol, g); });
}

render::OutputBlock render_1bit_block(const Symbol& symbol, std::uint32_t module_px) {
    const RasterGeometry g = render::raster_geometry(symbol, module_px);
    return drawn_block(render::mono_row_bytes(g) * g.height, 0,
                       [&](std::uint8_t* data) { draw_1bit(data, symbol, g); });
}

}  // namespace orvantis
