// Raster writers: grayscale, 1-bit, PNG, ZPL and ESC/POS. module_px is pixels (dots) per
// module, 0 read as 1.
#pragma once

#include <cstdint>
#include <string>

#include "core/render/output.h"
#include "core/symbol.h"

namespace orvantis {

// The pixels (one byte each, 255 light, 0 dark) or the dots (rows of whole bytes, the
// MSB the leftmost dot, 1 dark) in a block that the C interface hands to its caller
// without a copy; the sizes are those of render::raster_geometry.
render::OutputBlock render_grayscale_block(const Symbol& symbol, std::uint32_t module_px);
render::OutputBlock render_1bit_block(const Symbol& symbol, std::uint32_t module_px);

// The byte formats are written from the module rows, without an image in between,
// as a std::string or as an OutputBlock (render_png<render::OutputBlock>) that the C
// interface hands to its caller without a copy.
template <typename Bytes = std::string>
Bytes render_png(const Symbol& symbol, std::uint32_t module_px);
template <typename Bytes = std::string>
Bytes render_zpl(const Symbol& symbol, std::uint32_t module_px, std::uint32_t x, std::uint32_t y);
template <typename Bytes = std::string>
Bytes render_escpos(const Symbol& symbol, std::uint32_t module_px);

}  // namespace orvantis
