// ZPL label output: the 1-bit dots as one ^GF graphic field in ASCII hex at the
// label position (x, y). Each module row is written once as hex digits and copied for
// every dot row it covers.
#include <cstring>
#include <vector>

#include "core/render/layout.h"
#include "core/render/output.h"
#include "core/render/raster.h"
#include "core/render/raster_rows.h"

namespace orvantis {

using render::RasterGeometry;

namespace {

constexpr std::string_view LABEL_END = "^FS^XZ";

// "^XA^FO{x},{y}^GFA,{total},{total},{stride},": the label's start and the graphic
// field's header, up to its data.
template <render::OutputSink Out>
void put_label_start(Out& out, std::uint32_t x, std::uint32_t y, std::uint64_t total, std::uint64_t stride) {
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
}

}  // namespace

template <typename Bytes>
Bytes render_zpl(const Symbol& symbol, std::uint32_t module_px, std::uint32_t x, std::uint32_t y) {
    // The header, two hex digits per bitmap byte, the end: the exact length.
    const RasterGeometry g = render::raster_geometry(symbol, module_px);
    const std::uint64_t stride = render::mono_row_bytes(g);
    const std::uint64_t total = stride * g.height;
    const std::uint64_t start =
        render::counted_size([&](render::Counter& out) { put_label_start(out, x, y, total, stride); });
    const std::size_t length =
        render::checked_output(render::checked_add(start + LABEL_END.size(), render::checked_mul(2, total)));
    std::vector<std::uint8_t> dots(g.height > 0 ? stride : 0);

    return render::fill_output<Bytes>("ZPL", length, [&](render::Cursor& out) {
        put_label_start(out, x, y, total, stride);
        // ZPL ^GF ASCII hex: two upper-case digits per byte, high digit first. A
        // band's first row is written digit by digit, its repeats copied.
        render::for_each_row_band(symbol, g, [&](std::size_t row, std::uint64_t count) {
            render::draw_mono_row(dots.data(), symbol, g, row);
            const char* const first = out.position();
            out.put_hex(dots.data(), dots.size());
            for (std::uint64_t k = 1; k < count; ++k) out.copy(first, 2 * stride);
        });
        out.put(LABEL_END);
    });
}

template std::string render_zpl<std::string>(const Symbol&, std::uint32_t, std::uint32_t, std::uint32_t);
template render::OutputBlock render_zpl<render::OutputBlock>(const Symbol&, std::uint32_t, std::uint32_t,
                                                             std::uint32_t);

}  // namespace orvantis
