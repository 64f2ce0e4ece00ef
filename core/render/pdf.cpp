// One-page PDF 1.4 writer: catalog, page tree, page and one uncompressed content
// stream, with a cross-reference table of exact byte offsets (ISO 32000-1, 7.5).
#include <array>
#include <cstring>
#include <string_view>

#include "core/render/layout.h"
#include "core/render/output.h"
#include "core/render/vector.h"

namespace orvantis {

namespace {

constexpr std::string_view STREAM_START = " >> stream\n";

void put_page_size(render::Cursor& out, float page_w, float page_h) {
    out.put_fixed<2>(page_w);
    out.put(' ');
    out.put_fixed<2>(page_h);
}

// The y of a mark's lower edge, the page's origin at its bottom left. A type of its
// own rather than a lambda of render_pdf<Bytes>, so that both kinds of output share
// one copy of the mark writer.
struct PdfMarkY {
    float s, page_h;
    std::uint32_t q;
    float operator()(const render::Mark& r) const {
        // The bottom bearer sits directly on the bottom quiet zone.
        return r.bottom_bearer ? static_cast<float>(q) * s : page_h - static_cast<float>(std::uint64_t{r.r1} + q) * s;
    }
};

}  // namespace

template <typename Bytes>
Bytes render_pdf(const Symbol& symbol, float module_pt) {
    const float s = render::clamp_module_points(module_pt);
    const BitMatrix& m = symbol.modules;
    const std::uint32_t q = symbol.quiet_zone;
    const float page_w = render::checked_page_extent(render::span_with_quiet_zone(m.width, q), s);
    const float page_h = render::checked_page_extent(render::span_with_quiet_zone(m.height, q), s);
    // The marks' "x y w h re f", and the rest of the file with its gap and the two
    // page numbers twice, which stays below 1 KiB.
    const std::uint64_t page_text = render::fixed_length_bound(page_w, 2) + render::fixed_length_bound(page_h, 2);
    const std::size_t bound = render::vector_output_bound(
        symbol, render::rect_operands_bound(symbol, page_w, page_h, s) + 5, 1024 + 2 * page_text);

    return render::fill_output<Bytes>(bound, [&](render::Cursor& out) {
        const char* const file = out.position();
        std::array<std::uint64_t, 4> offsets{};
        out.put("%PDF-1.4\n%\xE2\xE3\xCF\xD3\n");
        offsets[0] = static_cast<std::uint64_t>(out.position() - file);
        out.put("1 0 obj << /Type /Catalog /Pages 2 0 R >> endobj\n");
        offsets[1] = static_cast<std::uint64_t>(out.position() - file);
        out.put("2 0 obj << /Type /Pages /Kids [3 0 R] /Count 1 >> endobj\n");
        offsets[2] = static_cast<std::uint64_t>(out.position() - file);
        out.put("3 0 obj << /Type /Page /Parent 2 0 R /MediaBox [0 0 ");
        put_page_size(out, page_w, page_h);
        out.put("] /Contents 4 0 R >> endobj\n");
        offsets[3] = static_cast<std::uint64_t>(out.position() - file);
        out.put("4 0 obj << /Length ");

        // Content stream: white page, then the marks in black. Its length comes
        // before it, so it is written behind a gap for the longest length (that of
        // the bound) and moved up only when its length turns out shorter.
        render::Cursor content(out.position() + render::decimal_digits(bound) + STREAM_START.size());
        const char* const content_start = content.position();
        content.put("1 1 1 rg 0 0 ");
        put_page_size(content, page_w, page_h);
        content.put(" re f 0 0 0 rg\n");
        content = render::put_rect_lines(content, symbol, s, PdfMarkY{s, page_h, q}, "re f\n");
        const auto length = static_cast<std::size_t>(content.position() - content_start);
        out.put_decimal(length);
        out.put(STREAM_START);
        if (out.position() != content_start) std::memmove(out.position(), content_start, length);
        out.skip(length);

        out.put("endstream endobj\n");
        const auto xref = static_cast<std::uint64_t>(out.position() - file);
        out.put("xref\n0 5\n0000000000 65535 f \n");
        for (std::uint64_t offset : offsets) {
            out.put_decimal(offset, 10);
            out.put(" 00000 n \n");
        }
        out.put("trailer << /Size 5 /Root 1 0 R >>\nstartxref\n");
        out.put_decimal(xref);
        out.put("\n%%EOF\n");
    });
}

template std::string render_pdf<std::string>(const Symbol&, float);
template render::OutputBlock render_pdf<render::OutputBlock>(const Symbol&, float);

}  // namespace orvantis
