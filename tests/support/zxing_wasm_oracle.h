// A second decode oracle: the zxing-wasm 1.3.5 reader, run by node on a PGM file.
// It reads what zxing-cpp 1.4 and zbar do not (GS1 DataBar Limited, rMQR, Aztec Runes).
// Installed by `npm ci --ignore-scripts` in tests/support/zxing_wasm (test.sh does it).
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/symbol.h"
#include "tests/support/decode_oracle.h"

namespace orvantis::testing {

// The zxing-wasm format name that matches a symbology ("DataBarLimited", "rMQRCode",
// "Aztec", ...), or "any".
std::string zxing_wasm_format_for(Symbology symbology);

// Reads `raster` looking for `format` (a zxing-wasm format name or "any"). The first
// symbol found wins; `error` says why nothing was (including a missing node or package).
Decoded decode_with_zxing_wasm(const Raster& raster, std::string_view format);
// The same for many rasters in one node run (one result each, in order): node's start-up
// dominates a single read.
std::vector<Decoded> decode_with_zxing_wasm(std::span<const Raster> rasters, std::string_view format);
// The symbol drawn at `scale` pixels per module, read for its symbology's format.
Decoded decode_with_zxing_wasm(const Symbol& symbol, int scale = 3);

}  // namespace orvantis::testing
