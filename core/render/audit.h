// Print-quality audit of a symbol for a printer's dots per module and resolution.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/symbol.h"

namespace orvantis {

struct QualityReport {
    char grade = 'A';
    float score = 4.0f;
    bool quiet_zone_ok = true;
    float x_dimension_mm = 0;
    float x_dimension_mil = 0;
    float width_mm = 0;
    float height_mm = 0;
    float dark_ratio = 0;
    const char* standard = "";
    std::vector<std::string> issues;
};

QualityReport audit_quality(const Symbol& symbol, std::uint32_t module_px, std::uint32_t dpi);

}  // namespace orvantis
