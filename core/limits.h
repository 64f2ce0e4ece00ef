// What one call may allocate or write. Options such as bar_height, row_height,
// module_px and quiet_zone come straight from the caller, possibly from an untrusted
// source, so their product is bounded before anything is allocated or drawn: a call
// over budget fails in microseconds instead of filling gigabytes.
#pragma once

#include <cstdint>

namespace orvantis {

// 2^28 modules is 32 MiB of packed grid. The largest symbols anyone prints stay far
// below it: a QR Code version 40 has 31,329 modules, a 100,000-character Code 128 at
// its default height about 28 million.
inline constexpr std::uint64_t MAX_GRID_MODULES = std::uint64_t{1} << 28;

// 1 GiB for any one output buffer (SVG, PNG, PDF, EPS, ZPL, ESC/POS or a raster):
// a label printed at 600 dpi over a metre of paper is a few hundred megabytes of
// grayscale, and a 32-bit host can still address the block.
inline constexpr std::uint64_t MAX_OUTPUT_BYTES = std::uint64_t{1} << 30;

}  // namespace orvantis
