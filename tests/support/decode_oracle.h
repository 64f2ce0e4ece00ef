// Independent decoders as the final word on a symbology: a symbol is drawn into an
// 8-bit grayscale raster in memory and read back by zxing-cpp, zbar or libdmtx.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/symbol.h"

namespace orvantis::testing {

struct Raster {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;  // 255 light, 0 dark, rows top first
};

// The symbol's grid with its quiet zone (at least `min_quiet_zone` modules), `scale` pixels per module.
// Drawn here rather than by the product's writers so the oracle does not depend on them.
Raster rasterize(const Symbol& symbol, int scale, std::uint32_t min_quiet_zone = 0);

struct Decoded {
    bool found = false;
    std::string bytes;                 // the decoded data bytes (GS1 separators as 0x1D)
    std::string symbology_identifier;  // "]C1" and so on, where the decoder reports one
    std::string format;                // the decoder's name for what it found
    std::string error;                 // why nothing was found, for test messages
};

// zxing-cpp 1.4, in-process. Looks for the format that matches the symbol's symbology.
Decoded decode_with_zxing(const Symbol& symbol, int scale = 3);
Decoded decode_with_zxing(const Raster& raster, const Symbol& symbol);
// zbar, in-process; every symbology zbar knows is enabled (EAN-2/5 included).
Decoded decode_with_zbar(const Symbol& symbol, int scale = 2);
// libdmtx, in-process: Data Matrix only. FNC1 comes back as 0x1D.
Decoded decode_with_dmtx(const Symbol& symbol, int scale = 4);

}  // namespace orvantis::testing
