// Grayscale and 1-bit rasters. Each module row is drawn once into a pixel row, which
// is then copied for every pixel row it covers.
#include "core/render/raster.h"

#include <cstring>

#include "core/render/layout.h"
#include "core/render/raster_rows.h"

namespace orvantis {

using render::RasterGeometry;

GrayImage render_grayscale(const Symbol& symbol, std::uint32_t module_px) {
    const RasterGeometry g = render::raster_geometry(symbol, module_px);
    GrayImage image;
    image.width = g.width;
    image.height = g.height;
    image.pixels.assign(render::checked_output(std::uint64_t{g.width} * g.height), 255);
    const BitMatrix& m = symbol.modules;
    for (std::size_t y = 0; y < m.height; ++y) {
        std::uint8_t* first = image.pixels.data() + (g.quiet_px + std::uint64_t{y} * g.module_px) * g.width;
        if (!render::draw_gray_row(first, symbol, g, y)) continue;  // light rows are drawn already
        for (std::uint32_t k = 1; k < g.module_px; ++k) std::memcpy(first + std::uint64_t{k} * g.width, first, g.width);
    }
    return image;
}

MonoBitmap render_1bit(const Symbol& symbol, std::uint32_t module_px) {
    const RasterGeometry g = render::raster_geometry(symbol, module_px);
    MonoBitmap bitmap;
    bitmap.width = g.width;
    bitmap.height = g.height;
    bitmap.bytes_per_row = static_cast<std::uint32_t>(render::mono_row_bytes(g));
    const std::uint64_t stride = bitmap.bytes_per_row;
    bitmap.data.assign(render::checked_output(stride * g.height), 0);
    const BitMatrix& m = symbol.modules;
    for (std::size_t y = 0; y < m.height; ++y) {
        std::uint8_t* first = bitmap.data.data() + (g.quiet_px + std::uint64_t{y} * g.module_px) * stride;
        if (!render::draw_mono_row(first, symbol, g, y)) continue;
        for (std::uint32_t k = 1; k < g.module_px; ++k) std::memcpy(first + k * stride, first, stride);
    }
    return bitmap;
}

}  // namespace orvantis
