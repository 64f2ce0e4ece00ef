// One-page PDF 1.4 writer: catalog, page tree, page and one uncompressed content
// stream, with a cross-reference table of exact byte offsets (ISO 32000-1, 7.5).
#include <array>

#include "core/render/layout.h"
#include "core/render/vector.h"
#include "core/text.h"

namespace orvantis {

namespace {

void append_rect(std::string& out, float x, float y, float w, float h) {
    render::append_rect_operands(out, x, y, w, h);
    out += "re f\n";
}

void append_xref_entry(std::string& out, std::uint64_t offset) {
    std::string digits;
    render::append_decimal(digits, offset);
    if (digits.size() < 10) out.append(10 - digits.size(), '0');
    out += digits;
    out += " 00000 n \n";
}

}  // namespace

std::string render_pdf(const Symbol& symbol, float module_pt) {
    const float s = render::clamp_module_points(module_pt);
    const BitMatrix& m = symbol.modules;
    const std::uint32_t q = symbol.quiet_zone;
    const float page_w = render::checked_page_extent(render::span_with_quiet_zone(m.width, q), s);
    const float page_h = render::checked_page_extent(render::span_with_quiet_zone(m.height, q), s);

    // "x y w h re f": x and w within the page width, y within its height, h too for
    // whole bars and one module for row runs. The rest of the file, with the two
    // page numbers twice, stays below 1 KiB.
    const std::uint64_t width_text = render::fixed_length_bound(page_w, 2);
    const std::uint64_t height_text = render::fixed_length_bound(page_h, 2);
    const std::uint64_t mark_height_text =
        render::draws_whole_bars(symbol) ? height_text : render::fixed_length_bound(s, 2);
    const std::size_t bound = render::vector_output_bound(symbol, 9 + 2 * width_text + height_text + mark_height_text,
                                                          1024 + 2 * (width_text + height_text));

    // Content stream: white page, then the marks in black.
    std::string content;
    content.reserve(bound);
    content += "1 1 1 rg 0 0 ";
    append_fixed(content, page_w, 2);
    content += ' ';
    append_fixed(content, page_h, 2);
    content += " re f 0 0 0 rg\n";
    render::for_each_mark(symbol, [&](const render::Mark& r) {
        const float x = static_cast<float>(std::uint64_t{r.x0} + q) * s;
        // The bottom bearer sits directly on the bottom quiet zone.
        const float y = r.bottom_bearer ? static_cast<float>(q) * s
                                        : page_h - static_cast<float>(std::uint64_t{r.r1} + q) * s;
        append_rect(content, x, y, static_cast<float>(r.x1 - r.x0) * s, static_cast<float>(r.r1 - r.r0) * s);
    });

    std::string out;
    out.reserve(content.size() + 1024);
    std::array<std::uint64_t, 4> offsets{};
    out += "%PDF-1.4\n%\xE2\xE3\xCF\xD3\n";
    offsets[0] = out.size();
    out += "1 0 obj << /Type /Catalog /Pages 2 0 R >> endobj\n";
    offsets[1] = out.size();
    out += "2 0 obj << /Type /Pages /Kids [3 0 R] /Count 1 >> endobj\n";
    offsets[2] = out.size();
    out += "3 0 obj << /Type /Page /Parent 2 0 R /MediaBox [0 0 ";
    append_fixed(out, page_w, 2);
    out += ' ';
    append_fixed(out, page_h, 2);
    out += "] /Contents 4 0 R >> endobj\n";
    offsets[3] = out.size();
    out += "4 0 obj << /Length ";
    render::append_decimal(out, content.size());
    out += " >> stream\n";
    out += content;
    out += "endstream endobj\n";
    const std::uint64_t xref = out.size();
    out += "xref\n0 5\n0000000000 65535 f \n";
    for (std::uint64_t offset : offsets) append_xref_entry(out, offset);
    out += "trailer << /Size 5 /Root 1 0 R >>\nstartxref\n";
    render::append_decimal(out, xref);
    out += "\n%%EOF\n";
    return out;
}

}  // namespace orvantis
