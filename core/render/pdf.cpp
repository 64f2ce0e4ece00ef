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
constexpr std::string_view FILL_RECT = "re f\n";

template <render::OutputSink Out>
void put_page_size(Out& out, float page_w, float page_h) {
    out.template put_fixed<2>(page_w);
    out.put(' ');
    out.template put_fixed<2>(page_h);
}

// The y of a mark's lower edge, the page's origin at its bottom left. A type of its
// own rather than a lambda, so that every kind of output shares one copy of the mark
// writer.
struct PdfMarkY {
    float module_pt, page_h;
    std::uint32_t q;
    float operator()(const render::Mark& r) const {
        // The bottom bearer sits directly on the bottom quiet zone.
        return r.bottom_bearer ? static_cast<float>(q) * module_pt
                               : page_h - static_cast<float>(std::uint64_t{r.r1} + q) * module_pt;
    }
};

struct PdfLayout {
    float module_pt, page_w, page_h;
};

PdfLayout pdf_layout(const Symbol& symbol, float module_pt) {
    PdfLayout l{};
    l.module_pt = render::clamp_module_points(module_pt);
    const BitMatrix& m = symbol.modules;
    l.page_w = render::checked_page_extent(render::span_with_quiet_zone(m.width, symbol.quiet_zone), l.module_pt);
    l.page_h = render::checked_page_extent(render::span_with_quiet_zone(m.height, symbol.quiet_zone), l.module_pt);
    return l;
}

// The whole file; without marks when `marks` is false, for the size of the rest.
// `bound` is an upper bound of the file's length, and so of its content stream's.
template <render::OutputSink Out>
void write_pdf(Out& out, const Symbol& symbol, const PdfLayout& l, std::uint64_t bound, bool marks) {
    const auto file = out.position();
    std::array<std::uint64_t, 4> offsets{};
    out.put("%PDF-1.4\n%\xE2\xE3\xCF\xD3\n");
    offsets[0] = static_cast<std::uint64_t>(out.position() - file);
    out.put("1 0 obj << /Type /Catalog /Pages 2 0 R >> endobj\n");
    offsets[1] = static_cast<std::uint64_t>(out.position() - file);
    out.put("2 0 obj << /Type /Pages /Kids [3 0 R] /Count 1 >> endobj\n");
    offsets[2] = static_cast<std::uint64_t>(out.position() - file);
    out.put("3 0 obj << /Type /Page /Parent 2 0 R /MediaBox [0 0 ");
    put_page_size(out, l.page_w, l.page_h);
    out.put("] /Contents 4 0 R >> endobj\n");
    offsets[3] = static_cast<std::uint64_t>(out.position() - file);
    out.put("4 0 obj << /Length ");

    // Content stream: white page, then the marks in black. Its length comes before
    // it, so it is written behind a gap for the longest length (that of the bound)
    // and moved up only when its length turns out shorter.
    auto content = out.ahead(render::decimal_digits(bound) + STREAM_START.size());
    const auto content_start = content.position();
    content.put("1 1 1 rg 0 0 ");
    put_page_size(content, l.page_w, l.page_h);
    content.put(" re f 0 0 0 rg\n");
    if (marks)
        content = render::put_rect_lines(content, symbol, l.module_pt,
                                         PdfMarkY{l.module_pt, l.page_h, symbol.quiet_zone}, FILL_RECT);
    const auto length = static_cast<std::size_t>(content.position() - content_start);
    out.put_decimal(length);
    out.put(STREAM_START);
    out.copy(content_start, length);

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
}

// Besides the marks, the file's two numbers that grow with them: the content's
// length and the offset of the cross-reference table, counted here for a page
// without marks, may each take up to 20 digits more.
constexpr std::uint64_t GROWING_NUMBERS = 2 * 20;

// Every number lies within the page in size; a mark starts at the quiet zone at the
// least and is one module wide and high.
render::SizeBounds pdf_bounds(const Symbol& symbol, const PdfLayout& l) {
    const float s = l.module_pt;
    const std::uint64_t rest = render::counted_size([&](render::Counter& out) { write_pdf(out, symbol, l, 0, false); });
    const auto shortest = [&] {
        return render::rect_line_size(static_cast<float>(symbol.quiet_zone) * s, 0.0f, s, s, FILL_RECT);
    };
    const std::uint64_t longest =
        render::rect_line_size(l.page_w, -l.page_h, l.page_w, render::tallest_mark(symbol, l.page_h, s), FILL_RECT);
    render::SizeBounds bounds = render::vector_output_bounds(symbol, shortest, longest, rest);
    bounds.upper = render::checked_add(bounds.upper, GROWING_NUMBERS);
    return bounds;
}

}  // namespace

template <typename Bytes>
Bytes render_pdf(const Symbol& symbol, float module_pt, std::uint64_t limit) {
    const PdfLayout l = pdf_layout(symbol, module_pt);
    const render::SizeBounds bounds = pdf_bounds(symbol, l);
    return render::fill_bounded_output<Bytes>(
        "PDF", bounds, [&](render::OutputSink auto& out) { write_pdf(out, symbol, l, bounds.upper, true); }, limit);
}

template std::string render_pdf<std::string>(const Symbol&, float, std::uint64_t);
template render::OutputBlock render_pdf<render::OutputBlock>(const Symbol&, float, std::uint64_t);

std::uint64_t pdf_size_bound(const Symbol& symbol, float module_pt) {
    return pdf_bounds(symbol, pdf_layout(symbol, module_pt)).upper;
}

}  // namespace orvantis
