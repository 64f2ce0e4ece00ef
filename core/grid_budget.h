// The module budget of one encode: a grid sized by a caller's option (bar_height,
// row_height) is refused before it is allocated when it would pass MAX_GRID_MODULES.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "core/error.h"

namespace orvantis {

// Modules a width × height grid stores: each row takes whole 64-module words, at least
// one, so a narrow grid of many rows is counted by the memory it takes. Saturates
// instead of wrapping.
std::uint64_t stored_grid_modules(std::uint64_t width, std::uint64_t height);

// InvalidOption when a width × height grid would store more than MAX_GRID_MODULES,
// naming the option and the value that sized it: "bar_height 268435456 makes a grid of
// N modules, more than the limit of 268435456". Nothing otherwise.
std::optional<EncodeError> check_grid_budget(std::uint64_t width, std::uint64_t height, std::string_view option,
                                             std::uint64_t value);

}  // namespace orvantis
