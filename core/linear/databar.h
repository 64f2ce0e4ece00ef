// GS1 DataBar family (ISO/IEC 24724): Omnidirectional, Truncated, Stacked, Stacked
// Omnidirectional and Limited, each carrying one GTIN, the data of AI (01).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/error.h"

namespace orvantis {

// One character group of the Omnidirectional outside or inside set. The widest even
// element is 9 - widest_odd.
struct DatabarGroup {
    std::uint32_t start;         // first character value of the group
    std::uint32_t combinations;  // outside set: even-element combinations; inside set: odd ones
    std::uint8_t odd_modules;    // modules of the four odd elements together
    std::uint8_t widest_odd;
};

// One character group of GS1 DataBar Limited.
struct DatabarLimitedGroup {
    std::uint32_t start;
    std::uint32_t combinations;  // even-element combinations
    std::uint8_t odd_modules;    // modules of the seven odd elements together (of 26)
    std::uint8_t widest_odd;
    std::uint8_t widest_even;
};

// Outside set: 16-module characters 1 and 3, values 0 to 2840.
inline constexpr std::array<DatabarGroup, 5> DATABAR_OUTSIDE_GROUPS = {{
    {0, 1, 12, 8},
    {161, 10, 10, 6},
    {961, 34, 8, 4},
    {2015, 70, 6, 3},
    {2715, 126, 4, 1},
}};

// Inside set: 15-module characters 2 and 4, values 0 to 1596.
inline constexpr std::array<DatabarGroup, 4> DATABAR_INSIDE_GROUPS = {{
    {0, 4, 5, 2},
    {336, 20, 7, 4},
    {1036, 48, 9, 6},
    {1516, 81, 11, 8},
}};

// Limited: 26-module characters, values below 2013571.
inline constexpr std::array<DatabarLimitedGroup, 7> DATABAR_LIMITED_GROUPS = {{
    {0, 28, 17, 6, 3},
    {183064, 728, 13, 5, 4},
    {820064, 6454, 9, 3, 6},
    {1000776, 203, 15, 5, 4},
    {1491021, 2408, 11, 4, 5},
    {1979845, 1, 19, 8, 1},
    {1996939, 16632, 7, 1, 8},
}};

// The nine Omnidirectional finder patterns, five element widths (15 modules) each.
inline constexpr std::array<std::array<std::uint8_t, 5>, 9> DATABAR_FINDERS = {{
    {3, 8, 2, 1, 1},
    {3, 5, 5, 1, 1},
    {3, 3, 7, 1, 1},
    {3, 1, 9, 1, 1},
    {2, 7, 4, 1, 1},
    {2, 5, 6, 1, 1},
    {2, 3, 8, 1, 1},
    {1, 5, 7, 1, 1},
    {1, 3, 9, 1, 1},
}};

// The 89 Limited check characters, indexed by the checksum: 14 widths (18 modules),
// odd and even elements 9 modules each, none wider than 3, ending in 1, 1.
extern const std::array<std::array<std::uint8_t, 14>, 89> DATABAR_LIMITED_CHECK;

// Widths of one list from compute_databar_widths; only the first `elements` are used.
using DatabarWidths = std::array<std::uint8_t, 7>;

struct DatabarGtin {
    std::uint64_t value = 0;     // the first 13 digits, below 10^13
    std::string human_readable;  // "(01)" and the 14 digits
};

// The GTIN of a payload: 13 digits (check digit added) or 14 (check digit verified),
// after "[01]" and "(01)" prefixes and every non-digit are dropped. `symbology_name`
// is the static text carried by the errors.
Result<DatabarGtin> parse_databar_gtin(std::string_view payload, const char* symbology_name);

// ISO/IEC 24724 getRSSwidths: the widths of combination number `value` among the lists
// of `elements` widths (1 to 7) adding up to `modules`, each from 1 to `widest`. With
// `no_narrow` clear, lists without a width-1 element are left out of the numbering.
DatabarWidths compute_databar_widths(std::int32_t value, int modules, int elements, int widest, bool no_narrow);

// The 8 interleaved widths (odd 1, even 1, ...) of an outside (16-module) or inside
// (15-module) Omnidirectional character.
std::array<std::uint8_t, 8> compute_databar_char_widths(std::int32_t value, bool outside);

// The 14 interleaved widths of a Limited character.
std::array<std::uint8_t, 14> compute_databar_limited_char_widths(std::int32_t value);

}  // namespace orvantis
