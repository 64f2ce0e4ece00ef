// EAN/UPC family (ISO/IEC 15420): EAN-13, EAN-8, UPC-A, UPC-E, ISBN-13 and the
// 2- and 5-digit add-ons, each drawn as a symbol of its own.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/error.h"

namespace orvantis {

// 7-module character patterns, bit 6 the leftmost module, 1 = dark.
// Number set A (odd parity, left half).
// clang-format off
inline constexpr std::array<std::uint8_t, 10> EAN_L_CODES = {
    0b0001101, 0b0011001, 0b0010011, 0b0111101, 0b0100011,
    0b0110001, 0b0101111, 0b0111011, 0b0110111, 0b0001011,
};
// clang-format on
// Number set B (even parity, left half).
// clang-format off
inline constexpr std::array<std::uint8_t, 10> EAN_G_CODES = {
    0b0100111, 0b0110011, 0b0011011, 0b0100001, 0b0011101,
    0b0111001, 0b0000101, 0b0010001, 0b0001001, 0b0010111,
};
// clang-format on
// Number set C (right half): the module complement of set A.
// clang-format off
inline constexpr std::array<std::uint8_t, 10> EAN_R_CODES = {
    0b1110010, 0b1100110, 0b1101100, 0b1000010, 0b1011100,
    0b1001110, 0b1010000, 0b1000100, 0b1001000, 0b1110100,
};
// clang-format on

// Number sets of the six left-half digits of EAN-13 by the implied leading digit;
// bit 5 is the first left-half digit, 1 = set B.
// clang-format off
inline constexpr std::array<std::uint8_t, 10> EAN13_PARITY = {
    0b000000, 0b001011, 0b001101, 0b001110, 0b010011,
    0b011001, 0b011100, 0b010101, 0b010110, 0b011010,
};
// clang-format on
// Number sets of the six UPC-E digits, number system 0, by check digit; bit 5 is
// the first digit, 1 = set B. Number system 1 takes the complement.
// clang-format off
inline constexpr std::array<std::uint8_t, 10> UPCE_PARITY = {
    0b111000, 0b110100, 0b110010, 0b110001, 0b101100,
    0b100110, 0b100011, 0b101010, 0b101001, 0b100101,
};
// clang-format on
// Number sets of the 5-digit add-on by its check value; bit 4 is the first digit, 1 = set B.
// clang-format off
inline constexpr std::array<std::uint8_t, 10> EAN5_PARITY = {
    0b11000, 0b10100, 0b10010, 0b10001, 0b01100,
    0b00110, 0b00011, 0b01010, 0b01001, 0b00101,
};
// clang-format on

// Keeps the payload's ASCII digits; with n of them appends the Mod-10 check digit,
// with n + 1 verifies the last one. `symbology` names the code in errors.
Result<std::string> append_or_verify_ean_check(const char* symbology, std::string_view payload, std::size_t n);

// The 11-digit UPC-A text (no check digit) that six UPC-E digits stand for.
std::string expand_upce_to_upca(char number_system, std::string_view digits);

}  // namespace orvantis
