// Vector writers: SVG, EPS and PDF.
#pragma once

#include <cstdint>
#include <string>

#include "core/symbol.h"

namespace orvantis {

std::string render_svg(const Symbol& symbol, std::uint32_t module_px, bool show_text);
std::string render_eps(const Symbol& symbol, float module_pt);
std::string render_pdf(const Symbol& symbol, float module_pt);

}  // namespace orvantis
