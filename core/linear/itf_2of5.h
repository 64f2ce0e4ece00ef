// 2 of 5 family: Interleaved 2 of 5 (ISO/IEC 16390) with ITF-14 and the Deutsche
// Post Leitcode and Identcode, and the plain Industrial, IATA, Matrix and Data Logic forms.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

#include "core/module_row.h"
#include "core/symbol.h"

namespace orvantis {

// Element widths of each digit, 1 = narrow, 3 = wide: two wide among five.
inline constexpr std::array<std::array<std::uint8_t, 5>, 10> C25_WIDTHS = {{
    {1, 1, 3, 3, 1},
    {3, 1, 1, 1, 3},
    {1, 3, 1, 1, 3},
    {3, 3, 1, 1, 1},
    {1, 1, 3, 1, 3},
    {3, 1, 3, 1, 1},
    {1, 3, 3, 1, 1},
    {1, 1, 1, 3, 3},
    {3, 1, 1, 3, 1},
    {1, 3, 1, 3, 1},
}};

// Start and stop patterns as run widths, bar first, alternating bar and space.
inline constexpr std::array<std::uint8_t, 3> ITF_STOP = {3, 1, 1};
inline constexpr std::array<std::uint8_t, 5> C25_INDUSTRIAL_START = {3, 1, 3, 1, 1};
inline constexpr std::array<std::uint8_t, 5> C25_INDUSTRIAL_STOP = {3, 1, 1, 1, 3};
inline constexpr std::array<std::uint8_t, 3> C25_IATA_START = {1, 1, 1};
inline constexpr std::array<std::uint8_t, 6> C25_MATRIX_START = {4, 1, 1, 1, 1, 1};
inline constexpr std::array<std::uint8_t, 5> C25_MATRIX_STOP = {4, 1, 1, 1, 1};
inline constexpr std::array<std::uint8_t, 4> C25_DATALOGIC_START = {1, 1, 1, 1};

// How a plain 2 of 5 code draws a digit's five widths.
enum class C25Style : std::uint8_t {
    BarsOnly = 0,       // five bars, each followed by a one-module space (Industrial, IATA)
    BarsAndSpaces = 1,  // bar, space, bar, space, bar, then a one-module space (Matrix, Data Logic)
};

// The modules of an even number of ASCII digits: 9n + 9 of them.
ModuleRow build_itf_modules(std::string_view digits);

// The modules of a plain 2 of 5 code: start, the digits in `style`, stop.
ModuleRow build_c25_modules(std::string_view digits, std::span<const std::uint8_t> start,
                            std::span<const std::uint8_t> stop, C25Style style);

// Deutsche Post check digit: weights 4, 9, 4, 9, ... from the first digit; '0' for none.
char compute_dp_check_digit(std::string_view digits);

}  // namespace orvantis
