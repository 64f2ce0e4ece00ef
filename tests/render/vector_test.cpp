// The vector writers: exact documents for small symbols, the bar merge, and every
// format drawn by a third-party renderer (rsvg-convert, pdftoppm, Ghostscript) and
// compared pixel for pixel with our own grayscale raster.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

#include "core/error.h"
#include "core/limits.h"
#include "core/render/raster.h"
#include "core/render/vector.h"
#include "tests/support/address_cap.h"
#include "tests/support/render_fixtures.h"

namespace orvantis {
namespace {

using testing::compare_rasters;
using testing::Raster;

Symbol dark_light_dark() {
    Symbol s;
    s.kind = SymbologyKind::Linear;
    s.modules = BitMatrix(3, 1);
    s.modules.set(0, 0);
    s.modules.set(2, 0);
    return s;
}

// The path data of an SVG without text: the d attribute.
std::string path_data(const std::string& svg) {
    const std::size_t at = svg.find(" d=\"");
    if (at == std::string::npos) return "<no path>";
    return svg.substr(at + 4, svg.find('"', at + 4) - at - 4);
}

std::string rectangle_lines(const std::string& eps) {
    std::string lines;
    std::size_t pos = eps.find("def\n") + 4;
    const std::size_t end = eps.find("%%EOF");
    return eps.substr(pos, end - pos);
}

TEST(VectorWriters, ThreeModuleLinearSymbolExactly) {
    const Symbol s = dark_light_dark();
    EXPECT_EQ(render_eps(s, 1.0f),
              "%!PS-Adobe-3.0 EPSF-3.0\n%%BoundingBox: 0 0 3 1\n%%Creator: Orvantis 1.0\n0 setgray\n"
              "/b { rectfill } def\n0.00 0.00 1.00 1.00 b\n2.00 0.00 1.00 1.00 b\n%%EOF\n");
    EXPECT_EQ(render_svg(s, 1, false),
              "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 3 1\" width=\"3\" height=\"1\" "
              "shape-rendering=\"crispEdges\"><rect width=\"100%\" height=\"100%\" fill=\"#ffffff\"/>"
              "<path fill=\"#000000\" d=\"M0 0h1v1h-1zM2 0h1v1h-1z\"/></svg>");
    const std::string content =
        "1 1 1 rg 0 0 3.00 1.00 re f 0 0 0 rg\n0.00 0.00 1.00 1.00 re f\n2.00 0.00 1.00 1.00 re f\n";
    const std::string pdf = render_pdf(s, 1.0f);
    EXPECT_NE(pdf.find("/MediaBox [0 0 3.00 1.00]"), std::string::npos);
    EXPECT_NE(pdf.find("4 0 obj << /Length " + std::to_string(content.size()) + " >> stream\n" + content +
                       "endstream endobj\n"),
              std::string::npos);
}

// Every xref entry points at its object, startxref at the table, and the stream length is exact.
TEST(VectorWriters, PdfOffsetsAndCrossReference) {
    for (const Symbol& s : {dark_light_dark(), testing::qr_like_symbol(), testing::linear_symbol(50, true, 10)}) {
        const std::string pdf = render_pdf(s, 2.0f);
        EXPECT_EQ(pdf.substr(0, 15), "%PDF-1.4\n%\xE2\xE3\xCF\xD3\n");
        const std::size_t xref = pdf.rfind("xref\n0 5\n");
        ASSERT_NE(xref, std::string::npos);
        const std::string tail = "startxref\n" + std::to_string(xref) + "\n%%EOF\n";
        EXPECT_EQ(pdf.substr(pdf.size() - tail.size()), tail);
        EXPECT_EQ(pdf.substr(xref + 9, 20), "0000000000 65535 f \n");
        const std::size_t expected_offsets[3] = {15, 64, 121};
        for (int object = 1; object <= 4; ++object) {
            const std::string entry = pdf.substr(xref + 9 + 20 * object, 20);
            ASSERT_EQ(entry.substr(10), " 00000 n \n");
            const std::size_t offset = std::stoul(entry.substr(0, 10));
            if (object <= 3) {
                EXPECT_EQ(offset, expected_offsets[object - 1]);
            }
            EXPECT_EQ(pdf.compare(offset, 8, std::to_string(object) + " 0 obj "), 0) << "object " << object;
        }
        const std::size_t length_at = pdf.find("/Length ") + 8;
        const std::size_t stream_at = pdf.find("stream\n", length_at) + 7;
        const std::size_t length = std::stoul(pdf.substr(length_at));
        EXPECT_EQ(pdf.compare(stream_at + length, 17, "endstream endobj\n"), 0);
    }
}

TEST(VectorWriters, ModuleSizeClampAndBoundingBox) {
    Symbol ean = testing::noise_matrix_symbol(95, 50, 10, 5);
    ean.kind = SymbologyKind::Linear;
    EXPECT_NE(render_eps(ean, 0.3f).find("%%BoundingBox: 0 0 58 35\n"), std::string::npos);
    EXPECT_NE(render_pdf(ean, 0.3f).find("/MediaBox [0 0 57.50 35.00]"), std::string::npos);

    Symbol one = testing::noise_matrix_symbol(1, 1, 0, 0);
    one.modules.set(0, 0);
    struct Case {
        float module_pt;
        const char* size;  // width and height of the one rectangle
    };
    const float inf = std::numeric_limits<float>::infinity();
    for (const Case c : {Case{0.3f, "0.50 0.50"}, Case{std::nanf(""), "0.50 0.50"}, Case{inf, "0.50 0.50"},
                         Case{-inf, "0.50 0.50"}, Case{0.5f, "0.50 0.50"}, Case{2.0f, "2.00 2.00"},
                         Case{0.125f, "0.50 0.50"}, Case{1.005f, "1.00 1.00"}, Case{0.625f, "0.62 0.62"}}) {
        const std::string eps = rectangle_lines(render_eps(one, c.module_pt));
        EXPECT_EQ(eps.substr(eps.size() - 12), std::string(c.size) + " b\n") << c.module_pt;
        EXPECT_NE(render_pdf(one, c.module_pt).find("0.00 0.00 " + std::string(c.size) + " re f\n"), std::string::npos)
            << c.module_pt;
    }
    // The bounding box is a ceiling, so the excess lies below the symbol.
    EXPECT_NE(render_eps(one, 0.75f).find("%%BoundingBox: 0 0 1 1\n"), std::string::npos);
    EXPECT_EQ(rectangle_lines(render_eps(one, 0.75f)), "0.00 0.25 0.75 0.75 b\n");
}

// Linear symbols are drawn as whole bars; bearer bars become one rectangle each.
TEST(VectorWriters, BarMergeAndBearers) {
    // 35 modules, 12 bar rows between two bearer rows above and below, quiet zone 3.
    const Symbol itf_like = testing::linear_symbol(12, true, 3);
    const std::string d = path_data(render_svg(itf_like, 1, false));
    EXPECT_EQ(d.rfind("M3 2h35v2h-35zM3 16h35v2h-35zM3 4h2v12h-2zM6 4h1v12h-1z", 0), 0u) << d;
    EXPECT_EQ(std::count(d.begin(), d.end(), 'M'), 2 + 10);

    // All-dark rows only at the top: one top bearer, bars down to the bottom.
    Symbol top_only = testing::linear_symbol(6, false, 0);
    BitMatrix grid(top_only.modules.width, 8);
    for (std::size_t x = 0; x < grid.width; ++x) {
        grid.set(x, 0);
        grid.set(x, 1);
        for (std::size_t y = 2; y < 8; ++y) grid.set(x, y, top_only.modules.get(x, 0));
    }
    top_only.modules = grid;
    const std::string top_d = path_data(render_svg(top_only, 1, false));
    EXPECT_EQ(top_d.rfind("M0 0h35v2h-35zM0 2h2v6h-2z", 0), 0u) << top_d;
    EXPECT_EQ(std::count(top_d.begin(), top_d.end(), 'M'), 1 + 10);

    // Only a bottom bearer is not detected: bars span every row, the bearer row is not its own mark.
    Symbol bottom_only = top_only;
    BitMatrix flipped(grid.width, grid.height);
    for (std::size_t y = 0; y < grid.height; ++y)
        for (std::size_t x = 0; x < grid.width; ++x) flipped.set(x, y, grid.get(x, grid.height - 1 - y));
    bottom_only.modules = flipped;
    EXPECT_EQ(path_data(render_svg(bottom_only, 1, false)).rfind("M0 0h2v8h-2z", 0), 0u);

    // Two rows: row runs, two rectangles per bar.
    const Symbol two_rows = testing::linear_symbol(2, false, 0);
    const std::string two_d = path_data(render_svg(two_rows, 1, false));
    EXPECT_EQ(std::count(two_d.begin(), two_d.end(), 'M'), 2 * 10);
    EXPECT_EQ(two_d.rfind("M0 0h2v1h-2zM3 0h1v1h-1z", 0), 0u) << two_d;

    // EPS and PDF: bearers first, the bottom bearer at y = q*s in PDF.
    const std::string eps = rectangle_lines(render_eps(itf_like, 1.0f));
    EXPECT_EQ(eps.rfind("3.00 17.00 35.00 2.00 b\n3.00 3.00 35.00 2.00 b\n3.00 5.00 2.00 12.00 b\n", 0), 0u) << eps;
    EXPECT_NE(render_pdf(itf_like, 1.0f).find("0 0 0 rg\n3.00 17.00 35.00 2.00 re f\n3.00 3.00 35.00 2.00 re f\n"),
              std::string::npos);
}

TEST(SvgWriter, QuietZoneFontAndTextBand) {
    const Symbol linear = testing::linear_symbol(50, false, 10);  // 35 x 50
    const Symbol matrix = testing::qr_like_symbol();              // 21 x 21, q 4
    auto size_of = [](const std::string& svg) {
        return svg.substr(svg.find("viewBox=\"") + 9, svg.find("\" width") - svg.find("viewBox=\"") - 9);
    };
    EXPECT_EQ(size_of(render_svg(linear, 1, false)), "0 0 55 54");  // 2 modules above and below
    EXPECT_EQ(size_of(render_svg(matrix, 1, false)), "0 0 29 29");
    EXPECT_EQ(size_of(render_svg(matrix, 0, true)), "0 0 29 29");

    struct Case {
        std::uint32_t a, font;
    };
    for (const Case c : {Case{0, 11}, Case{1, 11}, Case{2, 11}, Case{3, 15}, Case{4, 20}, Case{5, 22}, Case{9, 22}}) {
        const std::string svg = render_svg(linear, c.a, true);
        const std::uint32_t a = c.a == 0 ? 1 : c.a;
        const std::uint32_t w = 55 * a, h = 54 * a + c.font + 8;
        const std::string text = "<text x=\"" + std::to_string(w / 2) + "\" y=\"" + std::to_string(h - 4) +
                                 "\" text-anchor=\"middle\" font-family=\"monospace\" font-size=\"" +
                                 std::to_string(c.font) + "\" fill=\"#000000\">A&lt;B&amp;C</text></svg>";
        EXPECT_EQ(size_of(svg), "0 0 " + std::to_string(w) + " " + std::to_string(h)) << c.a;
        EXPECT_EQ(svg.substr(svg.size() - text.size()), text) << c.a;
    }
    EXPECT_EQ(render_svg(linear, 4, false).find("<text"), std::string::npos);
    EXPECT_EQ(render_svg(testing::linear_symbol(50, false, 10, ""), 4, true).find("<text"), std::string::npos);
    Symbol labelled_matrix = matrix;
    labelled_matrix.human_readable = "QR";
    EXPECT_EQ(render_svg(labelled_matrix, 4, true).find("<text"), std::string::npos);
    EXPECT_NE(render_svg(testing::four_state_symbol("FADT", 2), 4, true).find(">FADT</text>"), std::string::npos);
}

TEST(SvgWriter, TextStaysWellFormedXml) {
    // C0 controls other than tab, LF and CR, and U+FFFE / U+FFFF, are not XML characters.
    const Symbol s =
        testing::linear_symbol(10, false, 10, "A\x01<\t\"B\x1F\r\n&'\xEF\xBF\xBE\xEF\xBF\xBF\xC3\xA9>\x7F");
    const std::string svg = render_svg(s, 2, true);
    EXPECT_NE(svg.find(">A&lt;\t\"B\r\n&amp;'\xC3\xA9&gt;\x7F</text>"), std::string::npos) << svg;
    testing::TempDir dir;
    dir.write("text.svg", svg);
    std::string errors;
    EXPECT_EQ(testing::run_command("xmllint --noout " + dir.file("text.svg").string(), &errors), 0) << errors;
}

// Plain text is recognised eight bytes at a time: every byte value, at every place of
// a word and of the short tail after the last whole word, is escaped or left out as it
// is on its own.
TEST(SvgWriter, EveryByteIsEscapedWhereverItStands) {
    const auto escaped = [](unsigned char c) -> std::string {
        if (c == '&') return "&amp;";
        if (c == '<') return "&lt;";
        if (c == '>') return "&gt;";
        if (c < 0x20 && c != '\t' && c != '\n' && c != '\r') return "";
        return std::string(1, static_cast<char>(c));
    };
    for (std::size_t length : {1u, 3u, 4u, 7u, 8u, 9u, 16u, 17u})
        for (std::size_t at = 0; at < length; ++at)
            for (int c = 0; c < 256; ++c) {
                std::string text(length, 'x');
                text[at] = static_cast<char>(c);
                std::string expected = ">";
                expected.append(at, 'x').append(escaped(static_cast<unsigned char>(c)));
                expected.append(length - at - 1, 'x').append("</text>");
                const std::string svg = render_svg(testing::linear_symbol(1, false, 0, text), 1, true);
                ASSERT_NE(svg.find(expected), std::string::npos) << length << " " << at << " " << c;
            }
}

TEST(SvgWriter, DotGridCircles) {
    Symbol dots = testing::dot_grid_symbol(3, 2, 3);
    const std::string svg = render_svg(dots, 4, true);
    EXPECT_NE(svg.find("<g fill=\"#000000\"><circle cx=\"14.0\" cy=\"14.0\" r=\"1.7\"/><circle cx=\"22.0\" cy=\"14.0\" "
                       "r=\"1.7\"/><circle cx=\"18.0\" cy=\"18.0\" r=\"1.7\"/></g></svg>"),
              std::string::npos)
        << svg;
    EXPECT_NE(render_svg(dots, 1, false).find("<circle cx=\"3.5\" cy=\"3.5\" r=\"0.4\"/>"), std::string::npos);
}

TEST(SvgWriter, OversizedDocumentFails) {
    const Symbol qr = testing::qr_like_symbol();
    EXPECT_THROW(render_svg(qr, std::numeric_limits<std::uint32_t>::max(), false), InternalError);
    Symbol wide = qr;
    wide.quiet_zone = std::numeric_limits<std::int32_t>::max();
    EXPECT_THROW(render_svg(wide, 1, false), InternalError);
    // EPS and PDF have no pixel grid: their numbers just grow.
    EXPECT_NE(render_eps(wide, 1.0f).find("%%BoundingBox: 0 0 4294967295 4294967295"), std::string::npos);
    EXPECT_NE(render_pdf(wide, 1.0f).find("/MediaBox [0 0 4294967296.00 4294967296.00]"), std::string::npos);
    // A finite module size whose page overflows the float range would write "inf".
    const float largest = std::numeric_limits<float>::max();
    EXPECT_THROW(render_eps(qr, largest), InternalError);
    EXPECT_THROW(render_pdf(qr, largest), InternalError);
    EXPECT_NE(render_pdf(testing::noise_matrix_symbol(1, 1, 0, 0), largest)
                  .find("/MediaBox [0 0 340282346638528859811704183484516925440.00 "),
              std::string::npos);
}

// A stacked symbol repeats each row as often as its row height asks, and every
// repeat is drawn again: 60,000 rows of 1,024 stripes are 61 million rectangles,
// over a gigabyte in each format. The writers count them first and refuse at once.
TEST(VectorWriters, DocumentsOverTheBudgetFailBeforeDrawing) {
    const Symbol tall = testing::striped_stacked_symbol(2048, 60000);
    const testing::AddressSpaceCap cap;
    EXPECT_THROW(render_svg(tall, 1, false), InternalError);
    EXPECT_THROW(render_eps(tall, 2.0f), InternalError);
    EXPECT_THROW(render_pdf(tall, 2.0f), InternalError);
}

// --- third-party renderers --------------------------------------------------

struct NamedSymbol {
    const char* name;
    Symbol symbol;
};

std::vector<NamedSymbol> drawable_symbols() {
    return {
        {"qr_like_21x21", testing::qr_like_symbol()},
        {"linear", testing::linear_symbol(20, false, 10)},
        {"linear_bearers", testing::linear_symbol(12, true, 5)},
        {"linear_two_rows", testing::linear_symbol(2, false, 1)},
        {"four_state", testing::four_state_symbol("FADTFDAT", 2)},
        {"noise_70x9", testing::noise_matrix_symbol(70, 9, 2, 11)},
    };
}

// Our grayscale raster of the symbol, without the quiet-zone rows the SVG leaves out.
Raster expected_svg_raster(const Symbol& s, std::uint32_t a) {
    const Raster full = testing::to_raster(render_grayscale(s, a));
    const bool narrowed = s.kind == SymbologyKind::Linear || s.kind == SymbologyKind::FourState;
    const int cut = narrowed ? static_cast<int>((s.quiet_zone - std::min(s.quiet_zone, 2u)) * a) : 0;
    return testing::crop_rows(full, cut, cut);
}

TEST(VectorWriters, RsvgDrawsTheSvgLikeOurRaster) {
    testing::TempDir dir;
    for (const NamedSymbol& s : drawable_symbols())
        for (std::uint32_t a : {1u, 3u}) {
            dir.write("in.svg", render_svg(s.symbol, a, false));
            std::string errors;
            ASSERT_EQ(testing::run_command("xmllint --noout " + dir.file("in.svg").string(), &errors), 0) << errors;
            ASSERT_EQ(
                testing::run_command(
                    "rsvg-convert -o " + dir.file("out.png").string() + " " + dir.file("in.svg").string(), &errors),
                0)
                << errors;
            const Raster drawn = testing::read_png(dir.read("out.png"));
            const auto diff = compare_rasters(expected_svg_raster(s.symbol, a), drawn);
            EXPECT_TRUE(diff.same_size && diff.differing == 0) << s.name << " a=" << a << ": " << diff.first;
        }
}

TEST(VectorWriters, PdftoppmDrawsThePdfLikeOurRaster) {
    testing::TempDir dir;
    std::vector<NamedSymbol> symbols = drawable_symbols();
    symbols.push_back({"dot_grid", testing::dot_grid_symbol(9, 7, 3)});
    for (const NamedSymbol& s : symbols)
        for (std::uint32_t points : {1u, 4u}) {
            dir.write("in.pdf", render_pdf(s.symbol, static_cast<float>(points)));
            std::string errors;
            // 72 dpi: one point is one pixel. No anti-aliasing, so edges are exact.
            ASSERT_EQ(testing::run_command("pdftoppm -r 72 -gray -aa no -aaVector no -singlefile " +
                                               dir.file("in.pdf").string() + " " + dir.file("out").string(),
                                           &errors),
                      0)
                << errors;
            EXPECT_EQ(errors, "") << s.name;
            const auto diff = compare_rasters(testing::to_raster(render_grayscale(s.symbol, points)),
                                              testing::read_pgm(dir.file("out.pgm")));
            EXPECT_TRUE(diff.same_size && diff.differing == 0) << s.name << " s=" << points << ": " << diff.first;
        }
}

TEST(VectorWriters, GhostscriptDrawsTheEpsLikeOurRaster) {
    testing::TempDir dir;
    std::vector<NamedSymbol> symbols = drawable_symbols();
    symbols.push_back({"dot_grid", testing::dot_grid_symbol(9, 7, 3)});
    for (const NamedSymbol& s : symbols)
        for (std::uint32_t points : {1u, 4u}) {
            dir.write("in.eps", render_eps(s.symbol, static_cast<float>(points)));
            std::string errors;
            ASSERT_EQ(testing::run_command("gs -q -dSAFER -dBATCH -dNOPAUSE -dEPSCrop -sDEVICE=pgmraw -r72 -o " +
                                               dir.file("out.pgm").string() + " " + dir.file("in.eps").string(),
                                           &errors),
                      0)
                << errors;
            const auto diff = compare_rasters(testing::to_raster(render_grayscale(s.symbol, points)),
                                              testing::read_pgm(dir.file("out.pgm")));
            EXPECT_TRUE(diff.same_size && diff.differing == 0) << s.name << " s=" << points << ": " << diff.first;
        }
}

// --- size bounds and the output limit ------------------------------------

// Pixels per module that bring the larger side of the SVG, text band included, up
// to the largest image it can describe.
std::uint32_t widest_module_px(const Symbol& s) {
    const std::uint64_t span = std::max(s.modules.width, s.modules.height) + 2 * std::uint64_t{s.quiet_zone};
    return static_cast<std::uint32_t>((std::numeric_limits<std::int32_t>::max() - 30) / span);
}

// One dark module with the text "A" and no quiet zone: at the widest module size its
// one mark takes every digit the bounds allow a mark, so the SVG's bound leaves no
// room for a byte its writer puts that the bounds do not count.
Symbol one_dark_module() {
    Symbol s;
    s.symbology = Symbology::Code128;
    s.kind = SymbologyKind::Linear;
    s.modules = BitMatrix(1, 1);
    s.modules.set(0, 0);
    s.human_readable = "A";
    return s;
}

// Each writer at its worst: every kind of mark (bearers, whole bars, row runs,
// dots), the longest numbers its sizes allow (an EPS box saturated, its lowest marks
// below the origin), text that is all escapes, and a document as tight as its bound.
// What it writes stays within the bound it sized its block by.
TEST(VectorWriters, WorstCasesStayWithinTheirBounds) {
    const std::vector<NamedSymbol> symbols = {
        {"one_dark_module", one_dark_module()},
        {"linear_bearers", testing::linear_symbol(12, true, 5, std::string(300, '&'))},
        {"linear_two_rows", testing::linear_symbol(2, false, 40, "<>")},
        {"four_state", testing::four_state_symbol("FADTFDATHL", 7)},
        {"noise_70x9", testing::noise_matrix_symbol(70, 9, 2, 11)},
        {"dots", testing::dot_grid_symbol(9, 7, 3)},
        {"stripes", testing::striped_stacked_symbol(129, 5)},
    };
    for (const auto& [name, s] : symbols) {
        for (std::uint32_t px : {1u, 7u, 123u, widest_module_px(s)}) {
            for (bool text : {false, true})
                EXPECT_LE(render_svg(s, px, text).size(), svg_size_bound(s, px, text)) << name << " " << px;
        }
        for (float pt : {0.5f, 2.0f, 1234.567f, 1e9f, 1e30f}) {
            EXPECT_LE(render_eps(s, pt).size(), eps_size_bound(s, pt)) << name << " " << pt;
            EXPECT_LE(render_pdf(s, pt).size(), pdf_size_bound(s, pt)) << name << " " << pt;
        }
    }
}

// The output limit holds to the byte: a document exactly at it is written, even
// where its bound passes it, and one byte under it refuses the same document. Among
// them documents whose marks are as short as the shortest mark can be, beside a wide
// quiet zone, with and without a text band: their lower bounds must not pass them.
TEST(VectorWriters, OutputLimitIsExact) {
    struct Case {
        const char* name;
        Symbol symbol;
        std::uint32_t px;
        bool text;
    };
    const Case cases[] = {
        {"noise_40x30", testing::noise_matrix_symbol(40, 30, 4, 7), 3, false},
        {"one_row", testing::linear_symbol(1, false, 0, "A"), 1, true},
        {"one_row_quiet_4095", testing::linear_symbol(1, false, 4095, "A"), 1, true},
        {"one_row_quiet_4095_no_text", testing::linear_symbol(1, false, 4095, "A"), 1, false},
        {"whole_bars_escaped_text", testing::linear_symbol(5, true, 4095, "<&>"), 1, true},
        {"four_state", testing::four_state_symbol("FADT", 0), 1, true},
        {"dots", testing::dot_grid_symbol(3, 2, 0), 1, false},
        {"dots_quiet_4095", testing::dot_grid_symbol(3, 2, 4095), 1, false},
    };
    for (const Case& c : cases) {
        const std::function<std::string(std::uint64_t)> writers[] = {
            [&](std::uint64_t limit) { return render_svg(c.symbol, c.px, c.text, limit); },
            [&](std::uint64_t limit) { return render_eps(c.symbol, 1.5f, limit); },
            [&](std::uint64_t limit) { return render_pdf(c.symbol, 1.5f, limit); },
        };
        for (std::size_t i = 0; i < std::size(writers); ++i) {
            const std::string document = writers[i](MAX_OUTPUT_BYTES);
            std::string at_limit;
            EXPECT_NO_THROW(at_limit = writers[i](document.size())) << c.name << " " << i;
            EXPECT_EQ(at_limit, document) << c.name << " " << i;
            EXPECT_THROW(writers[i](document.size() - 1), InternalError) << c.name << " " << i;
        }
    }
    // The first case's bounds pass its documents, so the limit is met by a count.
    const Symbol& s = cases[0].symbol;
    EXPECT_GT(svg_size_bound(s, 3, false), render_svg(s, 3, false).size());
    EXPECT_GT(eps_size_bound(s, 1.5f), render_eps(s, 1.5f).size());
    EXPECT_GT(pdf_size_bound(s, 1.5f), render_pdf(s, 1.5f).size());
}

}  // namespace
}  // namespace orvantis
