// Grayscale and 1-bit rasters, and the ZPL label built on the 1-bit raster.
// Each module row is expanded once into a pixel row, which is then copied n - 1 times.
#include "core/render/raster.h"

#include <algorithm>
#include <cstring>

#include "core/render/layout.h"

namespace orvantis {

using render::append_decimal;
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
        bool dark = false;
        render::for_each_dark_run(m, y, [&](std::size_t i, std::size_t j) {
            std::fill(first + g.quiet_px + std::uint64_t{i} * g.n, first + g.quiet_px + std::uint64_t{j} * g.n, 0);
            dark = true;
        });
        if (!dark) continue;
        for (std::uint32_t k = 1; k < g.n; ++k) std::memcpy(first + std::uint64_t{k} * g.width, first, g.width);
    }
    return image;
}

namespace {

// Sets dots [from, to) of a row of a MonoBitmap; the leftmost dot is the MSB.
void set_dots(std::uint8_t* row, std::uint64_t from, std::uint64_t to) {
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

}  // namespace

MonoBitmap render_1bit(const Symbol& symbol, std::uint32_t n) {
    const RasterGeometry g = render::raster_geometry(symbol, n);
    MonoBitmap bitmap;
    bitmap.width = g.width;
    bitmap.height = g.height;
    bitmap.bytes_per_row = static_cast<std::uint32_t>((std::uint64_t{g.width} + 7) / 8);
    const std::uint64_t stride = bitmap.bytes_per_row;
    bitmap.data.assign(render::checked_output(stride * g.height), 0);
    const BitMatrix& m = symbol.modules;
    for (std::size_t y = 0; y < m.height; ++y) {
        std::uint8_t* first = bitmap.data.data() + (g.quiet_px + std::uint64_t{y} * g.n) * stride;
        bool dark = false;
        render::for_each_dark_run(m, y, [&](std::size_t i, std::size_t j) {
            set_dots(first, g.quiet_px + std::uint64_t{i} * g.n, g.quiet_px + std::uint64_t{j} * g.n);
            dark = true;
        });
        if (!dark) continue;
        for (std::uint32_t k = 1; k < g.n; ++k) std::memcpy(first + k * stride, first, stride);
    }
    return bitmap;
}

std::string render_zpl(const Symbol& symbol, std::uint32_t n, std::uint32_t x, std::uint32_t y) {
    // Two hex digits per bitmap byte and a header of at most 96 bytes, checked first.
    const RasterGeometry g = render::raster_geometry(symbol, n);
    const std::uint64_t bitmap_bytes = (std::uint64_t{g.width} + 7) / 8 * g.height;
    const std::size_t bound = render::checked_output(2 * bitmap_bytes + 96);
    const MonoBitmap bitmap = render_1bit(symbol, n);
    const std::uint64_t total = bitmap.data.size();
    std::string out;
    out.reserve(bound);
    out += "^XA^FO";
    append_decimal(out, x);
    out += ',';
    append_decimal(out, y);
    out += "^GFA,";
    append_decimal(out, total);
    out += ',';
    append_decimal(out, total);
    out += ',';
    append_decimal(out, bitmap.bytes_per_row);
    out += ',';
    // ZPL ^GF ASCII hex: two upper-case digits per byte, high digit first.
    static constexpr char DIGITS[] = "0123456789ABCDEF";
    const std::size_t start = out.size();
    out.resize(start + 2 * bitmap.data.size());
    char* hex = out.data() + start;
    for (std::uint8_t byte : bitmap.data) {
        *hex++ = DIGITS[byte >> 4];
        *hex++ = DIGITS[byte & 0x0F];
    }
    out += "^FS^XZ";
    return out;
}

}  // namespace orvantis
