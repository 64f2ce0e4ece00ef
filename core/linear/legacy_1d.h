// Older linear codes: Codabar (EN 798), Code 11, MSI Plessey, UK Plessey, the Laetus
// Pharmacodes (one and two tracks), Korea Post and Flattermarken. Telepen has its own file.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace orvantis {

// Codabar characters in CODABAR_WIDTHS row order; A to D are the start and stop characters.
inline constexpr std::string_view CODABAR_CHARSET = "0123456789-$:/.+ABCD";

// EN 798 character patterns, bar first (bar, space, bar, space, bar, space, bar):
// 1 narrow, 2 wide, in CODABAR_CHARSET order.
inline constexpr std::array<std::array<std::uint8_t, 7>, 20> CODABAR_WIDTHS = {{
    {1, 1, 1, 1, 1, 2, 2},  // 0
    {1, 1, 1, 1, 2, 2, 1},  // 1
    {1, 1, 1, 2, 1, 1, 2},  // 2
    {2, 2, 1, 1, 1, 1, 1},  // 3
    {1, 1, 2, 1, 1, 2, 1},  // 4
    {2, 1, 1, 1, 1, 2, 1},  // 5
    {1, 2, 1, 1, 1, 1, 2},  // 6
    {1, 2, 1, 1, 2, 1, 1},  // 7
    {1, 2, 2, 1, 1, 1, 1},  // 8
    {2, 1, 1, 2, 1, 1, 1},  // 9
    {1, 1, 1, 2, 2, 1, 1},  // -
    {1, 1, 2, 2, 1, 1, 1},  // $
    {2, 1, 1, 1, 2, 1, 2},  // :
    {2, 1, 2, 1, 1, 1, 2},  // /
    {2, 1, 2, 1, 2, 1, 1},  // .
    {1, 1, 2, 1, 2, 1, 2},  // +
    {1, 1, 2, 2, 1, 2, 1},  // A
    {1, 2, 1, 2, 1, 1, 2},  // B
    {1, 1, 1, 2, 1, 2, 2},  // C
    {1, 1, 1, 2, 2, 2, 1},  // D
}};

// Row of CODABAR_WIDTHS for each byte; -1 for a byte that is no Codabar character.
inline constexpr std::array<std::int8_t, 256> CODABAR_INDEX = [] {
    std::array<std::int8_t, 256> index{};
    index.fill(-1);
    for (std::size_t i = 0; i < CODABAR_CHARSET.size(); ++i)
        index[static_cast<unsigned char>(CODABAR_CHARSET[i])] = static_cast<std::int8_t>(i);
    return index;
}();

// Code 11 patterns by value, bar first (bar, space, bar, space, bar): 1 narrow, 2 wide.
// Values 0 to 9 are the digits, 10 is '-', 11 the start and stop character.
inline constexpr std::array<std::array<std::uint8_t, 5>, 12> CODE11_WIDTHS = {{
    {1, 1, 1, 1, 2},  // 0
    {2, 1, 1, 1, 2},  // 1
    {1, 2, 1, 1, 2},  // 2
    {2, 2, 1, 1, 1},  // 3
    {1, 1, 2, 1, 2},  // 4
    {2, 1, 2, 1, 1},  // 5
    {1, 2, 2, 1, 1},  // 6
    {1, 1, 1, 2, 2},  // 7
    {2, 1, 1, 2, 1},  // 8
    {2, 1, 1, 1, 1},  // 9
    {1, 1, 2, 1, 1},  // -
    {1, 1, 2, 2, 1},  // start and stop
}};
inline constexpr std::uint8_t CODE11_DASH = 10;
inline constexpr std::uint8_t CODE11_START_STOP = 11;

// Code 11 value of a byte: '0'..'9' are 0 to 9, '-' is 10; -1 for any other byte.
inline constexpr std::array<std::int8_t, 256> CODE11_VALUES = [] {
    std::array<std::int8_t, 256> values{};
    values.fill(-1);
    for (int d = 0; d < 10; ++d) values['0' + d] = static_cast<std::int8_t>(d);
    values['-'] = CODE11_DASH;
    return values;
}();

// MSI bit pairs, bar first; the one bit doubles as the start.
inline constexpr std::array<std::uint8_t, 2> MSI_BIT1 = {2, 1};
inline constexpr std::array<std::uint8_t, 2> MSI_BIT0 = {1, 2};
inline constexpr std::array<std::uint8_t, 3> MSI_STOP = {1, 2, 1};

// UK Plessey bit pairs, bar first.
inline constexpr std::array<std::uint8_t, 2> PLESSEY_BIT1 = {3, 1};
inline constexpr std::array<std::uint8_t, 2> PLESSEY_BIT0 = {1, 3};

// UK Plessey value of a byte: '0'..'9' are 0 to 9, 'A'..'F' 10 to 15; -1 for any other byte.
inline constexpr std::array<std::int8_t, 256> PLESSEY_HEX_VALUES = [] {
    std::array<std::int8_t, 256> values{};
    values.fill(-1);
    for (int d = 0; d < 10; ++d) values['0' + d] = static_cast<std::int8_t>(d);
    for (int d = 0; d < 6; ++d) values['A' + d] = static_cast<std::int8_t>(10 + d);
    return values;
}();

// Korea Post digit patterns, bar first; a 0 is an element of no width. The patterns of
// 5, 8 and 9 have eight widths and end in a pair of zeros, which draws nothing.
inline constexpr std::array<std::array<std::uint8_t, 10>, 10> KOREA_POST_PATTERNS = {{
    {1, 3, 1, 3, 1, 5, 0, 6, 1, 3},  // 0
    {0, 7, 1, 3, 1, 3, 1, 3, 1, 3},  // 1
    {0, 4, 1, 7, 1, 3, 1, 3, 1, 3},  // 2
    {1, 5, 0, 6, 1, 3, 1, 3, 1, 3},  // 3
    {0, 4, 1, 3, 1, 7, 1, 3, 1, 3},  // 4
    {1, 7, 1, 7, 1, 3, 1, 3, 0, 0},  // 5
    {1, 3, 1, 5, 0, 6, 1, 3, 1, 3},  // 6
    {0, 4, 1, 3, 1, 3, 1, 7, 1, 3},  // 7
    {1, 7, 1, 3, 1, 7, 1, 3, 0, 0},  // 8
    {1, 3, 1, 7, 1, 7, 1, 3, 0, 0},  // 9
}};

// MSI Mod-10 (Luhn) check digit of ASCII digits: the last digit and every second one
// before it are doubled.
char compute_msi_check_digit(std::string_view digits);

// Code 11 check value over values 0..10 with weights 1..max_weight repeating from the right.
std::uint8_t compute_code11_check(std::span<const std::uint8_t> values, std::size_t max_weight);

// The Pharmacode number: an optional '+', then ASCII digits only, below 2^32.
std::optional<std::uint32_t> read_pharmacode_number(std::string_view text);

}  // namespace orvantis
