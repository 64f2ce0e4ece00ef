/*
 * Turns an over-budget grid into an InvalidOption error whose message names what sized the grid.
 * Both checks count modules with stored_grid_modules, so a narrow, tall grid is judged by its
 * 64-module row words. Each returns nothing when the count is at most MAX_GRID_MODULES.
 */
#include "core/grid_budget.h"

#include <string>

namespace orvantis {

namespace {

// "{cause} makes a grid of {modules} modules, more than the limit of ...".
EncodeError grid_over_budget(std::string cause, std::uint64_t modules) {
    // Example: width 100 and height 4194304 store 128 × 4194304 = 536870912 modules, twice the
    // limit of 268435456.
    cause += " makes a grid of " + std::to_string(modules) + " modules, more than the limit of " +
             std::to_string(MAX_GRID_MODULES);
    return EncodeError::invalid_option(std::move(cause));
}

}  // namespace

std::optional<EncodeError> check_grid_budget(std::uint64_t width, std::uint64_t height, std::string_view option,
                                             std::uint64_t value) {
    const std::uint64_t modules = stored_grid_modules(width, height);
    if (modules <= MAX_GRID_MODULES) return std::nullopt;
    return grid_over_budget(std::string(option) + ' ' + std::to_string(value), modules);
}

std::optional<EncodeError> check_payload_grid_budget(std::uint64_t width, std::uint64_t height,
                                                     std::uint64_t payload_bytes,
                                                     std::optional<std::uint32_t> default_bar_height) {
    const std::uint64_t modules = stored_grid_modules(width, height);
    if (modules <= MAX_GRID_MODULES) return std::nullopt;
    std::string cause = "payload of " + std::to_string(payload_bytes) + " bytes";
    // The bar height is named only when the caller passes one, which is the case for linear codes
    // drawn at a default height.
    if (default_bar_height) cause += " at the default bar height of " + std::to_string(*default_bar_height) + " rows";
    return grid_over_budget(std::move(cause), modules);
}

}  // namespace orvantis
