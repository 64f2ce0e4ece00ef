// The penalty score that picks a QR Code's data mask (ISO/IEC 18004, 7.8.3).
#pragma once

#include <cstdint>

#include "core/symbol.h"

namespace orvantis {

// Penalty N1 + N2 + N3 + N4 of a square grid, scored on packed words.
std::uint32_t score_qr_penalty(const BitMatrix& grid);

}  // namespace orvantis
