// The module budget of one encode: a grid sized by a caller's option (bar_height,
// row_height) or by the payload's length is refused before it is allocated when it
// would pass MAX_GRID_MODULES.
#pragma once

#include <cstdint>
#include <limits>
#include <optional>
#include <string_view>

#include "core/error.h"
#include "core/limits.h"

namespace orvantis {

// Modules a width × height grid stores: each row takes whole 64-module words, at least
// one, so a narrow grid of many rows is counted by the memory it takes. Saturates
// instead of wrapping.
constexpr std::uint64_t stored_grid_modules(std::uint64_t width, std::uint64_t height) {
    const std::uint64_t row = (width == 0 ? 1 : width / 64 + (width % 64 != 0)) * 64;
    if (height != 0 && row > std::numeric_limits<std::uint64_t>::max() / height)
        return std::numeric_limits<std::uint64_t>::max();
    return row * height;
}

// Whether a width × height grid stays within MAX_GRID_MODULES: the check of every
// encode, inline so that a grid that fits costs a few instructions.
constexpr bool within_grid_budget(std::uint64_t width, std::uint64_t height) {
    return stored_grid_modules(width, height) <= MAX_GRID_MODULES;
}

// A linear row of at most this many modules fits the budget at every catalogue default
// bar height with bearers (checked where the catalogue is defined): only a longer row,
// or a bar_height option, needs the full check.
inline constexpr std::uint64_t ROW_WITHIN_BUDGET_AT_DEFAULT_HEIGHT = 4096;

// InvalidOption when a width × height grid would store more than MAX_GRID_MODULES,
// naming the option and the value that sized it: "bar_height 268435456 makes a grid of
// N modules, more than the limit of 268435456". Nothing otherwise.
std::optional<EncodeError> check_grid_budget(std::uint64_t width, std::uint64_t height, std::string_view option,
                                             std::uint64_t value);

// The same refusal for a grid that no option sized, naming the payload's length in bytes
// and, for a linear code, the default bar height it is drawn at: "payload of 412976 bytes
// at the default bar height of 50 rows makes a grid of N modules, more than the limit of
// 268435456". Nothing when the grid fits.
std::optional<EncodeError> check_payload_grid_budget(std::uint64_t width, std::uint64_t height,
                                                     std::uint64_t payload_bytes,
                                                     std::optional<std::uint32_t> default_bar_height = std::nullopt);

}  // namespace orvantis
