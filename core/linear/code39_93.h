// Code 39 (ISO/IEC 16388) and Code 93 (AIM USS-93): the tables and the Code 39 module
// builder that every Code 39 variant (Mod-43, Full ASCII, PZN, Code 32, HIBC, LOGMARS) draws with.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/error.h"
#include "core/module_row.h"
#include "core/symbol.h"

namespace orvantis {

// The 43 data characters in value order, then '*' (43), the start/stop character.
inline constexpr std::string_view CODE39_CHARSET = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ-. $/+%*";

// Code 39 value of every byte; -1 for a byte outside the 43 data characters, so that one
// look-up both checks a byte and gives its value.
extern const std::array<std::int8_t, 256> CODE39_VALUES;

// Nine element widths per character, bar first, in CODE39_CHARSET order: 1 narrow, 2 wide.
extern const std::array<std::array<std::uint8_t, 9>, 44> CODE39_WIDTHS;

// Nine-module patterns of the Code 93 values 0..46 (43..46 are the shifts ($) (%) (/) (+)),
// then the start/stop pattern at 47. Bit 8 is the leftmost module, 1 dark.
extern const std::array<std::uint16_t, 48> CODE93_PATTERNS;

// Base-32 digits of the Italian pharmaceutical code (no vowels).
inline constexpr std::string_view CODE32_ALPHABET = "0123456789BCDFGHJKLMNPQRSTUVWXYZ";

// True for the 43 Code 39 data characters (never '*').
bool is_code39_char(unsigned char byte);

struct Code39Modules {
    ModuleRow modules;
    std::string text;  // the data, plus the check character when asked for
};

// Start, data (and the Mod-43 check character when `with_check`), stop; one light module
// between characters. The data holds data characters only: the caller has checked it.
Code39Modules build_code39_modules(std::string_view data, bool with_check);

// The Code 39 Full ASCII form of an ASCII character: itself, or a shift ('$', '%', '/', '+')
// followed by a letter. Returns the number of characters written to `out` (1 or 2).
int code39_full_ascii(unsigned char ch, char out[2]);

}  // namespace orvantis
