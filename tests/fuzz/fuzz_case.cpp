#include "tests/fuzz/fuzz_case.h"

#include <algorithm>
#include <array>
#include <bit>
#include <functional>
#include <limits>
#include <optional>
#include <string_view>

#include "core/catalogue.h"
#include "orvantis.h"

namespace orvantis::fuzz {

namespace {

// A raster output (PNG, ZPL, ESC/POS, grayscale, 1-bit) of a legitimate size between these
// two is drawn for real, which takes seconds a call under the sanitizers and would
// starve the search; the writers' own tests draw such sizes. Below the first the case
// draws it; above the second the output budget must refuse it in microseconds, and the
// case checks that it does.
constexpr std::uint64_t DRAWN_RASTER_BYTES = std::uint64_t{16} << 20;
constexpr std::uint64_t REFUSED_RASTER_BYTES = std::uint64_t{2} << 30;

// Values that sit on a boundary of some reading: the C defaults, the 8/16/31/32-bit
// edges, the module budget and values just past it.
constexpr std::array<std::uint32_t, 18> EXTREMES = {
    0,     1,        2,        3,        4,          5,          255,        256,        65535,
    65536, 1u << 22, 1u << 24, 1u << 28, 0x7FFFFFFF, 0x80000000, 0xFFFFFFFE, 0xFFFFFFFF, 40000000,
};

constexpr std::array<float, 14> EXTREME_POINTS = {
    0.0f,
    -3.0f,
    0.1f,
    2.0f,
    72.0f,
    1e6f,
    1e30f,
    std::numeric_limits<float>::max(),
    std::numeric_limits<float>::min(),
    std::numeric_limits<float>::denorm_min(),
    std::numeric_limits<float>::infinity(),
    -std::numeric_limits<float>::infinity(),
    std::numeric_limits<float>::quiet_NaN(),
    -0.0f,
};

// Reads the input; past its end every byte is 0.
class Reader {
public:
    Reader(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}

    std::uint8_t byte(std::size_t at) const { return at < size_ ? data_[at] : 0; }

    // Number i of the header: small, medium, extreme or any 32-bit value. Medium stays
    // below 256 so that a module size times a symbol rarely lands just under the output
    // budget, where a case would spend seconds drawing a legitimate gigabyte; the
    // extremes and the 32-bit values probe the budgets themselves.
    std::uint32_t number(std::size_t i) const {
        const std::uint32_t raw = raw_value(i);
        switch (selector(i)) {
        case 0: return raw % 8;
        case 1: return raw % 256;
        case 2: return EXTREMES[raw % EXTREMES.size()];
        default: return raw;
        }
    }

    // The same for a module size in points, NaN and infinities among the extremes.
    float points(std::size_t i) const {
        const std::uint32_t raw = raw_value(i);
        switch (selector(i)) {
        case 0: return static_cast<float>(raw % 64) / 4.0f;
        case 1: return static_cast<float>(raw % 1024) / 10.0f;
        case 2: return EXTREME_POINTS[raw % EXTREME_POINTS.size()];
        default: return std::bit_cast<float>(raw);
        }
    }

    std::string_view payload() const {
        if (size_ <= HEADER_SIZE) return {};
        return {reinterpret_cast<const char*>(data_) + HEADER_SIZE, size_ - HEADER_SIZE};
    }

private:
    std::uint8_t selector(std::size_t i) const { return byte(3 + 5 * i) % 4; }
    std::uint32_t raw_value(std::size_t i) const {
        std::uint32_t raw = 0;
        for (std::size_t k = 0; k < 4; ++k) raw |= std::uint32_t{byte(3 + 5 * i + 1 + k)} << (8 * k);
        return raw;
    }

    const std::uint8_t* data_;
    std::size_t size_;
};

enum Flag : std::uint8_t { WithOptions = 1, ByName = 2, Bearers = 4, Rectangular = 8, ShowText = 16 };

struct FuzzInput {
    std::uint32_t id = 0;
    const char* name = nullptr;  // the row's code, when the id is a catalogue row
    bool by_name = false;
    bool with_options = false;
    OrvantisOptions options{};
    float pdf_points = 0, eps_points = 0;
    std::uint32_t zpl_x = 0, zpl_y = 0;
    std::string_view payload;
};

FuzzInput read_input(const std::uint8_t* data, std::size_t size) {
    const Reader in(data, size);
    FuzzInput f;
    const std::uint32_t pick = in.byte(0) | std::uint32_t{in.byte(1)} << 8;
    if (pick >= 0xFF00) {
        f.id = pick - 0xFF00;
    } else {
        const std::optional<Symbology> known = lookup_symbology_by_id(pick);
        const SymbologyInfo& row = known ? lookup_symbology_info(*known) : SYMBOLOGIES[pick % SYMBOLOGY_COUNT];
        f.id = symbology_id(row.id);
        f.name = row.code;
    }
    const std::uint8_t flags = in.byte(2);
    f.with_options = flags & WithOptions;
    f.by_name = (flags & ByName) && f.name != nullptr;
    f.options.ecc_level = static_cast<std::uint8_t>(in.number(0));
    f.options.quiet_zone = static_cast<std::int32_t>(in.number(1));
    f.options.bar_height = static_cast<std::int32_t>(in.number(2));
    f.options.row_height = in.number(3);
    f.options.module_px = in.number(4);
    f.options.dpi = in.number(5);
    f.options.bearer_bars = (flags & Bearers) ? 1 : 0;
    f.options.dm_rectangular = (flags & Rectangular) ? 1 : 0;
    f.options.show_text = (flags & ShowText) ? 1 : 0;
    f.pdf_points = in.points(6);
    f.eps_points = in.points(7);
    f.zpl_x = in.number(8);
    f.zpl_y = in.number(9);
    f.payload = in.payload();
    return f;
}

OrvantisHandle* encode(const FuzzInput& f) {
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(f.payload.data());
    const OrvantisOptions* options = f.with_options ? &f.options : nullptr;
    return f.by_name ? orvantis_encode_by_name(f.name, bytes, f.payload.size(), options)
                     : orvantis_encode(f.id, bytes, f.payload.size(), options);
}

// What a render call returned, the bytes reduced to a hash so that two runs compare
// without holding two outputs at once.
struct Rendered {
    bool made = false;  // false when the case skipped the call
    std::int32_t status = 0;
    std::size_t len = 0;
    std::uint32_t width = 0, height = 0, stride = 0;
    std::size_t hash = 0;
    bool operator==(const Rendered&) const = default;
};

enum Call { Svg, Png, Pdf, Eps, Zpl, Escpos, Grayscale, Mono, CALL_COUNT };
constexpr std::array<const char*, CALL_COUNT> CALL_NAMES = {"svg", "png",    "pdf",       "eps",
                                                            "zpl", "escpos", "grayscale", "1bit"};

struct Outcome {
    std::array<Rendered, CALL_COUNT> renders{};
    std::int32_t audit_status = 0;
    std::array<std::uint32_t, 8> audit{};  // the report's fields as bits
    bool operator==(const Outcome&) const = default;
};

std::uint32_t bits(float v) { return std::bit_cast<std::uint32_t>(v); }

// Keeps the first broken invariant.
class Checker {
public:
    void expect(bool holds, std::string_view call, std::string_view what) {
        if (holds || !failure_.empty()) return;
        failure_.append(call).append(": ").append(what);
    }
    const std::string& failure() const { return failure_; }

private:
    std::string failure_;
};

Rendered take(OrvantisBuffer b, const char* call, Checker& check) {
    Rendered r{true, b.status, b.len, b.width, b.height, b.stride, 0};
    check.expect(b.status == 0 || b.status == -99, call, "status is neither 0 nor -99");
    if (b.status == 0) {
        check.expect(b.data != nullptr, call, "success without data");
        if (b.data != nullptr && b.len != 0)
            r.hash = std::hash<std::string_view>{}({reinterpret_cast<const char*>(b.data), b.len});
    } else {
        check.expect(b.data == nullptr && b.len == 0 && b.width == 0 && b.height == 0 && b.stride == 0, call,
                     "failed buffer with fields set");
        check.expect(*orvantis_last_error() != '\0', call, "failure without a last error");
    }
    orvantis_free_buffer(b);
    return r;
}

// Whether a raster call is made: `per_byte` pixels make one output byte. The quiet zone
// is exact when the options set it, else a symbology default between 0 and 32.
bool raster_call_wanted(const FuzzInput& f, const OrvantisHandle* h, std::uint64_t per_byte) {
    const std::uint64_t w = orvantis_symbol_width(h), ht = orvantis_symbol_height(h);
    const std::uint64_t px = f.with_options && f.options.module_px != 0 ? f.options.module_px : 4;
    const bool set = f.with_options && f.options.quiet_zone >= 0;
    const std::uint64_t q_lo = set ? std::uint64_t(f.options.quiet_zone) : 0, q_hi = set ? q_lo : 32;
    // In floating point: px and a 33-bit side multiply past 64 bits.
    auto bytes = [&](std::uint64_t q) {
        const long double side_w = static_cast<long double>(px) * (w + 2 * q);
        const long double side_h = static_cast<long double>(px) * (ht + 2 * q);
        return side_w * side_h / per_byte;
    };
    return bytes(q_hi) <= DRAWN_RASTER_BYTES || bytes(q_lo) > REFUSED_RASTER_BYTES;
}

bool succeeded(const Rendered& r) { return r.made && r.status == 0; }

// The sizes each call reports agree with each other, with the symbol and with the bytes.
void check_sizes(const Outcome& o, std::uint32_t width, std::uint32_t height, std::uint32_t px, Checker& check) {
    for (Call c : {Svg, Pdf, Eps, Zpl, Escpos}) {
        const Rendered& r = o.renders[c];
        if (!succeeded(r)) continue;
        check.expect(r.width == width && r.height == height && r.stride == 0, CALL_NAMES[c],
                     "size is not the symbol's in modules");
    }
    const Rendered& gray = o.renders[Grayscale];
    const Rendered& mono = o.renders[Mono];
    const Rendered& png = o.renders[Png];
    // Raster sides are px · (modules + 2 · quiet zone).
    for (Call c : {Png, Grayscale, Mono}) {
        const Rendered& r = o.renders[c];
        if (!succeeded(r)) continue;
        const bool whole = r.width % px == 0 && r.height % px == 0 && r.width / px >= width && r.height / px >= height;
        check.expect(whole && r.width / px - width == r.height / px - height && (r.width / px - width) % 2 == 0,
                     CALL_NAMES[c], "pixel size is not module_px times the symbol with its quiet zone");
    }
    if (succeeded(gray))
        check.expect(gray.stride == gray.width && gray.len == std::size_t{gray.width} * gray.height, "grayscale",
                     "length is not width times height");
    if (succeeded(mono))
        check.expect(
            mono.stride == (std::uint64_t{mono.width} + 7) / 8 && mono.len == std::size_t{mono.stride} * mono.height,
            "1bit", "length is not stride times height");
    if (succeeded(png)) {
        check.expect(png.stride == png.width, "png", "stride is not the width");
        // Stored deflate blocks: the raw rows, 5 bytes a block and 63 bytes of framing.
        const std::uint64_t raw = std::uint64_t{png.height} * (std::uint64_t{png.width} + 1);
        if (raw != 0) check.expect(png.len == 63 + raw + 5 * ((raw + 65534) / 65535), "png", "length");
    }
    for (Call c : {Png, Mono}) {
        const Rendered& r = o.renders[c];
        if (succeeded(r) && succeeded(gray))
            check.expect(r.width == gray.width && r.height == gray.height, CALL_NAMES[c],
                         "size differs from grayscale");
    }
    // ESC/POS: an 8-byte command header for every band of up to 65535 rows, then the rows.
    if (succeeded(o.renders[Escpos]) && succeeded(mono)) {
        const std::uint64_t bands = std::max<std::uint64_t>(1, (std::uint64_t{mono.height} + 65534) / 65535);
        check.expect(o.renders[Escpos].len == 8 * bands + mono.len, "escpos",
                     "length is not the band headers and the 1-bit data");
    }
}

Outcome render_and_audit(const FuzzInput& f, const OrvantisHandle* h, Checker& check) {
    Outcome o;
    o.renders[Svg] = take(orvantis_render_svg(h), "svg", check);
    o.renders[Pdf] = take(orvantis_render_pdf(h, f.pdf_points), "pdf", check);
    o.renders[Eps] = take(orvantis_render_eps(h, f.eps_points), "eps", check);
    if (raster_call_wanted(f, h, 1)) {
        o.renders[Png] = take(orvantis_render_png(h), "png", check);
        o.renders[Grayscale] = take(orvantis_render_grayscale(h), "grayscale", check);
    }
    if (raster_call_wanted(f, h, 4)) o.renders[Zpl] = take(orvantis_render_zpl(h, f.zpl_x, f.zpl_y), "zpl", check);
    if (raster_call_wanted(f, h, 8)) {
        o.renders[Escpos] = take(orvantis_render_escpos(h), "escpos", check);
        o.renders[Mono] = take(orvantis_render_1bit(h), "1bit", check);
    }
    const std::uint32_t px = f.with_options && f.options.module_px != 0 ? f.options.module_px : 4;
    check_sizes(o, orvantis_symbol_width(h), orvantis_symbol_height(h), px, check);
    OrvantisAuditReport report{};
    o.audit_status = orvantis_audit_quality(h, &report);
    check.expect(o.audit_status == 0 || o.audit_status == -99, "audit", "status is neither 0 nor -99");
    if (o.audit_status == 0) {
        check.expect(std::string_view("ABCDF").find(static_cast<char>(report.grade)) != std::string_view::npos &&
                         report.grade != 0,
                     "audit", "grade is not one of A-F");
        o.audit = {report.grade,
                   bits(report.score),
                   report.quiet_zone_ok,
                   bits(report.x_dimension_mm),
                   bits(report.x_dimension_mil),
                   bits(report.width_mm),
                   bits(report.height_mm),
                   bits(report.dark_ratio)};
    }
    return o;
}

void check_accessors(const OrvantisHandle* h, Checker& check) {
    char* label = orvantis_version_label(h);
    check.expect(label != nullptr, "version_label", "null for a handle");
    orvantis_free_string(label);
    check.expect(orvantis_symbol_width(nullptr) == 0 && orvantis_symbol_height(nullptr) == 0 &&
                     orvantis_version_label(nullptr) == nullptr,
                 "accessors", "a null handle gives a value");
}

}  // namespace

std::string run_fuzz_case(const std::uint8_t* data, std::size_t size) {
    const FuzzInput f = read_input(data, size);
    Checker check;
    OrvantisHandle* first = encode(f);
    if (first == nullptr) {
        check.expect(*orvantis_last_error() != '\0', "encode", "null without a last error");
        return check.failure();
    }
    check.expect(*orvantis_last_error() == '\0', "encode", "success leaves a last error");
    check_accessors(first, check);
    const Outcome one = render_and_audit(f, first, check);
    const std::uint32_t width = orvantis_symbol_width(first), height = orvantis_symbol_height(first);
    orvantis_free_handle(first);

    // The same input encodes and renders to the same bytes every time.
    OrvantisHandle* second = encode(f);
    check.expect(second != nullptr, "encode", "a second encode of the same input fails");
    if (second != nullptr) {
        check.expect(orvantis_symbol_width(second) == width && orvantis_symbol_height(second) == height, "encode",
                     "a second encode gives another size");
        const Outcome two = render_and_audit(f, second, check);
        for (std::size_t c = 0; c < CALL_COUNT; ++c)
            check.expect(one.renders[c] == two.renders[c], CALL_NAMES[c], "a second encode renders other bytes");
        check.expect(one.audit_status == two.audit_status && one.audit == two.audit, "audit",
                     "a second encode audits otherwise");
    }
    orvantis_free_handle(second);
    return check.failure();
}

bool fuzz_case_encodes(const std::uint8_t* data, std::size_t size, std::uint32_t& id) {
    const FuzzInput f = read_input(data, size);
    id = f.id;
    OrvantisHandle* h = encode(f);
    orvantis_free_handle(h);
    return h != nullptr;
}

}  // namespace orvantis::fuzz
