// Grayscale and 1-bit rasters, and the ZPL label of the 1-bit dots. Each module row
// is drawn once into a pixel row, which is then copied for every pixel row it covers.
#include "core/render/raster.h"

#include <cstring>

#include "core/render/layout.h"
#include "core/render/output.h"
#include "core/render/raster_rows.h"

namespace orvantis {

using render::RasterGeometry;

GrayImage render_grayscale(const Symbol& symbol, std::uint32_t n) {
    const RasterGeometry g = render::raster_geometry(symbol, n);
    GrayImage image;
    image.width = g.width;
    image.height = g.height;
    image.pixels.assign(render::checked_output(std::uint64_t{g.width} * g.height), 255);
    const BitMatrix& m = symbol.modules;
    for (std::size_t y = 0; y < m.height; ++y) {
        std::uint8_t* first = image.pixels.data() + (g.quiet_px + std::uint64_t{y} * g.n) * g.width;
        if (!render::draw_gray_row(first, symbol, g, y)) continue;  // light rows are drawn already
        for (std::uint32_t k = 1; k < g.n; ++k) std::memcpy(first + std::uint64_t{k} * g.width, first, g.width);
    }
    return image;
}

MonoBitmap render_1bit(const Symbol& symbol, std::uint32_t n) {
    const RasterGeometry g = render::raster_geometry(symbol, n);
    MonoBitmap bitmap;
    bitmap.width = g.width;
    bitmap.height = g.height;
    bitmap.bytes_per_row = static_cast<std::uint32_t>(render::mono_row_bytes(g));
    const std::uint64_t stride = bitmap.bytes_per_row;
    bitmap.data.assign(render::checked_output(stride * g.height), 0);
    const BitMatrix& m = symbol.modules;
    for (std::size_t y = 0; y < m.height; ++y) {
        std::uint8_t* first = bitmap.data.data() + (g.quiet_px + std::uint64_t{y} * g.n) * stride;
        if (!render::draw_mono_row(first, symbol, g, y)) continue;
        for (std::uint32_t k = 1; k < g.n; ++k) std::memcpy(first + k * stride, first, stride);
    }
    return bitmap;
}

template <typename Bytes>
Bytes render_zpl(const Symbol& symbol, std::uint32_t n, std::uint32_t x, std::uint32_t y) {
    // Two hex digits per bitmap byte and a header of at most 96 bytes.
    const RasterGeometry g = render::raster_geometry(symbol, n);
    const std::uint64_t stride = render::mono_row_bytes(g);
    const std::uint64_t total = stride * g.height;
    const std::size_t bound = render::checked_output(2 * total + 96);
    std::vector<std::uint8_t> dots(g.height > 0 ? stride : 0);

    return render::fill_output<Bytes>(bound, [&](render::Cursor& out) {
        out.put("^XA^FO");
        out.put_decimal(x);
        out.put(',');
        out.put_decimal(y);
        out.put("^GFA,");
        out.put_decimal(total);
        out.put(',');
        out.put_decimal(total);
        out.put(',');
        out.put_decimal(stride);
        out.put(',');
        // ZPL ^GF ASCII hex: two upper-case digits per byte, high digit first. A
        // band's first row is written digit by digit, its repeats copied.
        static constexpr char DIGITS[] = "0123456789ABCDEF";
        render::for_each_row_band(symbol, g, [&](std::size_t row, std::uint64_t count) {
            render::draw_mono_row(dots.data(), symbol, g, row);
            char* const first = out.position();
            for (std::uint8_t byte : dots) {
                out.put(DIGITS[byte >> 4]);
                out.put(DIGITS[byte & 0x0F]);
            }
            for (std::uint64_t k = 1; k < count; ++k) {
                std::memcpy(out.position(), first, 2 * stride);
                out.skip(2 * stride);
            }
        });
        out.put("^FS^XZ");
    });
}

template std::string render_zpl<std::string>(const Symbol&, std::uint32_t, std::uint32_t, std::uint32_t);
template render::OutputBlock render_zpl<render::OutputBlock>(const Symbol&, std::uint32_t, std::uint32_t,
                                                             std::uint32_t);

}  // namespace orvantis
