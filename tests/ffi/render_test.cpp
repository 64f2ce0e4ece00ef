// The render and audit exports: the sizes they report, their null-argument and
// containment rules, and a Code 128 payload travelling from orvantis_encode to a
// PNG and an SVG that independent readers and decoders accept.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <memory>

#include "core/limits.h"
#include "core/render/audit.h"
#include "core/render/raster.h"
#include "core/render/vector.h"
#include "ffi/boundary.h"
#include "orvantis.h"
#include "tests/support/address_cap.h"
#include "tests/support/decode_oracle.h"
#include "tests/support/render_fixtures.h"

namespace orvantis {
namespace {

struct HandleDeleter {
    void operator()(OrvantisHandle* h) const { orvantis_free_handle(h); }
};
using Handle = std::unique_ptr<OrvantisHandle, HandleDeleter>;

struct BufferGuard {
    OrvantisBuffer buffer;
    ~BufferGuard() { orvantis_free_buffer(buffer); }
    std::string bytes() const { return {reinterpret_cast<const char*>(buffer.data), buffer.len}; }
};

Handle encode_code128(const std::string& payload, const OrvantisOptions* options = nullptr) {
    return Handle(orvantis_encode(100, reinterpret_cast<const std::uint8_t*>(payload.data()), payload.size(), options));
}

OrvantisOptions options_with(std::uint32_t module_px, std::int32_t quiet_zone = -1) {
    OrvantisOptions o{};
    o.ecc_level = 2;
    o.quiet_zone = quiet_zone;
    o.module_px = module_px;
    o.show_text = 1;
    return o;
}

// A QR Code of 100 bytes at level M, drawn at module_px pixels a module.
Handle encode_qr_of_100_bytes(std::uint32_t module_px) {
    const OrvantisOptions options = options_with(module_px);
    const std::string payload(100, 'x');
    return Handle(orvantis_encode(symbology_id(Symbology::Qr), reinterpret_cast<const std::uint8_t*>(payload.data()),
                                  payload.size(), &options));
}

// A handle around a hand-built symbol, as the encode call would store it.
Handle handle_for(Symbol symbol, std::uint32_t module_px = 4, std::uint32_t dpi = 300) {
    auto* h = new OrvantisHandle;
    h->symbol = std::move(symbol);
    h->options.module_px = module_px;
    h->options.dpi = dpi;
    return Handle(h);
}

struct RenderCall {
    const char* name;
    std::function<OrvantisBuffer(const OrvantisHandle*)> call;
};

const std::vector<RenderCall>& render_calls() {
    static const std::vector<RenderCall> calls = {
        {"svg", orvantis_render_svg},
        {"png", orvantis_render_png},
        {"pdf", [](const OrvantisHandle* h) { return orvantis_render_pdf(h, 2.0f); }},
        {"eps", [](const OrvantisHandle* h) { return orvantis_render_eps(h, 2.0f); }},
        {"zpl", [](const OrvantisHandle* h) { return orvantis_render_zpl(h, 10, 20); }},
        {"escpos", orvantis_render_escpos},
        {"grayscale", orvantis_render_grayscale},
        {"1bit", orvantis_render_1bit},
    };
    return calls;
}

std::string as_string(const std::vector<std::uint8_t>& v) { return {v.begin(), v.end()}; }

TEST(RenderExports, SizesStridesAndBytesOfEveryCall) {
    const OrvantisOptions options = options_with(3);
    Handle h = encode_code128("Orvantis-128", &options);
    ASSERT_TRUE(h) << orvantis_last_error();
    const Symbol& s = h->symbol;
    const auto w = static_cast<std::uint32_t>(s.modules.width), ht = static_cast<std::uint32_t>(s.modules.height);
    const std::uint32_t pw = 3 * (w + 2 * s.quiet_zone), ph = 3 * (ht + 2 * s.quiet_zone);
    struct Expected {
        std::string bytes;
        std::uint32_t width, height, stride;
    };
    const std::vector<Expected> expected = {
        {render_svg(s, 3, true), w, ht, 0},
        {render_png(s, 3), pw, ph, pw},
        {render_pdf(s, 2.0f), w, ht, 0},
        {render_eps(s, 2.0f), w, ht, 0},
        {render_zpl(s, 3, 10, 20), w, ht, 0},
        {render_escpos(s, 3), w, ht, 0},
        {as_string(render_grayscale(s, 3).pixels), pw, ph, pw},
        {as_string(render_1bit(s, 3).data), pw, ph, (pw + 7) / 8},
    };
    for (std::size_t i = 0; i < render_calls().size(); ++i) {
        const BufferGuard out{render_calls()[i].call(h.get())};
        const char* name = render_calls()[i].name;
        EXPECT_EQ(out.buffer.status, 0) << name;
        ASSERT_NE(out.buffer.data, nullptr) << name;
        EXPECT_EQ(out.bytes(), expected[i].bytes) << name;
        EXPECT_EQ(out.buffer.width, expected[i].width) << name;
        EXPECT_EQ(out.buffer.height, expected[i].height) << name;
        EXPECT_EQ(out.buffer.stride, expected[i].stride) << name;
    }
}

TEST(RenderExports, Ean13PngSize) {
    std::vector<std::uint8_t> modules(95, 0);
    for (std::size_t i = 0; i < modules.size(); i += 3) modules[i] = 1;
    Handle h = handle_for(build_linear_symbol(Symbology::Ean13, modules, "", EncodeOptions{}).value(), 4);
    ASSERT_EQ(h->symbol.modules.height, 60u);
    const BufferGuard png{orvantis_render_png(h.get())};
    EXPECT_EQ(png.buffer.status, 0);
    EXPECT_EQ(png.buffer.width, 468u);
    EXPECT_EQ(png.buffer.height, 328u);
    EXPECT_EQ(png.buffer.stride, 468u);
    const BufferGuard mono{orvantis_render_1bit(h.get())};
    EXPECT_EQ(mono.buffer.stride, 59u);  // 468 / 8 rounded up
}

TEST(RenderExports, VectorModuleSizeFromTheHost) {
    Handle h = handle_for(testing::linear_symbol(3, false, 0));
    struct Case {
        float host;
        float drawn;
    };
    for (const Case c : {Case{0.0f, 2.0f}, Case{-3.0f, 2.0f}, Case{0.1f, 0.5f}, Case{std::nanf(""), 0.5f},
                         Case{std::numeric_limits<float>::infinity(), 0.5f}, Case{1.5f, 1.5f}}) {
        const BufferGuard pdf{orvantis_render_pdf(h.get(), c.host)};
        const BufferGuard eps{orvantis_render_eps(h.get(), c.host)};
        EXPECT_EQ(pdf.bytes(), render_pdf(h->symbol, c.drawn)) << c.host;
        EXPECT_EQ(eps.bytes(), render_eps(h->symbol, c.drawn)) << c.host;
    }
}

TEST(RenderExports, NullArgumentsLeaveTheLastErrorAlone) {
    const char bad[] = "\xFF";
    ASSERT_EQ(orvantis_encode(100, reinterpret_cast<const std::uint8_t*>(bad), 1, nullptr), nullptr);
    const std::string message = orvantis_last_error();
    ASSERT_FALSE(message.empty());
    for (const RenderCall& c : render_calls()) {
        const OrvantisBuffer out = c.call(nullptr);
        EXPECT_EQ(out.data, nullptr) << c.name;
        EXPECT_EQ(out.len, 0u) << c.name;
        EXPECT_EQ(out.width | out.height | out.stride, 0u) << c.name;
        EXPECT_EQ(out.status, -1) << c.name;
    }
    OrvantisAuditReport report{};
    report.grade = 'X';
    EXPECT_EQ(orvantis_audit_quality(nullptr, &report), -1);
    Handle h = encode_code128("ABC");
    ASSERT_TRUE(h);
    EXPECT_EQ(orvantis_audit_quality(h.get(), nullptr), -1);
    EXPECT_EQ(report.grade, 'X');

    // A successful render or audit after a failed encode keeps that encode's message.
    ASSERT_EQ(orvantis_encode(100, reinterpret_cast<const std::uint8_t*>(bad), 1, nullptr), nullptr);
    for (const RenderCall& c : render_calls()) {
        const BufferGuard out{c.call(h.get())};
        EXPECT_EQ(out.buffer.status, 0) << c.name;
    }
    EXPECT_EQ(orvantis_audit_quality(h.get(), &report), 0);
    EXPECT_EQ(orvantis_last_error(), message);
}

TEST(RenderExports, AuditCopiesTheReport) {
    Handle h = handle_for(testing::qr_like_symbol(), 1, 300);
    OrvantisAuditReport report{};
    ASSERT_EQ(orvantis_audit_quality(h.get(), &report), 0);
    const QualityReport expected = audit_quality(h->symbol, 1, 300);
    EXPECT_EQ(report.grade, 'C');
    EXPECT_EQ(report.grade, static_cast<std::uint8_t>(expected.grade));
    EXPECT_EQ(report.score, expected.score);
    EXPECT_EQ(report.quiet_zone_ok, 1);
    EXPECT_EQ(report.x_dimension_mm, expected.x_dimension_mm);
    EXPECT_EQ(report.x_dimension_mil, expected.x_dimension_mil);
    EXPECT_EQ(report.width_mm, expected.width_mm);
    EXPECT_EQ(report.height_mm, expected.height_mm);
    EXPECT_EQ(report.dark_ratio, expected.dark_ratio);
}

// Caller options can ask for images no process can hold: the call fails with -99
// and the renderer's message instead of wrapping a size or dying.
TEST(RenderExports, OversizedOutputsAreContained) {
    struct Case {
        const char* name;
        std::uint32_t module_px;
        std::int32_t quiet_zone;
    };
    for (const Case c : {Case{"module_px 2^32-1", 0xFFFFFFFFu, -1}, Case{"module_px 2^27", 1u << 27, -1},
                         Case{"quiet zone 2^31-1", 4, std::numeric_limits<std::int32_t>::max()}}) {
        const OrvantisOptions options = options_with(c.module_px, c.quiet_zone);
        Handle h = encode_code128("ABC", &options);
        ASSERT_TRUE(h) << c.name << ": " << orvantis_last_error();
        for (const RenderCall& r : render_calls()) {
            const std::string name = r.name;
            if (name == "pdf" || name == "eps") continue;  // points, not pixels: these still draw
            orvantis_encode(100, nullptr, 0, nullptr);     // some other message first
            const OrvantisBuffer out = r.call(h.get());
            EXPECT_EQ(out.status, -99) << c.name << " " << name;
            EXPECT_EQ(out.data, nullptr) << c.name << " " << name;
            EXPECT_EQ(out.len | out.width | out.height | out.stride, 0u) << c.name << " " << name;
            EXPECT_STREQ(orvantis_last_error(), "Internal renderer panic safely intercepted at FFI boundary")
                << c.name << " " << name;
        }
    }
    // A module size in points so large that the page leaves the float range.
    Handle code = encode_code128("ABC");
    ASSERT_TRUE(code);
    for (const auto& call : {orvantis_render_pdf, orvantis_render_eps}) {
        orvantis_encode(100, nullptr, 0, nullptr);
        const OrvantisBuffer out = call(code.get(), 1e38f);
        EXPECT_EQ(out.status, -99);
        EXPECT_EQ(out.data, nullptr);
        EXPECT_STREQ(orvantis_last_error(), "Internal renderer panic safely intercepted at FFI boundary");
    }
    // A symbol without a catalogue row is an internal failure of the audit.
    Handle broken = handle_for(testing::qr_like_symbol());
    broken->symbol.symbology = static_cast<Symbology>(9999);
    OrvantisAuditReport report{};
    report.grade = 'X';
    EXPECT_EQ(orvantis_audit_quality(broken.get(), &report), -99);
    EXPECT_EQ(report.grade, 'X');
    EXPECT_STREQ(orvantis_last_error(), "Internal panic safely intercepted at FFI boundary");
}

// Over the size budget every render call fails as a contained internal failure,
// before it allocates: a 100-byte QR Code at 3000 pixels a module (23 GiB of
// grayscale), and a stacked symbol of 60,000 striped rows (over a gigabyte of SVG,
// PDF or EPS).
TEST(RenderExports, OutputsOverTheBudgetReturnStatus99) {
    Handle qr = encode_qr_of_100_bytes(3000);
    ASSERT_TRUE(qr) << orvantis_last_error();
    Handle tall = handle_for(testing::striped_stacked_symbol(2048, 60000), 1);
    const testing::AddressSpaceCap cap;
    for (const RenderCall& r : render_calls()) {
        const std::string name = r.name;
        const bool vector = name == "svg" || name == "pdf" || name == "eps";
        orvantis_encode(100, nullptr, 0, nullptr);  // some other message first
        const OrvantisBuffer out = r.call(vector ? tall.get() : qr.get());
        EXPECT_EQ(out.status, -99) << name;
        EXPECT_EQ(out.data, nullptr) << name;
        EXPECT_EQ(out.len | out.width | out.height | out.stride, 0u) << name;
        EXPECT_STREQ(orvantis_last_error(), "Internal renderer panic safely intercepted at FFI boundary") << name;
    }
}

// The pixel exports are drawn in the block the host receives: with room for the
// image and half of it again, a 149 MB grayscale image (and its 19 MB 1-bit form)
// still comes out, where a copy of the image would need twice its size.
TEST(RenderExports, PixelImagesAreNotCopied) {
    Handle qr = encode_qr_of_100_bytes(200);
    ASSERT_TRUE(qr) << orvantis_last_error();
    const std::uint64_t side = (qr->symbol.modules.width + 2 * std::uint64_t{qr->symbol.quiet_zone}) * 200;
    const struct {
        const char* name;
        OrvantisBuffer (*call)(const OrvantisHandle*);
        std::uint64_t stride;
    } cases[] = {{"grayscale", orvantis_render_grayscale, side}, {"1bit", orvantis_render_1bit, (side + 7) / 8}};
    for (const auto& c : cases) {
        const std::uint64_t size = c.stride * side;
        const testing::AddressSpaceCap cap(size + size / 2);
        const BufferGuard out{c.call(qr.get())};
        EXPECT_EQ(out.buffer.status, 0) << c.name << ": " << orvantis_last_error();
        EXPECT_EQ(out.buffer.len, size) << c.name;
        EXPECT_EQ(out.buffer.stride, c.stride) << c.name;
    }
}

// From the host's encode call to a finished file that a reader draws and a decoder reads.
TEST(RenderExports, Code128TravelsToPngAndSvgThatDecode) {
    const std::string payload = "Orvantis 128 \x7E";
    Handle h = encode_code128(payload);
    ASSERT_TRUE(h) << orvantis_last_error();

    const BufferGuard png{orvantis_render_png(h.get())};
    std::string error;
    const testing::Raster from_png = testing::read_png(png.bytes(), &error);
    ASSERT_TRUE(error.empty()) << error;
    const testing::Decoded png_decoded = testing::decode_with_zxing(from_png, h->symbol);
    EXPECT_TRUE(png_decoded.found) << png_decoded.error;
    EXPECT_EQ(png_decoded.bytes, payload);
    EXPECT_EQ(png_decoded.symbology_identifier, "]C0");

    OrvantisOptions no_text = options_with(2);
    no_text.show_text = 0;
    Handle plain = encode_code128(payload, &no_text);
    const BufferGuard svg{orvantis_render_svg(plain.get())};
    testing::TempDir dir;
    dir.write("code128.svg", svg.bytes());
    ASSERT_EQ(testing::run_command("rsvg-convert -o " + dir.file("code128.png").string() + " " +
                                   dir.file("code128.svg").string()),
              0);
    const testing::Raster from_svg = testing::read_png(dir.read("code128.png"), &error);
    ASSERT_TRUE(error.empty()) << error;
    const testing::Decoded svg_decoded = testing::decode_with_zxing(from_svg, plain->symbol);
    EXPECT_TRUE(svg_decoded.found) << svg_decoded.error;
    EXPECT_EQ(svg_decoded.bytes, payload);
}

// Documents just under 1 GiB, whose cheap size bounds pass it, are written: the limit
// refuses only what passes it. (Each is close to a gigabyte: release builds only.)
TEST(RenderExports, DocumentsJustUnderTheOutputLimitAreWritten) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__) || defined(ORVANTIS_CHECKED_OUTPUT)
    GTEST_SKIP() << "a gigabyte document is for the release build";
#endif
    OrvantisOptions options = options_with(4);
    options.bar_height = 4194299;
    const std::string payload = "1234567";
    const Handle h(
        orvantis_encode(147, reinterpret_cast<const std::uint8_t*>(payload.data()), payload.size(), &options));
    ASSERT_NE(h, nullptr) << orvantis_last_error();
    const BufferGuard pdf{orvantis_render_pdf(h.get(), 2.0f)};
    EXPECT_EQ(pdf.buffer.status, 0) << orvantis_last_error();
    EXPECT_EQ(pdf.buffer.len, 1067630408u);
    EXPECT_GT(pdf_size_bound(h->symbol, 2.0f), MAX_OUTPUT_BYTES);

    // An SVG of ten million bars at their shortest beside a wide quiet zone, with
    // its text band: 23 MB under the limit.
    OrvantisOptions wide = options_with(4, 30000000);
    wide.bar_height = 1;
    const std::string letters(10400000, 'A');
    const Handle code39(
        orvantis_encode(120, reinterpret_cast<const std::uint8_t*>(letters.data()), letters.size(), &wide));
    ASSERT_NE(code39, nullptr) << orvantis_last_error();
    const BufferGuard svg{orvantis_render_svg(code39.get())};
    EXPECT_EQ(svg.buffer.status, 0) << orvantis_last_error();
    EXPECT_EQ(svg.buffer.len, 1050400519u);
}

}  // namespace
}  // namespace orvantis
