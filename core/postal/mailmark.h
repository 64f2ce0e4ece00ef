// Royal Mail Mailmark 4-State barcode: the fixed-field Mailmark string packed into
// base-30 and base-32 symbols with Reed-Solomon check symbols over GF(32);
// barcode C (22 characters, 66 bars) or barcode L (26 characters, 78 bars).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "core/error.h"
#include "core/symbol.h"

namespace orvantis {

// Alphabets of the destination postcode; a character's value is its position.
inline constexpr std::string_view MAILMARK_LETTERS = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
inline constexpr std::string_view MAILMARK_LIMITED_LETTERS = "ABDEFGHJLNPQRSTUWXYZ";
inline constexpr std::string_view MAILMARK_DIGITS = "0123456789";

// The six destination templates: A letter, L limited letter, N digit, S space.
inline constexpr std::array<std::string_view, 6> MAILMARK_POSTCODE_FORMATS = {
    "ANANLLNLS", "AANNLLNLS", "AANNNLLNL", "AANANLLNL", "ANNLLNLSS", "ANNNLLNLS",
};
// Where each template's range of destination values starts (0 is "XY11" and five spaces).
inline constexpr std::array<std::uint64_t, 6> MAILMARK_FORMAT_BASES = {
    1, 5408000001, 10816000001, 64896000001, 205504000001, 205712000001,
};

// Six-bit codes of the base-30 data symbols: the values with two or four one bits.
// clang-format off
inline constexpr std::array<std::uint8_t, 30> MAILMARK_DATA_SYMBOLS = {
    3, 5, 6, 9, 10, 12, 15, 17, 18, 20, 23, 24, 27, 29, 30,
    33, 34, 36, 39, 40, 43, 45, 46, 48, 51, 53, 54, 57, 58, 60,
};
// clang-format on
// Six-bit codes of the base-32 data symbols and the check symbols: one, three or five one bits.
inline constexpr std::array<std::uint8_t, 32> MAILMARK_CHECK_SYMBOLS = {
    1,  2,  4,  7,  8,  11, 13, 14, 16, 19, 21, 22, 25, 26, 28, 31,
    32, 35, 37, 38, 41, 42, 44, 47, 49, 50, 52, 55, 56, 59, 61, 62,
};

// Place in the bar sequence of symbol 0, 1, 2, ... of barcode C and barcode L.
inline constexpr std::array<std::uint8_t, 22> MAILMARK_C_ORDER = {
    3, 5, 7, 11, 13, 14, 16, 17, 19, 0, 1, 2, 4, 6, 8, 9, 10, 12, 15, 18, 20, 21,
};
inline constexpr std::array<std::uint8_t, 26> MAILMARK_L_ORDER = {
    2, 5, 7, 8, 13, 14, 15, 16, 21, 22, 23, 0, 1, 3, 4, 6, 9, 10, 11, 12, 17, 18, 19, 20, 24, 25,
};

// Value of the destination field's character at `pos` in its alphabet, or nothing.
std::optional<std::uint32_t> find_mailmark_letter(std::string_view destination, std::size_t pos);
std::optional<std::uint32_t> find_mailmark_limited_letter(std::string_view destination, std::size_t pos);
std::optional<std::uint32_t> find_mailmark_digit(std::string_view destination, std::size_t pos);

// The InvalidOption errors of a failed destination search.
EncodeError make_mailmark_letter_error();
EncodeError make_mailmark_limited_letter_error();
EncodeError make_mailmark_digit_error();

Result<Symbol> encode_mailmark(std::string_view payload, const EncodeOptions& options);

}  // namespace orvantis
