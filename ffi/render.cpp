// The render and audit exports: run one writer (or the audit) on the handle's
// symbol with its stored options and hand the result over in C form.
#include <utility>

#include "core/render/audit.h"
#include "core/render/raster.h"
#include "core/render/raster_rows.h"
#include "core/render/vector.h"
#include "ffi/boundary.h"

namespace orvantis::ffi {

namespace {

using render::OutputBlock;

std::uint32_t module_px(const OrvantisHandle& handle) { return handle.options.module_px; }

// The writer's block goes to the caller as it is: it came from malloc, cut to its
// length, and orvantis_free_buffer gives it back to free.
OrvantisBuffer hand_over(OutputBlock block, std::uint32_t width, std::uint32_t height, std::uint32_t stride) {
    if (block.size() == 0) return make_buffer({}, width, height, stride);
    const std::size_t len = block.size();
    return OrvantisBuffer{reinterpret_cast<std::uint8_t*>(block.release()), len, width, height, stride, 0};
}

// Sizes reported to the host for everything but the pixel images: the grid in
// modules, cut to 32 bits.
OrvantisBuffer module_sized(OutputBlock block, const OrvantisHandle& handle) {
    const BitMatrix& m = handle.symbol.modules;
    return hand_over(std::move(block), static_cast<std::uint32_t>(m.width), static_cast<std::uint32_t>(m.height), 0);
}

// The host's module size in points: 0 or below means the default of 2 points.
float host_module_points(float module_pt) { return module_pt <= 0.0f ? 2.0f : module_pt; }

// Runs one render inside the containment frame; a null handle is status -1 and
// leaves the last error as it was.
template <typename Render>
OrvantisBuffer render_call(const OrvantisHandle* handle, Render&& render) noexcept {
    if (handle == nullptr) return failed_buffer(-1);
    return contain(RENDERER_PANIC, failed_buffer(-99), [&] { return render(*handle); });
}

}  // namespace

}  // namespace orvantis::ffi

using namespace orvantis;
using namespace orvantis::ffi;

extern "C" {

ORVANTIS_API OrvantisBuffer orvantis_render_svg(const OrvantisHandle* handle) {
    return render_call(handle, [](const OrvantisHandle& h) {
        return module_sized(render_svg<OutputBlock>(h.symbol, module_px(h), h.show_text), h);
    });
}

ORVANTIS_API OrvantisBuffer orvantis_render_png(const OrvantisHandle* handle) {
    return render_call(handle, [](const OrvantisHandle& h) {
        OutputBlock png = render_png<OutputBlock>(h.symbol, module_px(h));
        // The image's size as the writer worked it out: it refuses images above
        // 2^31-1 pixels a side, so the sizes fit whenever it succeeded.
        const render::RasterGeometry g = render::raster_geometry(h.symbol, module_px(h));
        return hand_over(std::move(png), g.width, g.height, g.width);
    });
}

ORVANTIS_API OrvantisBuffer orvantis_render_pdf(const OrvantisHandle* handle, float module_pt) {
    return render_call(handle, [&](const OrvantisHandle& h) {
        return module_sized(render_pdf<OutputBlock>(h.symbol, host_module_points(module_pt)), h);
    });
}

ORVANTIS_API OrvantisBuffer orvantis_render_eps(const OrvantisHandle* handle, float module_pt) {
    return render_call(handle, [&](const OrvantisHandle& h) {
        return module_sized(render_eps<OutputBlock>(h.symbol, host_module_points(module_pt)), h);
    });
}

ORVANTIS_API OrvantisBuffer orvantis_render_zpl(const OrvantisHandle* handle, uint32_t x, uint32_t y) {
    return render_call(handle, [&](const OrvantisHandle& h) {
        return module_sized(render_zpl<OutputBlock>(h.symbol, module_px(h), x, y), h);
    });
}

ORVANTIS_API OrvantisBuffer orvantis_render_escpos(const OrvantisHandle* handle) {
    return render_call(handle, [](const OrvantisHandle& h) {
        return module_sized(render_escpos<OutputBlock>(h.symbol, module_px(h)), h);
    });
}

ORVANTIS_API OrvantisBuffer orvantis_render_grayscale(const OrvantisHandle* handle) {
    return render_call(handle, [](const OrvantisHandle& h) {
        OutputBlock pixels = render_grayscale_block(h.symbol, module_px(h));
        const render::RasterGeometry g = render::raster_geometry(h.symbol, module_px(h));
        return hand_over(std::move(pixels), g.width, g.height, g.width);
    });
}

ORVANTIS_API OrvantisBuffer orvantis_render_1bit(const OrvantisHandle* handle) {
    return render_call(handle, [](const OrvantisHandle& h) {
        OutputBlock dots = render_1bit_block(h.symbol, module_px(h));
        const render::RasterGeometry g = render::raster_geometry(h.symbol, module_px(h));
        return hand_over(std::move(dots), g.width, g.height, static_cast<std::uint32_t>(render::mono_row_bytes(g)));
    });
}

ORVANTIS_API int32_t orvantis_audit_quality(const OrvantisHandle* handle, OrvantisAuditReport* report) {
    if (handle == nullptr || report == nullptr) return -1;
    return contain(AUDIT_PANIC, std::int32_t{-99}, [&] {
        const QualityReport r = audit_quality(handle->symbol, module_px(*handle), handle->options.dpi);
        // Filled only once the audit has finished, so a caught failure leaves it untouched.
        report->grade = static_cast<std::uint8_t>(r.grade);
        report->score = r.score;
        report->quiet_zone_ok = r.quiet_zone_ok ? 1 : 0;
        report->x_dimension_mm = r.x_dimension_mm;
        report->x_dimension_mil = r.x_dimension_mil;
        report->width_mm = r.width_mm;
        report->height_mm = r.height_mm;
        report->dark_ratio = r.dark_ratio;
        return std::int32_t{0};
    });
}

}  // extern "C"
