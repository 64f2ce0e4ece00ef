// Small text routines shared by the catalogue, the payload functions and the encoders.
// Texts are UTF-8 held in std::string / std::string_view.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace orvantis {

// True when the bytes are well-formed UTF-8 (no overlongs, no surrogates, at most U+10FFFF).
bool is_valid_utf8(std::string_view bytes);

// Decodes the character starting at byte `pos` of valid UTF-8 and advances `pos` past it.
char32_t next_utf8(std::string_view text, std::size_t& pos);

// Unicode White_Space property.
bool is_unicode_white_space(char32_t ch);

// Removes the Unicode White_Space characters at both ends; nothing inside.
std::string_view trim_white_space(std::string_view text);

// Maps A-Z to a-z (resp. a-z to A-Z); every other byte stays.
std::string ascii_upper_to_lower(std::string_view text);
std::string ascii_to_upper(std::string_view text);

inline bool is_ascii_digit(char c) { return c >= '0' && c <= '9'; }
inline bool is_ascii_upper(char c) { return c >= 'A' && c <= 'Z'; }

// Keeps the ASCII digits and drops every other byte.
std::string keep_ascii_digits(std::string_view text);

}  // namespace orvantis

namespace orvantis {

// Appends a 32-bit float in fixed notation with `decimals` digits: the nearest such
// decimal to the float's exact value, ties to even, '-' when negative, never an exponent.
void append_fixed(std::string& out, float value, int decimals);

}  // namespace orvantis
