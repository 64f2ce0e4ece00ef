// Encapsulated PostScript writer: one rectfill per mark, y pointing up, the
// bounding box rounded up to whole points.
#include <cmath>

#include "core/render/layout.h"
#include "core/render/vector.h"
#include "core/text.h"

namespace orvantis {

namespace {

std::uint32_t saturate_to_u32(float v) {
    if (!(v > 0.0f)) return 0;
    if (v >= 4294967296.0f) return 4294967295u;
    return static_cast<std::uint32_t>(v);
}

}  // namespace

std::string render_eps(const Symbol& symbol, float module_pt) {
    const float s = render::clamp_module_points(module_pt);
    const BitMatrix& m = symbol.modules;
    const std::uint32_t q = symbol.quiet_zone;
    const std::uint32_t box_w =
        saturate_to_u32(std::ceil(render::checked_page_extent(render::span_with_quiet_zone(m.width, q), s)));
    const std::uint32_t box_h =
        saturate_to_u32(std::ceil(render::checked_page_extent(render::span_with_quiet_zone(m.height, q), s)));
    const float top = static_cast<float>(box_h);
    const float page_w = static_cast<float>(box_w);
    // "x y w h b": x and w within the box width, y within its height, h too for
    // whole bars and one module for row runs.
    const std::uint64_t height_text = render::fixed_length_bound(top, 2);
    const std::uint64_t per_mark = 6 + 2 * render::fixed_length_bound(page_w, 2) + height_text +
                                   (render::draws_whole_bars(symbol) ? height_text : render::fixed_length_bound(s, 2));
    const std::size_t bound = render::vector_output_bound(symbol, per_mark, 256);

    std::string out;
    out.reserve(bound);
    out += "%!PS-Adobe-3.0 EPSF-3.0\n%%BoundingBox: 0 0 ";
    render::append_decimal(out, box_w);
    out += ' ';
    render::append_decimal(out, box_h);
    out += "\n%%Creator: Orvantis 1.0\n0 setgray\n/b { rectfill } def\n";
    render::for_each_mark(symbol, [&](const render::Mark& r) {
        const float x = static_cast<float>(std::uint64_t{r.x0} + q) * s;
        const float y = top - static_cast<float>(std::uint64_t{r.r1} + q) * s;
        const float w = static_cast<float>(r.x1 - r.x0) * s;
        const float h = static_cast<float>(r.r1 - r.r0) * s;
        render::append_rect_operands(out, x, y, w, h);
        out += "b\n";
    });
    out += "%%EOF\n";
    return out;
}

}  // namespace orvantis
