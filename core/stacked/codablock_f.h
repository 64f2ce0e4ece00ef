// Codablock F (AIM ISS Codablock F): Code 128 rows of equal width stacked between full
// dark separator lines. Each row carries its own start, code set selector, row indicator,
// data columns and Mod-103 check; the last row ends with the two check values K1 and K2.
#pragma once

#include <cstdint>
#include <vector>

namespace orvantis {

// The code sets, with the bit each one has in a row plan.
enum class CodablockSet : std::uint8_t { A = 1, B = 2, C = 4 };

// Entry of the expanded byte list that stands for FNC4: a payload byte of 128 or more
// becomes this marker followed by the byte minus 128, so every other entry is below 128.
inline constexpr std::uint8_t CODABLOCK_FNC4 = 131;

// Appends the Code 128 value of one expanded entry (below 128, or the FNC4 marker) in
// code set A or B. An entry the set cannot carry is an internal failure.
void append_codablock_char(std::vector<std::uint8_t>& row, CodablockSet set, std::uint8_t entry);

// Appends the value of a number from 0 to 85 (row indicator, K1, K2) in the given set.
void append_codablock_number(std::vector<std::uint8_t>& row, unsigned number, CodablockSet set);

}  // namespace orvantis
