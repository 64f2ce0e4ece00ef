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
// than a lambda, so that every kind of output shares one copy of the mark writer.
struct EpsMarkY {
    float module_pt, top;
    std::uint32_t q;
    float operator()(const render::Mark& r) const {
        return top - static_cast<float>(std::uint64_t{r.r1} + q) * module_pt;
    }
};

constexpr std::string_view RECTFILL = "b\n";

struct EpsLayout {
    float module_pt;
    float extent_w, extent_h;  // the page rounded up to whole points
    std::uint32_t box_w, box_h;
};

EpsLayout eps_layout(const Symbol& symbol, float module_pt) {
    EpsLayout l{};
    l.module_pt = render::clamp_module_points(module_pt);
    const BitMatrix& m = symbol.modules;
    l.extent_w =
        std::ceil(render::checked_page_extent(render::span_with_quiet_zone(m.width, symbol.quiet_zone), l.module_pt));
    l.extent_h =
        std::ceil(render::checked_page_extent(render::span_with_quiet_zone(m.height, symbol.quiet_zone), l.module_pt));
    l.box_w = saturate_to_u32(l.extent_w);
    l.box_h = saturate_to_u32(l.extent_h);
    return l;
}

// The whole document; without marks when `marks` is false, for the size of the rest.
template <render::OutputSink Out>
void write_eps(Out& out, const Symbol& symbol, const EpsLayout& l, bool marks) {
    out.put("%!PS-Adobe-3.0 EPSF-3.0\n%%BoundingBox: 0 0 ");
    out.put_decimal(l.box_w);
    out.put(' ');
    out.put_decimal(l.box_h);
    out.put("\n%%Creator: Orvantis 1.0\n0 setgray\n/b { rectfill } def\n");
    if (marks)
        out = render::put_rect_lines(out, symbol, l.module_pt,
                                     EpsMarkY{l.module_pt, static_cast<float>(l.box_h), symbol.quiet_zone}, RECTFILL);
    out.put("%%EOF\n");
}

// Every number lies within the page extents in size, also where the box saturates
// (its lowest marks then fall below the origin, with a sign); a mark starts at the
// quiet zone at the least and is one module wide and high.
render::SizeBounds eps_bounds(const Symbol& symbol, const EpsLayout& l) {
    const float s = l.module_pt;
    const std::uint64_t rest = render::counted_size([&](render::Counter& out) { write_eps(out, symbol, l, false); });
    const auto shortest = [&] {
        return render::rect_line_size(static_cast<float>(symbol.quiet_zone) * s, 0.0f, s, s, RECTFILL);
    };
    const std::uint64_t longest = render::rect_line_size(l.extent_w, -l.extent_h, l.extent_w,
                                                         render::tallest_mark(symbol, l.extent_h, s), RECTFILL);
    return render::vector_output_bounds(symbol, shortest, longest, rest);
}

}  // namespace

template <typename Bytes>
Bytes render_eps(const Symbol& symbol, float module_pt, std::uint64_t limit) {
    const EpsLayout l = eps_layout(symbol, module_pt);
    return render::fill_bounded_output<Bytes>(
        "EPS", eps_bounds(symbol, l), [&](render::OutputSink auto& out) { write_eps(out, symbol, l, true); }, limit);
}

template std::string render_eps<std::string>(const Symbol&, float, std::uint64_t);
template render::OutputBlock render_eps<render::OutputBlock>(const Symbol&, float, std::uint64_t);

std::uint64_t eps_size_bound(const Symbol& symbol, float module_pt) {
    return eps_bounds(symbol, eps_layout(symbol, module_pt)).upper;
}

}  // namespace orvantis
