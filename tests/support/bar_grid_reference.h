// The grid of a linear symbol as the textbook draws it, module by module: the references
// that build_linear_symbol's word-at-a-time grid is held against.
#pragma once

#include <cstdint>
#include <span>

#include "core/symbol.h"

namespace orvantis::testing {

// One row: module i is dark where byte i is non-zero.
BitMatrix pack_module_row(std::span<const std::uint8_t> modules);

// `bar_rows` copies of a one-row grid (0 read as 1); with bearers, two dark rows above
// and two below.
BitMatrix replicate_bar_row(const BitMatrix& row, std::uint32_t bar_rows, bool bearers);

}  // namespace orvantis::testing
