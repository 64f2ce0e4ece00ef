// USPS Intelligent Mail barcode (USPS-B-3200): a 20-digit tracking code and an optional
// 5, 9 or 11-digit routing code packed into 65 four-state bars.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "core/error.h"
#include "core/symbol.h"

namespace orvantis {

// The n-of-13 character table of USPS-B-3200 (n = 5: 1287 entries, n = 2: 78 entries):
// each 13-bit value with n one bits is stored with its bit-reversed partner, pairs from the
// front, and the palindromes from the back.
std::vector<std::uint16_t> build_imb_nof13_table(unsigned n, std::size_t length);

// The 65 bar letters (F, A, D, T) of a payload whose digits are a 20-digit tracking code
// followed by an optional routing code; other characters are dropped.
Result<Symbol> encode_usps_imb(std::string_view payload, const EncodeOptions& options);

}  // namespace orvantis
