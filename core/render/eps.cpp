// Encapsulated PostScript writer: one rectfill per mark, y pointing up, the
// bounding box rounded up to whole points.
#include <cmath>

#include "core/render/layout.h"
#include "core/render/output.h"
#include "core/render/vector.h"

namespace orvantis {

namespace {

std::uint32_t saturate_to_u32(float v) {
    if (!(v > 0.0f)) return 0;
    if (v >= 4294967296.0f) return 4294967295u;
    return static_cast<std::uint32_t>(v);
}

// The y of a mark's lower edge below the top of the box. A type of its own rather
// than a lambda of render_eps<Bytes>, so that both kinds of output share one copy of
// the mark writer.
struct EpsMarkY {
    float s, top;
    std::uint32_t q;
    float operator()(const render::Mark& r) const { return top - static_cast<float>(std::uint64_t{r.r1} + q) * s; }
};

}  // namespace

template <typename Bytes>
Bytes render_eps(const Symbol& symbol, float module_pt) {
    const float s = render::clamp_module_points(module_pt);
    const BitMatrix& m = symbol.modules;
    const std::uint32_t q = symbol.quiet_zone;
    const float extent_w = std::ceil(render::checked_page_extent(render::span_with_quiet_zone(m.width, q), s));
    const float extent_h = std::ceil(render::checked_page_extent(render::span_with_quiet_zone(m.height, q), s));
    const std::uint32_t box_w = saturate_to_u32(extent_w);
    const std::uint32_t box_h = saturate_to_u32(extent_h);
    const float top = static_cast<float>(box_h);
    // Every number lies within the page extents, also where the box saturates.
    const std::size_t bound =
        render::vector_output_bound(symbol, render::rect_operands_bound(symbol, extent_w, extent_h, s) + 2, 256);

    return render::fill_output<Bytes>(bound, [&](render::Cursor& out) {
        out.put("%!PS-Adobe-3.0 EPSF-3.0\n%%BoundingBox: 0 0 ");
        out.put_decimal(box_w);
        out.put(' ');
        out.put_decimal(box_h);
        out.put("\n%%Creator: Orvantis 1.0\n0 setgray\n/b { rectfill } def\n");
        out = render::put_rect_lines(out, symbol, s, EpsMarkY{s, top, q}, "b\n");
        out.put("%%EOF\n");
    });
}

template std::string render_eps<std::string>(const Symbol&, float);
template render::OutputBlock render_eps<render::OutputBlock>(const Symbol&, float);

}  // namespace orvantis
