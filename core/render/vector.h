// Vector writers: SVG, EPS and PDF. Each document comes as a std::string, or as an
// OutputBlock (render_svg<render::OutputBlock>) that the C interface hands to its
// caller without a copy.
#pragma once

#include <cstdint>
#include <string>

#include "core/render/output.h"
#include "core/symbol.h"

namespace orvantis {

template <typename Bytes = std::string>
Bytes render_svg(const Symbol& symbol, std::uint32_t module_px, bool show_text);
template <typename Bytes = std::string>
Bytes render_eps(const Symbol& symbol, float module_pt);
template <typename Bytes = std::string>
Bytes render_pdf(const Symbol& symbol, float module_pt);

}  // namespace orvantis
