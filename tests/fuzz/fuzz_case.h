// One fuzz case of the C interface: an input's bytes choose a symbology, every field of
// OrvantisOptions, the render arguments and the payload; the case encodes, renders with
// every call, audits, reads the accessors, encodes again and checks what must always hold.
// Shared by the libFuzzer target and the test that replays the seed corpus.
//
// Input layout (bytes past the end read as 0, so an all-zero header means the defaults):
//   bytes 0-1   symbology, 16-bit little-endian: a catalogue id as it is; 0xFF00 and
//               above the raw id 0-255 (unknown ids among them); any other value the
//               catalogue row (value mod 73)
//   byte 2      flags: 1 options record given (else NULL), 2 encode by name, 4 bearer_bars,
//               8 dm_rectangular, 16 show_text
//   bytes 3-52  ten numbers of five bytes each: a selector (small, medium, extreme, any)
//               and a 32-bit little-endian raw value, for ecc_level, quiet_zone,
//               bar_height, row_height, module_px, dpi, the PDF and the EPS module size
//               in points, and the ZPL field origin x and y
//   bytes 53-   the payload
// A seed is therefore the symbology id in two bytes, 51 zero bytes and a payload.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace orvantis::fuzz {

inline constexpr std::size_t HEADER_SIZE = 53;

// Runs one case; returns "" when every invariant held, else the first one broken.
std::string run_fuzz_case(const std::uint8_t* data, std::size_t size);

// True when the input's first encode succeeds (the seed corpus must reach every id).
bool fuzz_case_encodes(const std::uint8_t* data, std::size_t size, std::uint32_t& id);

}  // namespace orvantis::fuzz
