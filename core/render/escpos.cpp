// ESC/POS raster output: the 1-bit dots as GS v 0 raster bit-image commands.
// Kept in its own file: the command-line program does not carry this writer.
#include <algorithm>
#include <vector>

#include "core/render/layout.h"
#include "core/render/output.h"
#include "core/render/raster.h"
#include "core/render/raster_rows.h"

namespace orvantis {

namespace {

// GS v 0 with mode 0 (normal size), then its width in bytes and its height in rows
// as 16-bit values.
constexpr std::string_view GS_V_0 = std::string_view("\x1D\x76\x30\0", 4);
constexpr std::uint64_t GS_V_0_HEADER = GS_V_0.size() + 2 + 2;
constexpr std::uint32_t GS_V_0_MAX = 65535;

void put_u16_le(render::Cursor& out, std::uint64_t v) {
    out.put(static_cast<char>(v & 0xFF));
    out.put(static_cast<char>((v >> 8) & 0xFF));
}

}  // namespace

template <typename Bytes>
Bytes render_escpos(const Symbol& symbol, std::uint32_t module_px) {
    // A row wider than the command can state cannot be printed in any split.
    const render::RasterGeometry g = render::raster_geometry(symbol, module_px);
    const std::uint64_t stride = render::mono_row_bytes(g);
    if (stride > GS_V_0_MAX) internal_failure("ESC/POS raster row above 65535 bytes");
    // Taller images go out as several commands of at most 65535 rows, top band first.
    const std::uint64_t commands = std::max<std::uint64_t>(1, (std::uint64_t{g.height} + GS_V_0_MAX - 1) / GS_V_0_MAX);
    const std::size_t length = render::checked_output(stride * g.height + GS_V_0_HEADER * commands);
    std::vector<std::uint8_t> dots(stride);

    return render::fill_output<Bytes>("ESC/POS", length, [&](render::Cursor& out) {
        std::uint64_t row = 0;
        const auto command = [&] {
            out.put(GS_V_0);
            put_u16_le(out, stride);
            put_u16_le(out, std::min<std::uint64_t>(g.height - row, GS_V_0_MAX));
        };
        if (g.height == 0) command();
        render::for_each_row_band(symbol, g, [&](std::size_t module_row, std::uint64_t count) {
            render::draw_mono_row(dots.data(), symbol, g, module_row);
            for (std::uint64_t k = 0; k < count; ++k, ++row) {
                if (row % GS_V_0_MAX == 0) command();
                out.put(std::string_view(reinterpret_cast<const char*>(dots.data()), dots.size()));
            }
        });
    });
}

template std::string render_escpos<std::string>(const Symbol&, std::uint32_t);
template render::OutputBlock render_escpos<render::OutputBlock>(const Symbol&, std::uint32_t);

}  // namespace orvantis
