// 2 of 5 family: digit filtering, check digits and the interleaved and plain module layouts.
#include "core/linear/itf_2of5.h"

#include <optional>
#include <string>

#include "core/families.h"
#include "core/gs1.h"
#include "core/text.h"

namespace orvantis {
namespace {

// Interleaved 2 of 5 start: narrow bar, narrow space, narrow bar, narrow space.
constexpr std::array<std::uint8_t, 4> ITF_START = {1, 1, 1, 1};
constexpr ModulePattern ITF_START_MODULES = pattern_from_widths(ITF_START);
constexpr ModulePattern ITF_STOP_MODULES = pattern_from_widths(ITF_STOP);

// Blanks, hyphens and full stops separate digit groups and are dropped silently.
bool is_2of5_separator(char32_t ch) { return ch == ' ' || ch == '-' || ch == '.'; }

// ITF-14 (13 + GS1 check), Leitcode (13 + DP check) and Identcode (11 + DP check):
// a body gets its check digit, a body and one more digit is verified.
Result<std::string> complete_checked_body(Symbology symbology, std::string digits) {
    const bool itf14 = symbology == Symbology::Itf14;
    const std::size_t body = symbology == Symbology::DpIdentcode ? 11 : 13;
    const char* name = itf14 ? "ITF-14" : lookup_symbology_info(symbology).name;
    const std::size_t c = digits.size();
    if (c != body && c != body + 1)
        return EncodeError::invalid_length(name, body == 11 ? "11 or 12 digits" : "13 or 14 digits", c);
    const std::string_view head = std::string_view(digits).substr(0, body);
    char check = '0';
    if (itf14) {
        Result<char> gs1 = compute_gs1_check_digit(head);
        if (!gs1) return std::move(gs1).error();
        check = *gs1;
    } else {
        check = compute_dp_check_digit(head);
    }
    if (c == body) {
        digits += check;
    } else if (digits[body] != check) {
        return EncodeError::invalid_check_digit(name, check, digits[body]);
    }
    return digits;
}

// How a plain 2 of 5 code frames and draws its digits.
struct C25Layout {
    std::span<const std::uint8_t> start;
    std::span<const std::uint8_t> stop;
    C25Style style;
};

std::optional<C25Layout> c25_layout(Symbology symbology) {
    switch (symbology) {
    case Symbology::C25Industrial: return C25Layout{C25_INDUSTRIAL_START, C25_INDUSTRIAL_STOP, C25Style::BarsOnly};
    case Symbology::C25Iata: return C25Layout{C25_IATA_START, ITF_STOP, C25Style::BarsOnly};
    case Symbology::C25Matrix: return C25Layout{C25_MATRIX_START, C25_MATRIX_STOP, C25Style::BarsAndSpaces};
    case Symbology::C25Datalogic: return C25Layout{C25_DATALOGIC_START, ITF_STOP, C25Style::BarsAndSpaces};
    default: return std::nullopt;
    }
}

// Modules of the Interleaved 2 of 5 row of n digits: the start (4), 18 a digit pair and
// the stop (5), as build_itf_modules draws them.
constexpr std::uint64_t itf_row_modules(std::uint64_t digits) { return 9 * digits + 9; }

// Every digit of C25_WIDTHS takes nine modules, so a row's width follows from its length.
static_assert([] {
    for (const auto& widths : C25_WIDTHS)
        if (run_modules(widths) != 9) return false;
    return true;
}());

// Modules of the plain 2 of 5 row of `digits` digits that build_c25_modules draws: each
// digit's nine, and the one-module spaces after its bars or after the digit.
std::uint64_t c25_row_modules(std::uint64_t digits, const C25Layout& layout) {
    const bool bars_only = layout.style == C25Style::BarsOnly;
    return run_modules(layout.start) + (bars_only ? 1 : 0) + digits * (bars_only ? 9 + 5 : 9 + 1) +
           run_modules(layout.stop);
}

}  // namespace

// Every digit pair of Interleaved 2 of 5 in row order, 18 modules each: the first
// digit's widths for the bars, the second's for the spaces between them.
constexpr std::array<ModulePattern, 100> ITF_PAIRS = [] {
    std::array<ModulePattern, 100> pairs{};
    for (std::size_t first = 0; first < 10; ++first)
        for (std::size_t second = 0; second < 10; ++second) {
            std::array<std::uint8_t, 10> widths{};
            for (std::size_t e = 0; e < 5; ++e) {
                widths[2 * e] = C25_WIDTHS[first][e];
                widths[2 * e + 1] = C25_WIDTHS[second][e];
            }
            pairs[10 * first + second] = pattern_from_widths(widths);
        }
    return pairs;
}();

ModuleRow build_itf_modules(std::string_view digits) {
    if (digits.size() % 2 != 0) internal_failure("interleaved 2 of 5 needs an even number of digits");
    ModuleRow row;
    row.append(ITF_START_MODULES);
    auto digit = [&](std::size_t i) { return static_cast<std::size_t>(digits[i] - '0'); };
    for (std::size_t i = 0; i < digits.size(); i += 2) row.append(ITF_PAIRS[10 * digit(i) + digit(i + 1)]);
    row.append(ITF_STOP_MODULES);
    return row;
}

ModuleRow build_c25_modules(std::string_view digits, std::span<const std::uint8_t> start,
                            std::span<const std::uint8_t> stop, C25Style style) {
    const bool bars_only = style == C25Style::BarsOnly;
    ModuleRow row;
    row.append_widths(start);
    if (bars_only) row.append_run(1, false);
    for (char c : digits) {
        const auto& widths = C25_WIDTHS[c - '0'];
        if (bars_only) {
            for (std::uint8_t w : widths) {
                row.append_run(w, true);
                row.append_run(1, false);
            }
        } else {
            row.append_widths(widths);
            row.append_run(1, false);
        }
    }
    row.append_widths(stop);
    return row;
}

char compute_dp_check_digit(std::string_view digits) {
    unsigned sum = 0;
    for (std::size_t i = 0; i < digits.size(); ++i)
        sum += static_cast<unsigned>(digits[i] - '0') * (i % 2 == 0 ? 4u : 9u);
    return static_cast<char>('0' + (10 - sum % 10) % 10);
}

Result<Symbol> encode_itf_2of5_family(Symbology symbology, std::string_view payload, const EncodeOptions& options) {
    std::string digits = keep_ascii_digits(payload);
    if (digits.empty()) return EncodeError::empty_input();
    // Every accepted character is one ASCII byte, so up to the first refused one the
    // byte position is the character position; only that one is decoded.
    for (std::size_t pos = 0; pos < payload.size(); ++pos) {
        if (is_ascii_digit(payload[pos]) || is_2of5_separator(static_cast<unsigned char>(payload[pos]))) continue;
        const std::size_t index = pos;
        return EncodeError::invalid_character(lookup_symbology_info(symbology).name, next_utf8(payload, pos), index);
    }

    ModuleRow modules;
    switch (symbology) {
    case Symbology::Itf14:
    case Symbology::DpLeitcode:
    case Symbology::DpIdentcode: {
        Result<std::string> full = complete_checked_body(symbology, std::move(digits));
        if (!full) return std::move(full).error();
        digits = std::move(*full);
        modules = build_itf_modules(digits);
        break;
    }
    case Symbology::Itf:
        if (digits.size() % 2 != 0) digits.insert(digits.begin(), '0');
        if (auto refused = check_linear_grid_budget(symbology, itf_row_modules(digits.size()), payload.size(), options))
            return std::move(*refused);
        modules = build_itf_modules(digits);
        break;
    default: {
        const std::optional<C25Layout> layout = c25_layout(symbology);
        if (!layout) return EncodeError::unsupported_symbology(symbology_id(symbology));
        const std::uint64_t width = c25_row_modules(digits.size(), *layout);
        if (auto refused = check_linear_grid_budget(symbology, width, payload.size(), options))
            return std::move(*refused);
        modules = build_c25_modules(digits, layout->start, layout->stop, layout->style);
        break;
    }
    }
    return build_linear_symbol(symbology, std::move(modules), std::move(digits), options);
}

}  // namespace orvantis
