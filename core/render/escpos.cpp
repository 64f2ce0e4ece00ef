// ESC/POS raster output: the 1-bit bitmap as GS v 0 raster bit-image commands.
// Kept in its own file: the command-line program does not carry this writer.
#include <algorithm>

#include "core/render/layout.h"
#include "core/render/raster.h"

namespace orvantis {

namespace {

// GS v 0 states its width in bytes and its height in rows as 16-bit values.
constexpr std::uint32_t GS_V_0_MAX = 65535;

void append_u16_le(std::string& out, std::uint32_t v) {
    out += static_cast<char>(v & 0xFF);
    out += static_cast<char>((v >> 8) & 0xFF);
}

}  // namespace

std::string render_escpos(const Symbol& symbol, std::uint32_t n) {
    // A row wider than the command can state cannot be printed in any split.
    const render::RasterGeometry g = render::raster_geometry(symbol, n);
    const std::uint64_t row_bytes = (std::uint64_t{g.width} + 7) / 8;
    if (row_bytes > GS_V_0_MAX) internal_failure("ESC/POS raster row above 65535 bytes");
    // Taller images go out as several commands of at most 65535 rows, top band first.
    const std::uint64_t commands = std::max<std::uint64_t>(1, (std::uint64_t{g.height} + GS_V_0_MAX - 1) / GS_V_0_MAX);
    const std::size_t length = render::checked_output(row_bytes * g.height + 8 * commands);
    const MonoBitmap bitmap = render_1bit(symbol, n);
    const std::size_t stride = bitmap.bytes_per_row;

    std::string out;
    out.reserve(length);
    std::uint32_t row = 0;
    do {
        const std::uint32_t rows = std::min(bitmap.height - row, GS_V_0_MAX);
        out += "\x1D\x76\x30";
        out += '\0';  // mode 0: normal size
        append_u16_le(out, bitmap.bytes_per_row);
        append_u16_le(out, rows);
        out.append(reinterpret_cast<const char*>(bitmap.data.data()) + std::uint64_t{row} * stride,
                   std::uint64_t{rows} * stride);
        row += rows;
    } while (row < bitmap.height);
    return out;
}

}  // namespace orvantis
