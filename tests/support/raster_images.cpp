/*
 * Turns the library's rendered output blocks into plain image values. The block's bytes are copied
 * out and paired with the width, height and row size that raster_geometry computes for the same
 * symbol and module size, so the dimensions describe the bytes.
 */
#include "tests/support/raster_images.h"

#include "core/render/raster_rows.h"

namespace orvantis {

namespace {

// Copies the block's bytes into a vector the image can own.
std::vector<std::uint8_t> block_bytes(const render::OutputBlock& block) {
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(block.data());
    return {bytes, bytes + block.size()};
}

}  // namespace

GrayImage render_grayscale(const Symbol& symbol, std::uint32_t module_px) {
    const render::RasterGeometry g = render::raster_geometry(symbol, module_px);
    return {g.width, g.height, block_bytes(render_grayscale_block(symbol, module_px))};
}

MonoBitmap render_1bit(const Symbol& symbol, std::uint32_t module_px) {
    const render::RasterGeometry g = render::raster_geometry(symbol, module_px);
    // bytes_per_row comes from the same geometry the 1-bit writer uses, so a test can step through
    // data row by row.
    return {g.width, g.height, static_cast<std::uint32_t>(render::mono_row_bytes(g)),
            block_bytes(render_1bit_block(symbol, module_px))};
}

}  // namespace orvantis
