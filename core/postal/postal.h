// Postal family: USPS POSTNET, PLANET and FIM, Royal Mail RM4SCC, Dutch KIX, Australia Post
// 4-State and Japan Post 4-State, with the shared tables. The two large codes behind the same
// family entry live beside it: USPS Intelligent Mail (usps_imb.h) and Royal Mail Mailmark (mailmark.h).
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace orvantis {

// USPS POSTNET digits: five bars, first bar at bit 4; 1 a tall bar, 0 a short one
// (two tall bars of five). PLANET draws the complement.
inline constexpr std::array<std::uint8_t, 10> POSTNET_PATTERNS = {
    0b11000, 0b00011, 0b00101, 0b00110, 0b01001, 0b01010, 0b01100, 0b10001, 0b10010, 0b10100,
};

// USPS Facing Identification Marks A to E: nine positions, '1' a bar.
inline constexpr std::array<std::string_view, 5> FIM_PATTERNS = {
    "110010011", "101101101", "110101011", "111010111", "101000101",
};

// Royal Mail 4-State Customer Code: four bars per character value (0-9, then A-Z).
// A character of value v sits in row v / 6 and column v % 6 of the 6 x 6 table; its
// ascenders spell the row and its descenders the column, two of four bars each.
// Dutch KIX draws its characters from the same table.
inline constexpr std::array<std::string_view, 36> RM4SCC_BARS = {
    "TTFF", "TDAF", "TDFA", "DTAF", "DTFA", "DDAA", "TADF", "TFTF", "TFDA", "DATF", "DADA", "DFTA",
    "TAFD", "TFAD", "TFFT", "DAAD", "DAFT", "DFAT", "ATDF", "ADTF", "ADDA", "FTTF", "FTDA", "FDTA",
    "ATFD", "ADAD", "ADFT", "FTAD", "FTFT", "FDAT", "AADD", "AFTD", "AFDT", "FATD", "FADT", "FFTT",
};

// RM4SCC value of each ASCII byte ('0'-'9' 0-9, 'A'-'Z' 10-35; 0 elsewhere) and the bytes that have one.
inline constexpr std::array<std::uint8_t, 128> RM4SCC_VALUES = [] {
    std::array<std::uint8_t, 128> v{};
    for (int c = '0'; c <= '9'; ++c) v[c] = static_cast<std::uint8_t>(c - '0');
    for (int c = 'A'; c <= 'Z'; ++c) v[c] = static_cast<std::uint8_t>(c - 'A' + 10);
    return v;
}();
inline constexpr std::array<bool, 128> RM4SCC_VALID = [] {
    std::array<bool, 128> v{};
    for (int c = '0'; c <= '9'; ++c) v[c] = true;
    for (int c = 'A'; c <= 'Z'; ++c) v[c] = true;
    return v;
}();

// Australia Post N encoding table: two bars per digit.
inline constexpr std::array<std::string_view, 10> AUSPOST_N_BARS = {
    "FF", "FA", "FD", "AF", "AA", "AD", "DF", "DA", "DD", "TF",
};

// Two-bit value of an Australia Post bar when three bars make one Reed-Solomon symbol:
// F 0, A 1, D 2, and 3 for T and any other byte.
inline constexpr std::array<std::uint8_t, 256> AUSPOST_BAR_VALUES = [] {
    std::array<std::uint8_t, 256> v{};
    v.fill(3);
    v['F'] = 0;
    v['A'] = 1;
    v['D'] = 2;
    return v;
}();

// Japan Post customer barcode: three bars for each value: digits 0-9, '-' (10), CC1-CC8 (11-18).
inline constexpr std::array<std::string_view, 19> JAPANPOST_BARS = {
    "FTT", "FFT", "FDA", "DFA", "FAD", "FTF", "DAF", "AFD", "ADF", "TFF",
    "TFT", "DAT", "DTA", "ADT", "TDA", "ATD", "TAD", "TTF", "FFF",
};

// Value (0-35) of the RM4SCC check character of characters that are all RM4SCC_VALID:
// the ascender rows and the descender columns are summed separately, each modulo 6.
std::uint8_t compute_rm4scc_check(std::string_view characters);

}  // namespace orvantis
