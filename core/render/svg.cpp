// SVG writer: one path of merged rectangles (or one circle per dot for dot grids),
// an optional text band under linear and four-state symbols, no line breaks.
#include <algorithm>

#include "core/render/layout.h"
#include "core/render/vector.h"
#include "core/text.h"

namespace orvantis {

namespace {

bool draws_text_band(SymbologyKind kind) { return kind == SymbologyKind::Linear || kind == SymbologyKind::FourState; }

// XML 1.0 (2.2) allows tab, LF and CR among the C0 controls, and neither U+FFFE nor
// U+FFFF; anything else it forbids is left out so the document stays well-formed.
bool is_xml_char_allowed(char32_t ch) {
    if (ch < 0x20) return ch == 0x09 || ch == 0x0A || ch == 0x0D;
    return ch != 0xFFFE && ch != 0xFFFF;
}

void append_escaped_text(std::string& out, std::string_view text) {
    std::size_t pos = 0;
    while (pos < text.size()) {
        const unsigned char c = static_cast<unsigned char>(text[pos]);
        if (c < 0x80) {
            ++pos;
            if (c == '&') out += "&amp;";
            else if (c == '<') out += "&lt;";
            else if (c == '>') out += "&gt;";
            else if (is_xml_char_allowed(c)) out += static_cast<char>(c);
            continue;
        }
        // U+FFFE and U+FFFF are the only multi-byte characters XML forbids (EF BF BE/BF).
        if (c == 0xEF && pos + 2 < text.size() && static_cast<unsigned char>(text[pos + 1]) == 0xBF &&
            (static_cast<unsigned char>(text[pos + 2]) & 0xFE) == 0xBE) {
            pos += 3;
            continue;
        }
        out += static_cast<char>(c);
        ++pos;
    }
}

void append_attribute(std::string& out, const char* name, std::uint64_t value) {
    out += ' ';
    out += name;
    out += "=\"";
    render::append_decimal(out, value);
    out += '"';
}

void append_attribute(std::string& out, const char* name, float value) {
    out += ' ';
    out += name;
    out += "=\"";
    append_fixed(out, value, 1);
    out += '"';
}

}  // namespace

std::string render_svg(const Symbol& symbol, std::uint32_t module_px, bool show_text) {
    using render::checked_add;
    using render::checked_mul;
    const std::uint64_t a = module_px == 0 ? 1 : module_px;
    const BitMatrix& m = symbol.modules;
    const std::uint32_t q = symbol.quiet_zone;
    // Linear and four-state symbols keep at most 2 modules of quiet zone above and below.
    const std::uint32_t vq = draws_text_band(symbol.kind) ? std::min<std::uint32_t>(q, 2) : q;
    const std::uint64_t font = a < 3 ? 11 : std::min<std::uint64_t>(5 * a, 22);
    const std::uint64_t band =
        show_text && !symbol.human_readable.empty() && draws_text_band(symbol.kind) ? font + 8 : 0;
    const std::uint64_t width = render::checked_dimension(checked_mul(render::span_with_quiet_zone(m.width, q), a));
    const std::uint64_t height = render::checked_dimension(
        checked_add(checked_mul(a, render::span_with_quiet_zone(m.height, vq)), band));

    // Longest output: the fixed text with every number at its widest, 5 bytes per
    // text byte ("&amp;"), then per mark the longest rectangle or circle.
    const std::uint64_t width_digits = render::decimal_digits(width), height_digits = render::decimal_digits(height);
    const std::uint64_t fixed =
        512 + 4 * (width_digits + height_digits) + (band > 0 ? 5 * std::uint64_t{symbol.human_readable.size()} : 0);
    std::size_t bound;
    if (symbol.kind == SymbologyKind::DotGrid) {
        // <circle cx="" cy="" r=""/> and three numbers of one decimal.
        const std::uint64_t centre = render::fixed_length_bound(2.0f * static_cast<float>(std::max(width, height)), 1);
        const std::uint64_t circle = 26 + 2 * centre + render::fixed_length_bound(static_cast<float>(a), 1);
        bound = render::checked_output(
            checked_add(checked_mul(render::count_dark_modules(m), circle), fixed));
    } else {
        // M{x} {y}h{w}v{h}h-{w}z: x and w within the width, y within the height, h
        // within it too for whole bars and one module for row runs.
        const std::uint64_t h_digits = render::draws_whole_bars(symbol) ? height_digits : render::decimal_digits(a);
        bound = render::vector_output_bound(symbol, 7 + 3 * width_digits + height_digits + h_digits, fixed);
    }

    std::string out;
    out.reserve(bound);
    out += "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 ";
    render::append_decimal(out, width);
    out += ' ';
    render::append_decimal(out, height);
    out += '"';
    append_attribute(out, "width", width);
    append_attribute(out, "height", height);
    out += " shape-rendering=\"crispEdges\"><rect width=\"100%\" height=\"100%\" fill=\"#ffffff\"/>";

    if (symbol.kind == SymbologyKind::DotGrid) {
        out += "<g fill=\"#000000\">";
        const float half = 0.5f * static_cast<float>(a);
        const float radius = 0.42f * static_cast<float>(a);
        for (std::size_t y = 0; y < m.height; ++y)
            render::for_each_dark_run(m, y, [&](std::size_t i, std::size_t j) {
                for (std::size_t x = i; x < j; ++x) {
                    out += "<circle";
                    append_attribute(out, "cx", static_cast<float>((std::uint64_t{x} + q) * a) + half);
                    append_attribute(out, "cy", static_cast<float>((std::uint64_t{y} + vq) * a) + half);
                    append_attribute(out, "r", radius);
                    out += "/>";
                }
            });
        out += "</g>";
    } else {
        out += "<path fill=\"#000000\" d=\"";
        render::for_each_mark(symbol, [&](const render::Mark& r) {
            const std::uint64_t w = (r.x1 - r.x0) * a;
            out += 'M';
            render::append_decimal(out, (std::uint64_t{r.x0} + q) * a);
            out += ' ';
            render::append_decimal(out, (std::uint64_t{r.r0} + vq) * a);
            out += 'h';
            render::append_decimal(out, w);
            out += 'v';
            render::append_decimal(out, (r.r1 - r.r0) * a);
            out += "h-";
            render::append_decimal(out, w);
            out += 'z';
        });
        out += "\"/>";
    }

    if (band > 0) {
        out += "<text";
        append_attribute(out, "x", width / 2);
        append_attribute(out, "y", height - 4);
        out += " text-anchor=\"middle\" font-family=\"monospace\"";
        append_attribute(out, "font-size", font);
        out += " fill=\"#000000\">";
        append_escaped_text(out, symbol.human_readable);
        out += "</text>";
    }
    out += "</svg>";
    return out;
}

}  // namespace orvantis
