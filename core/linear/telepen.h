// Telepen (SB Electronic Systems): Alpha carries ASCII 0..127, Numeric pairs of digits.
#pragma once

#include <cstdint>
#include <optional>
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

// What Telepen cannot carry: a byte of 128 or more (InvalidCharacter "Telepen"), or, with
// `numeric`, anything but an even number of digits (InvalidLength "Telepen Numeric").
std::optional<EncodeError> refuse_telepen_data(std::string_view payload, bool numeric);

// Modules of a row of `data_count` data characters: with start, check character and stop,
// 16 a character, less the final light module.
constexpr std::uint64_t telepen_row_modules(std::uint64_t data_count) { return 16 * (data_count + 3) - 1; }

// Start, data values, the modulo-127 check character and stop. `numeric` reads the payload
// as digit pairs; the payload is one refuse_telepen_data lets through.
TelepenModules build_telepen_modules(std::string_view payload, bool numeric);

}  // namespace orvantis
