// Telepen (SB Electronic Systems): Alpha carries ASCII 0..127, Numeric pairs of digits.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "core/error.h"
#include "core/module_row.h"
#include "core/symbol.h"

namespace orvantis {

inline constexpr std::uint8_t TELEPEN_START = '_';
inline constexpr std::uint8_t TELEPEN_STOP = 'z';

struct TelepenModules {
    ModuleRow modules;
    std::string text;  // the payload, unchanged
};

// Start, data values, the modulo-127 check character and stop, 16 modules each, less
// the final light module. `numeric` reads the payload as digit pairs.
Result<TelepenModules> build_telepen_modules(std::string_view payload, bool numeric);

}  // namespace orvantis
