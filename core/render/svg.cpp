// SVG writer: one path of merged rectangles (or one circle per dot for dot grids),
// an optional text band under linear and four-state symbols, no line breaks.
#include <algorithm>

#include "core/render/layout.h"
#include "core/render/output.h"
#include "core/render/vector.h"

namespace orvantis {

namespace {

using render::Cursor;

bool draws_text_band(SymbologyKind kind) { return kind == SymbologyKind::Linear || kind == SymbologyKind::FourState; }

// XML 1.0 (2.2) allows tab, LF and CR among the C0 controls, and neither U+FFFE nor
// U+FFFF; anything else it forbids is left out so the document stays well-formed.
bool is_xml_char_allowed(char32_t ch) {
    if (ch < 0x20) return ch == 0x09 || ch == 0x0A || ch == 0x0D;
    return ch != 0xFFFE && ch != 0xFFFF;
}

// At most 5 bytes out per byte in ("&amp;"). Text with nothing to escape or
// leave out, the usual case, is copied whole.
void put_escaped_text(Cursor& out, std::string_view text) {
    const bool plain = std::all_of(text.begin(), text.end(), [](char ch) {
        const auto c = static_cast<unsigned char>(ch);
        return c >= 0x20 && c < 0x80 && c != '&' && c != '<' && c != '>';
    });
    if (plain) {
        out.put(text);
        return;
    }
    std::size_t pos = 0;
    while (pos < text.size()) {
        const unsigned char c = static_cast<unsigned char>(text[pos]);
        if (c < 0x80) {
            ++pos;
            if (c == '&') out.put("&amp;");
            else if (c == '<') out.put("&lt;");
            else if (c == '>') out.put("&gt;");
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

// ` name="value"`, the name given with its blank and '=' and opening quote.
template <std::size_t N>
void put_attribute(Cursor& out, const char (&opening)[N], std::uint64_t value) {
    out.put(std::string_view(opening, N - 1));
    out.put_decimal(value);
    out.put('"');
}

template <std::size_t N>
void put_attribute(Cursor& out, const char (&opening)[N], float value) {
    out.put(std::string_view(opening, N - 1));
    out.put_fixed<1>(value);
    out.put('"');
}

// Everything the document's numbers are made of, and its size bound.
struct SvgLayout {
    std::uint64_t a;      // pixels per module
    std::uint32_t q, vq;  // quiet zone left and right, above and below
    std::uint64_t font, band;
    std::uint64_t width, height;
    std::size_t bound;
};

SvgLayout svg_layout(const Symbol& symbol, std::uint32_t module_px, bool show_text) {
    using render::checked_add;
    using render::checked_mul;
    const BitMatrix& m = symbol.modules;
    SvgLayout l{};
    l.a = module_px == 0 ? 1 : module_px;
    l.q = symbol.quiet_zone;
    // Linear and four-state symbols keep at most 2 modules of quiet zone above and below.
    l.vq = draws_text_band(symbol.kind) ? std::min<std::uint32_t>(l.q, 2) : l.q;
    l.font = l.a < 3 ? 11 : std::min<std::uint64_t>(5 * l.a, 22);
    l.band = show_text && !symbol.human_readable.empty() && draws_text_band(symbol.kind) ? l.font + 8 : 0;
    l.width = render::checked_dimension(checked_mul(render::span_with_quiet_zone(m.width, l.q), l.a));
    l.height =
        render::checked_dimension(checked_add(checked_mul(l.a, render::span_with_quiet_zone(m.height, l.vq)), l.band));

    // Longest output: the fixed text with every number at its widest, 5 bytes per
    // text byte ("&amp;"), then per mark the longest rectangle or circle.
    const std::uint64_t width_digits = render::decimal_digits(l.width);
    const std::uint64_t height_digits = render::decimal_digits(l.height);
    const std::uint64_t fixed =
        512 + 4 * (width_digits + height_digits) + (l.band > 0 ? 5 * std::uint64_t{symbol.human_readable.size()} : 0);
    if (symbol.kind == SymbologyKind::DotGrid) {
        // <circle cx="" cy="" r=""/> and three numbers of one decimal.
        const std::uint64_t centre =
            render::fixed_length_bound(2.0f * static_cast<float>(std::max(l.width, l.height)), 1);
        const std::uint64_t circle = 26 + 2 * centre + render::fixed_length_bound(static_cast<float>(l.a), 1);
        l.bound = render::checked_output(checked_add(checked_mul(render::count_dark_modules(m), circle), fixed));
    } else {
        // M{x} {y}h{w}v{h}h-{w}z: x and w within the width, y within the height, h
        // within it too for whole bars and one module for row runs.
        const std::uint64_t h_digits = render::draws_whole_bars(symbol) ? height_digits : render::decimal_digits(l.a);
        l.bound = render::vector_output_bound(symbol, 7 + 3 * width_digits + height_digits + h_digits, fixed);
    }
    return l;
}

[[gnu::flatten]] Cursor put_circles(Cursor out, const Symbol& symbol, const SvgLayout l) {
    const BitMatrix& m = symbol.modules;
    const float half = 0.5f * static_cast<float>(l.a);
    const float radius = 0.42f * static_cast<float>(l.a);
    out.put("<g fill=\"#000000\">");
    for (std::size_t y = 0; y < m.height; ++y)
        render::for_each_dark_run(m, y, [&](std::size_t i, std::size_t j) {
            for (std::size_t x = i; x < j; ++x) {
                out.put("<circle");
                put_attribute(out, " cx=\"", static_cast<float>((std::uint64_t{x} + l.q) * l.a) + half);
                put_attribute(out, " cy=\"", static_cast<float>((std::uint64_t{y} + l.vq) * l.a) + half);
                put_attribute(out, " r=\"", radius);
                out.put("/>");
            }
        });
    out.put("</g>");
    return out;
}

// Rectangles as "M{x} {y}h{w}v{h}h-{w}z". The text between x and w and the text
// between the two widths depend on the rows only, which all marks of a row (and all
// bars of a linear symbol) share: they are formatted once and copied. The cursor
// and the layout come in by value and the loops are flattened into one function,
// so they stay in registers while the marks are written (a char store could alias
// anything behind a reference).
[[gnu::flatten]] Cursor put_path(Cursor out, const Symbol& symbol, const SvgLayout l) {
    out.put("<path fill=\"#000000\" d=\"");
    const std::uint64_t q_px = std::uint64_t{l.q} * l.a;
    std::size_t rows_r0 = render::NO_MODULE_ROW, rows_r1 = render::NO_MODULE_ROW;
    render::ShortText y_text{}, h_text{};
    render::for_each_mark(symbol, [&](const render::Mark& r) {
        if (r.r0 != rows_r0 || r.r1 != rows_r1) {
            rows_r0 = r.r0;
            rows_r1 = r.r1;
            y_text = render::saved_text<render::ShortText>([&](Cursor& t) {
                t.put(' ');
                t.put_decimal((std::uint64_t{r.r0} + l.vq) * l.a);
                t.put('h');
            });
            h_text = render::saved_text<render::ShortText>([&](Cursor& t) {
                t.put('v');
                t.put_decimal((r.r1 - r.r0) * l.a);
                t.put("h-");
            });
        }
        out.put('M');
        out.put_decimal(std::uint64_t{r.x0} * l.a + q_px);
        out.put(y_text);
        const std::uint64_t w = (r.x1 - r.x0) * l.a;
        if (w < 100) {
            // The usual width, put twice from a register: copying the text just
            // written would read bytes still on their way to memory.
            const render::TwoDigits w_text = render::two_digits(static_cast<std::uint32_t>(w));
            out.put(w_text);
            out.put(h_text);
            out.put(w_text);
        } else {
            const char* const w_text = out.position();
            out.put_decimal(w);
            const auto w_size = static_cast<std::size_t>(out.position() - w_text);
            out.put(h_text);
            out.repeat(w_text, w_size);
        }
        out.put('z');
    });
    out.put("\"/>");
    return out;
}

}  // namespace

template <typename Bytes>
Bytes render_svg(const Symbol& symbol, std::uint32_t module_px, bool show_text) {
    const SvgLayout l = svg_layout(symbol, module_px, show_text);
    return render::fill_output<Bytes>(l.bound, [&](Cursor& out) {
        out.put("<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 ");
        out.put_decimal(l.width);
        out.put(' ');
        out.put_decimal(l.height);
        out.put('"');
        put_attribute(out, " width=\"", l.width);
        put_attribute(out, " height=\"", l.height);
        out.put(" shape-rendering=\"crispEdges\"><rect width=\"100%\" height=\"100%\" fill=\"#ffffff\"/>");
        if (symbol.kind == SymbologyKind::DotGrid) {
            out = put_circles(out, symbol, l);
        } else {
            out = put_path(out, symbol, l);
        }
        if (l.band > 0) {
            out.put("<text");
            put_attribute(out, " x=\"", l.width / 2);
            put_attribute(out, " y=\"", l.height - 4);
            out.put(" text-anchor=\"middle\" font-family=\"monospace\"");
            put_attribute(out, " font-size=\"", l.font);
            out.put(" fill=\"#000000\">");
            put_escaped_text(out, symbol.human_readable);
            out.put("</text>");
        }
        out.put("</svg>");
    });
}

template std::string render_svg<std::string>(const Symbol&, std::uint32_t, bool);
template render::OutputBlock render_svg<render::OutputBlock>(const Symbol&, std::uint32_t, bool);

}  // namespace orvantis
