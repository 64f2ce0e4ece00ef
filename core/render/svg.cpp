// SVG writer: one path of merged rectangles (or one circle per dot for dot grids),
// an optional text band under linear and four-state symbols, no line breaks.
#include <algorithm>
#include <cstring>

#include "core/render/layout.h"
#include "core/render/output.h"
#include "core/render/vector.h"

namespace orvantis {

namespace {

using render::Cursor;

constexpr bool draws_text_band(SymbologyKind kind) {
    return kind == SymbologyKind::Linear || kind == SymbologyKind::FourState;
}

// XML 1.0 (2.2) allows tab, LF and CR among the C0 controls, and neither U+FFFE nor
// U+FFFF; anything else it forbids is left out so the document stays well-formed.
constexpr bool is_xml_char_allowed(char32_t ch) {
    if (ch < 0x20) return ch == 0x09 || ch == 0x0A || ch == 0x0D;
    return ch != 0xFFFE && ch != 0xFFFF;
}

constexpr std::string_view ESCAPED_AMPERSAND = "&amp;", ESCAPED_LESS = "&lt;", ESCAPED_GREATER = "&gt;";

// Whether eight bytes are all printable ASCII (0x20 to 0x7F) other than '&', '<'
// and '>'. (w - n * ONES) & ~w & HIGHS is nonzero exactly when a byte of w is below
// n (n at most 0x80): a borrow only runs on from a byte that is below n itself.
constexpr bool is_plain_word(std::uint64_t w) {
    constexpr std::uint64_t ONES = 0x0101010101010101, HIGHS = 0x8080808080808080;
    const auto has_below = [](std::uint64_t v, std::uint64_t n) { return ((v - n * ONES) & ~v & HIGHS) != 0; };
    // '<' (0x3C) and '>' (0x3E) differ in one bit: both become zero with it cleared.
    const std::uint64_t angle = (w ^ (ONES * '<')) & ~(ONES * 0x02);
    return (w & HIGHS) == 0 && !has_below(w, 0x20) && !has_below(w ^ (ONES * '&'), 1) && !has_below(angle, 1);
}

// Whether the text has nothing to escape or leave out, the usual case; eight bytes
// at a time, in loads that may overlap bytes already checked. Out of line, so that
// svg_layout stays small enough to be inlined into the writer.
[[gnu::noinline]] bool is_plain_text(std::string_view text) {
    const char* p = text.data();
    const std::size_t n = text.size();
    if (n >= 8) {
        std::uint64_t w;
        for (std::size_t i = 0; i + 8 < n; i += 8) {
            std::memcpy(&w, p + i, 8);
            if (!is_plain_word(w)) return false;
        }
        std::memcpy(&w, p + n - 8, 8);
        return is_plain_word(w);
    }
    if (n >= 4) {
        std::uint32_t first, last;
        std::memcpy(&first, p, 4);
        std::memcpy(&last, p + n - 4, 4);
        return is_plain_word(std::uint64_t{first} << 32 | last);
    }
    std::uint64_t w = 0x4141414141414141;  // "AAAAAAAA", shifted out by the text's bytes
    for (std::size_t i = 0; i < n; ++i) w = w << 8 | static_cast<unsigned char>(p[i]);
    return is_plain_word(w);
}

// Plain text (is_plain_text, found once per document) is copied whole.
template <render::OutputSink Out>
void put_escaped_text(Out& out, std::string_view text, bool plain) {
    if (plain) {
        out.put(text);
        return;
    }
    std::size_t pos = 0;
    while (pos < text.size()) {
        const unsigned char c = static_cast<unsigned char>(text[pos]);
        if (c < 0x80) {
            ++pos;
            if (c == '&') out.put(ESCAPED_AMPERSAND);
            else if (c == '<') out.put(ESCAPED_LESS);
            else if (c == '>') out.put(ESCAPED_GREATER);
            else if (is_xml_char_allowed(c)) out.put(static_cast<char>(c));
            continue;
        }
        // U+FFFE and U+FFFF are the only multi-byte characters XML forbids (EF BF BE/BF).
        if (c == 0xEF && pos + 2 < text.size() && static_cast<unsigned char>(text[pos + 1]) == 0xBF &&
            (static_cast<unsigned char>(text[pos + 2]) & 0xFE) == 0xBE) {
            pos += 3;
            continue;
        }
        out.put(static_cast<char>(c));
        ++pos;
    }
}

// ` name="value"`, the opening given with its blank, '=' and opening quote.
template <render::OutputSink Out>
constexpr void put_attribute(Out& out, std::string_view opening, std::uint64_t value) {
    out.put(opening);
    out.put_decimal(value);
    out.put('"');
}

template <render::OutputSink Out>
void put_attribute(Out& out, std::string_view opening, float value) {
    out.put(opening);
    out.template put_fixed<1>(value);
    out.put('"');
}

// Everything the document's numbers are made of.
struct SvgLayout {
    std::uint64_t module_px;     // pixels per module, at least 1
    std::uint32_t quiet_zone;    // modules left and right
    std::uint32_t quiet_zone_v;  // modules above and below
    std::uint64_t font, band;
    std::uint64_t width, height;
    bool plain_text;  // the text band's text needs no escaping
};

SvgLayout svg_layout(const Symbol& symbol, std::uint32_t module_px, bool show_text) {
    using render::checked_add;
    using render::checked_mul;
    const BitMatrix& m = symbol.modules;
    SvgLayout l{};
    l.module_px = module_px == 0 ? 1 : module_px;
    l.quiet_zone = symbol.quiet_zone;
    // Linear and four-state symbols keep at most 2 modules of quiet zone above and below.
    l.quiet_zone_v = draws_text_band(symbol.kind) ? std::min<std::uint32_t>(l.quiet_zone, 2) : l.quiet_zone;
    l.font = l.module_px < 3 ? 11 : std::min<std::uint64_t>(5 * l.module_px, 22);
    l.band = show_text && !symbol.human_readable.empty() && draws_text_band(symbol.kind) ? l.font + 8 : 0;
    l.plain_text = l.band == 0 || is_plain_text(symbol.human_readable);
    l.width = render::checked_dimension(checked_mul(render::span_with_quiet_zone(m.width, l.quiet_zone), l.module_px));
    l.height = render::checked_dimension(
        checked_add(checked_mul(l.module_px, render::span_with_quiet_zone(m.height, l.quiet_zone_v)), l.band));
    return l;
}

// A dot: <circle cx="{cx}" cy="{cy}" r="{r}"/>.
constexpr std::string_view CIRCLE_OPEN = "<circle", CIRCLE_CX = " cx=\"", CIRCLE_CY = " cy=\"", CIRCLE_R = " r=\"",
                           CIRCLE_CLOSE = "/>";

template <render::OutputSink Out>
void put_circle(Out& out, float cx, float cy, float radius) {
    out.put(CIRCLE_OPEN);
    put_attribute(out, CIRCLE_CX, cx);
    put_attribute(out, CIRCLE_CY, cy);
    put_attribute(out, CIRCLE_R, radius);
    out.put(CIRCLE_CLOSE);
}

float circle_radius(const SvgLayout& l) { return 0.42f * static_cast<float>(l.module_px); }

// The dots of a dot grid, and nothing else: the size bounds count everything
// around them from the document written without marks, and allow each dot the room
// of the longest and the shortest there can be.
template <render::OutputSink Out>
[[gnu::flatten]] Out put_circles(Out out, const Symbol& symbol, const SvgLayout l) {
    const BitMatrix& m = symbol.modules;
    const float half = 0.5f * static_cast<float>(l.module_px);
    const float radius = circle_radius(l);
    for (std::size_t y = 0; y < m.height; ++y)
        render::for_each_dark_run(m, y, [&](std::size_t i, std::size_t j) {
            for (std::size_t x = i; x < j; ++x)
                put_circle(out, static_cast<float>((std::uint64_t{x} + l.quiet_zone) * l.module_px) + half,
                           static_cast<float>((std::uint64_t{y} + l.quiet_zone_v) * l.module_px) + half, radius);
        });
    return out;
}

// A rectangle: M{x} {y}h{w}v{h}h-{w}z. The text between x and w and the text
// between the two widths depend on the rows only, which all marks of a row (and all
// bars of a linear symbol) share: they are formatted once per row and copied.
constexpr std::string_view RECT_MOVE = "M", RECT_Y = " ", RECT_ACROSS = "h", RECT_DOWN = "v", RECT_BACK = "h-",
                           RECT_CLOSE = "z";

struct SvgRowTexts {
    render::ShortText y_text, h_text;
};

// The row texts as `Out` puts them: formatted for a Cursor, counted for a Counter.
template <render::OutputSink Out>
SvgRowTexts svg_row_texts(std::uint64_t y, std::uint64_t h) {
    const auto y_text = [&](render::OutputSink auto& t) {
        t.put(RECT_Y);
        t.put_decimal(y);
        t.put(RECT_ACROSS);
    };
    const auto h_text = [&](render::OutputSink auto& t) {
        t.put(RECT_DOWN);
        t.put_decimal(h);
        t.put(RECT_BACK);
    };
    return {render::saved_text_for<Out, render::ShortText>(y_text),
            render::saved_text_for<Out, render::ShortText>(h_text)};
}

template <render::OutputSink Out>
[[gnu::always_inline]] inline void put_rect(Out& out, std::uint64_t x, std::uint64_t w, const SvgRowTexts& row) {
    out.put(RECT_MOVE);
    out.put_decimal(x);
    out.put(row.y_text);
    if (w < 100) {
        // The usual width, put twice from a register: copying the text just
        // written would read bytes still on their way to memory.
        const render::TwoDigits w_text = render::two_digits(static_cast<std::uint32_t>(w));
        out.put(w_text);
        out.put(row.h_text);
        out.put(w_text);
    } else {
        const auto w_text = out.position();
        out.put_decimal(w);
        const auto w_size = static_cast<std::size_t>(out.position() - w_text);
        out.put(row.h_text);
        out.repeat(w_text, w_size);
    }
    out.put(RECT_CLOSE);
}

// The rectangles of the path, and nothing else (the size bounds allow only marks
// here, as for the dots). The cursor and the layout come in by value and the loops
// are flattened into one function, so they stay in registers while the marks are
// written (a char store could alias anything behind a reference).
template <render::OutputSink Out>
[[gnu::flatten]] Out put_rects(Out out, const Symbol& symbol, const SvgLayout l) {
    const std::uint64_t q_px = std::uint64_t{l.quiet_zone} * l.module_px;
    std::size_t rows_r0 = render::NO_MODULE_ROW, rows_r1 = render::NO_MODULE_ROW;
    SvgRowTexts row_texts{};
    render::for_each_mark(symbol, [&](const render::Mark& r) {
        if (r.r0 != rows_r0 || r.r1 != rows_r1) {
            rows_r0 = r.r0;
            rows_r1 = r.r1;
            row_texts =
                svg_row_texts<Out>((std::uint64_t{r.r0} + l.quiet_zone_v) * l.module_px, (r.r1 - r.r0) * l.module_px);
        }
        put_rect(out, std::uint64_t{r.x0} * l.module_px + q_px, (r.x1 - r.x0) * l.module_px, row_texts);
    });
    return out;
}

// The document up to its marks: the svg element, the white ground and the start of
// the path or of the group of dots.
template <render::OutputSink Out>
void put_svg_start(Out& out, const SvgLayout& l, bool dots) {
    out.put("<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 ");
    out.put_decimal(l.width);
    out.put(' ');
    out.put_decimal(l.height);
    out.put('"');
    put_attribute(out, " width=\"", l.width);
    put_attribute(out, " height=\"", l.height);
    out.put(" shape-rendering=\"crispEdges\"><rect width=\"100%\" height=\"100%\" fill=\"#ffffff\"/>");
    out.put(dots ? "<g fill=\"#000000\">" : "<path fill=\"#000000\" d=\"");
}

// The document after its marks: the end of the path or group, the text band, the end.
template <render::OutputSink Out>
void put_svg_end(Out& out, const SvgLayout& l, bool dots, std::string_view text) {
    out.put(dots ? "</g>" : "\"/>");
    if (l.band > 0) {
        out.put("<text");
        put_attribute(out, " x=\"", l.width / 2);
        put_attribute(out, " y=\"", l.height - 4);
        out.put(" text-anchor=\"middle\" font-family=\"monospace\"");
        put_attribute(out, " font-size=\"", l.font);
        out.put(" fill=\"#000000\">");
        put_escaped_text(out, text, l.plain_text);
        out.put("</text>");
    }
    out.put("</svg>");
}

// The whole document; without marks when `marks` is false, for the size of the rest.
template <render::OutputSink Out>
void write_svg(Out& to, const Symbol& symbol, const SvgLayout& layout, bool marks) {
    // Local copies of the cursor and the layout, which no byte written can alias, so
    // they stay in registers while the frame is written.
    Out out = to;
    const SvgLayout l = layout;
    const bool dots = symbol.kind == SymbologyKind::DotGrid;
    put_svg_start(out, l, dots);
    if (marks) out = dots ? put_circles(out, symbol, l) : put_rects(out, symbol, l);
    put_svg_end(out, l, dots, symbol.human_readable);
    to = out;
}

// Bounds of the document: everything but the marks as written, then per mark the
// longest and the shortest there can be, those of the largest and the smallest
// numbers (a number's text never gets shorter as it grows). A mark starts at the
// quiet zone at the least and one module short of the far side at the most, is one
// module wide and high at the least and spans the symbol at the most; a row run is
// one module high, a whole bar at most the symbol's height.
render::SizeBounds svg_bounds(const Symbol& symbol, const SvgLayout& l) {
    const BitMatrix& m = symbol.modules;
    const std::uint64_t rest = render::counted_size([&](render::Counter& out) { write_svg(out, symbol, l, false); });
    const std::uint64_t px = l.module_px;
    const std::uint64_t q_px = std::uint64_t{l.quiet_zone} * px, top_px = std::uint64_t{l.quiet_zone_v} * px;
    // The last column and row a mark can start on; a grid without modules has no marks.
    const std::uint64_t last_x = (std::max<std::uint64_t>(m.width, 1) - 1) * px + q_px;
    const std::uint64_t last_y = (std::max<std::uint64_t>(m.height, 1) - 1) * px + top_px;
    if (symbol.kind == SymbologyKind::DotGrid) {
        const float half = 0.5f * static_cast<float>(px), radius = circle_radius(l);
        const std::uint64_t longest = render::counted_size([&](render::Counter& out) {
            put_circle(out, static_cast<float>(last_x) + half, static_cast<float>(last_y) + half, radius);
        });
        const std::uint64_t shortest = render::counted_size([&](render::Counter& out) {
            put_circle(out, static_cast<float>(q_px) + half, static_cast<float>(top_px) + half, radius);
        });
        const std::uint64_t dots = render::count_dark_modules(m);
        return {render::checked_add(render::checked_mul(dots, shortest), rest),
                render::checked_add(render::checked_mul(dots, longest), rest)};
    }
    const std::uint64_t widest = std::uint64_t{m.width} * px;
    const SvgRowTexts tallest =
        svg_row_texts<render::Counter>(last_y, render::draws_whole_bars(symbol) ? m.height * px : px);
    const std::uint64_t longest =
        render::counted_size([&](render::Counter& out) { put_rect(out, last_x, widest, tallest); });
    const auto shortest = [&] {
        const SvgRowTexts lowest = svg_row_texts<render::Counter>(top_px, px);
        return render::counted_size([&](render::Counter& out) { put_rect(out, q_px, px, lowest); });
    };
    return render::vector_output_bounds(symbol, shortest, longest, rest);
}

}  // namespace

template <typename Bytes>
Bytes render_svg(const Symbol& symbol, std::uint32_t module_px, bool show_text, std::uint64_t limit) {
    const SvgLayout l = svg_layout(symbol, module_px, show_text);
    return render::fill_bounded_output<Bytes>(
        "SVG", svg_bounds(symbol, l), [&](render::OutputSink auto& out) { write_svg(out, symbol, l, true); }, limit);
}

template std::string render_svg<std::string>(const Symbol&, std::uint32_t, bool, std::uint64_t);
template render::OutputBlock render_svg<render::OutputBlock>(const Symbol&, std::uint32_t, bool, std::uint64_t);

std::uint64_t svg_size_bound(const Symbol& symbol, std::uint32_t module_px, bool show_text) {
    return svg_bounds(symbol, svg_layout(symbol, module_px, show_text)).upper;
}

}  // namespace orvantis
