// The module grid, the encoded symbol, the resolved encoding options and the two
// symbol builders that turn an encoder's output into a finished Symbol.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "core/catalogue.h"
#include "core/error.h"
#include "core/grid_budget.h"

namespace orvantis {

// The packed row a linear encoder lays out (core/module_row.h); build_linear_symbol takes it.
class ModuleRow;

// Dense module grid, 64 modules to a word. Module x of row y is bit (x % 64) of
// words[y * words_per_row + x / 64]; a set bit is dark. Bits past `width` stay 0.
struct BitMatrix {
    std::size_t width = 0;
    std::size_t height = 0;
    std::size_t words_per_row = 0;
    std::vector<std::uint64_t> words;

    BitMatrix() = default;
    // All light, allocated once at its final size. Throws InternalError when the
    // grid could not be addressed.
    BitMatrix(std::size_t width, std::size_t height);

    bool get(std::size_t x, std::size_t y) const { return (words[y * words_per_row + x / 64] >> (x % 64)) & 1u; }
    void set(std::size_t x, std::size_t y) { words[y * words_per_row + x / 64] |= std::uint64_t{1} << (x % 64); }
    void clear(std::size_t x, std::size_t y) { words[y * words_per_row + x / 64] &= ~(std::uint64_t{1} << (x % 64)); }
    void set(std::size_t x, std::size_t y, bool dark) { dark ? set(x, y) : clear(x, y); }

    std::uint64_t* row(std::size_t y) { return words.data() + y * words_per_row; }
    const std::uint64_t* row(std::size_t y) const { return words.data() + y * words_per_row; }

    bool operator==(const BitMatrix&) const = default;
};

// The result of every encoder and the input of every writer.
struct Symbol {
    Symbology symbology = Symbology::Code128;
    SymbologyKind kind = SymbologyKind::Linear;
    BitMatrix modules;
    std::uint32_t quiet_zone = 0;
    std::string human_readable;
    std::string version_label;
    const char* iso15424 = "";
    std::optional<std::string> bar_states;
};

// Resolved options handed to every encoder.
struct EncodeOptions {
    std::optional<std::uint32_t> quiet_zone;
    std::optional<std::uint32_t> bar_height;
    std::optional<std::uint32_t> eci;
    std::uint32_t row_height = 3;
    std::uint32_t dpi = 300;
    std::uint32_t module_px = 4;
    bool bearer_bars = false;
    bool dm_rectangular = false;
    std::uint8_t ecc_level = 2;
};

// An 8-row grid with letter i drawn in column 2i (A ascender, D descender, F/H full, L low, else tracker).
BitMatrix build_four_state_matrix(std::string_view bar_letters);
// Each row repeated `factor` times (0 read as 1).
BitMatrix scale_rows(const BitMatrix& grid, std::uint32_t factor);

// Refuses a linear symbol whose row of `row_modules` would make a grid over the module
// budget at its bar height, bearers included: InvalidOption naming the bar_height option
// when it is set, else the payload of `payload_bytes` bytes. An encoder whose row grows
// with its payload calls it with the width worked out from the length and the character
// widths, before it draws the row.
std::optional<EncodeError> check_linear_grid_budget_at_height(Symbology symbology, std::uint64_t row_modules,
                                                              std::uint64_t payload_bytes,
                                                              const EncodeOptions& options);
inline std::optional<EncodeError> check_linear_grid_budget(Symbology symbology, std::uint64_t row_modules,
                                                           std::uint64_t payload_bytes, const EncodeOptions& options) {
    // A row this short fits at every default height, bearers included: the usual
    // payload costs one comparison.
    if (!options.bar_height && row_modules <= ROW_WITHIN_BUDGET_AT_DEFAULT_HEIGHT) return std::nullopt;
    return check_linear_grid_budget_at_height(symbology, row_modules, payload_bytes, options);
}
// The same for a four-state symbol of `bars` bars, always eight rows: the postal codes
// that take any length call it before they expand their bar letters.
std::optional<EncodeError> check_four_state_grid_budget(std::uint64_t bars, std::uint64_t payload_bytes);

// The linear symbol of one row: the row repeated over the bar height, with bearers
// when asked for and always for ITF-14. The module bytes form packs them first.
// Fails with InvalidOption when the bar_height option makes a grid over the module
// budget; at the default height the encoder has refused an over-long row already.
Result<Symbol> build_linear_symbol(Symbology symbology, ModuleRow&& row, std::string&& human_readable,
                                   const EncodeOptions& options);
Result<Symbol> build_linear_symbol(Symbology symbology, std::span<const std::uint8_t> modules,
                                   std::string&& human_readable, const EncodeOptions& options);
Symbol build_four_state_symbol(Symbology symbology, std::string bar_letters, std::string human_readable,
                               const EncodeOptions& options);

}  // namespace orvantis
