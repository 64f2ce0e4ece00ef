// Vector writers: SVG, EPS and PDF. Each document comes as a std::string, or as an
// OutputBlock (render_svg<render::OutputBlock>) that the C interface hands to its
// caller without a copy. A document over the output budget (`limit`) is refused
// with an InternalError.
#pragma once

#include <cstdint>
#include <string>

#include "core/limits.h"
#include "core/render/output.h"
#include "core/symbol.h"

namespace orvantis {

template <typename Bytes = std::string>
Bytes render_svg(const Symbol& symbol, std::uint32_t module_px, bool show_text, std::uint64_t limit = MAX_OUTPUT_BYTES);
template <typename Bytes = std::string>
Bytes render_eps(const Symbol& symbol, float module_pt, std::uint64_t limit = MAX_OUTPUT_BYTES);
template <typename Bytes = std::string>
Bytes render_pdf(const Symbol& symbol, float module_pt, std::uint64_t limit = MAX_OUTPUT_BYTES);

// For tests: the upper bound each writer sizes its block by (before an exact count
// where the bound passes the limit), and the limit itself above, so a test can put
// a document right at its edge.
std::uint64_t svg_size_bound(const Symbol& symbol, std::uint32_t module_px, bool show_text);
std::uint64_t eps_size_bound(const Symbol& symbol, float module_pt);
std::uint64_t pdf_size_bound(const Symbol& symbol, float module_pt);

}  // namespace orvantis
