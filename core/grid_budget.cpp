#include "core/grid_budget.h"

#include <algorithm>
#include <limits>
#include <string>

#include "core/limits.h"

namespace orvantis {

std::uint64_t stored_grid_modules(std::uint64_t width, std::uint64_t height) {
    const std::uint64_t row = std::max<std::uint64_t>(width / 64 + (width % 64 != 0), 1) * 64;
    if (height != 0 && row > std::numeric_limits<std::uint64_t>::max() / height)
        return std::numeric_limits<std::uint64_t>::max();
    return row * height;
}

std::optional<EncodeError> check_grid_budget(std::uint64_t width, std::uint64_t height, std::string_view option,
                                             std::uint64_t value) {
    const std::uint64_t modules = stored_grid_modules(width, height);
    if (modules <= MAX_GRID_MODULES) return std::nullopt;
    std::string text(option);
    text += ' ' + std::to_string(value) + " makes a grid of " + std::to_string(modules) +
            " modules, more than the limit of " + std::to_string(MAX_GRID_MODULES);
    return EncodeError::invalid_option(std::move(text));
}

}  // namespace orvantis
