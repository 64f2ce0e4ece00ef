// GS1 element strings: the bracketed-AI parser, the predefined-length table,
// the Mod-10 check digit, the join with group separators and the "(AI)value" text.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/error.h"

namespace orvantis {

inline constexpr char GS1_GROUP_SEPARATOR = '\x1D';

struct Gs1Element {
    std::string ai;     // 2 to 4 ASCII digits, without brackets
    std::string value;  // never empty; check digit included for AIs 00, 01, 02
    bool predefined = false;
};

// "(01)09501101530003(10)ABC" or "[01]...": elements in input order.
Result<std::vector<Gs1Element>> parse_gs1(std::string_view text);
std::optional<std::size_t> lookup_gs1_predefined_length(std::string_view ai);
// GS1 Mod-10 check digit of a non-empty digit string, as '0'..'9'.
Result<char> compute_gs1_check_digit(std::string_view digits);
// AIs and values concatenated, `separator` after each variable-length element but the last.
std::string join_gs1_elements(const std::vector<Gs1Element>& elements, char separator);
// The human-readable form of one element, "(AI)value", appended to `text`.
void append_gs1_human_text(std::string& text, std::string_view ai, std::string_view value);
// The human-readable form of an element string: "(AI)value" for each element, in order.
std::string gs1_human_text(const std::vector<Gs1Element>& elements);

}  // namespace orvantis
