// USPS Intelligent Mail barcode, following USPS-B-3200 step by step: binary data,
// 11-bit frame check sequence, ten codewords, ten 13-bit characters, bar mapping.
#include "core/postal/usps_imb.h"

#include <array>
#include <bit>
#include <span>
#include <string>

#include "core/math/uint128.h"
#include "core/text.h"

namespace orvantis {
namespace {

// Which character bit drives each bar's descender and ascender (USPS-B-3200, bar-to-character
// table): characters A-J as 0-9, bits by weight. Every one of the 130 bits is used once.
struct ImbBar {
    std::uint8_t descender_char, descender_bit, ascender_char, ascender_bit;
};
constexpr std::array<ImbBar, 65> IMB_BAR_TABLE = {{
    {7, 2, 4, 3},  {1, 10, 0, 0}, {9, 12, 2, 8}, {5, 5, 6, 11}, {8, 9, 3, 1},  {0, 1, 5, 12},  {2, 5, 1, 8},
    {4, 4, 9, 11}, {6, 3, 8, 10}, {3, 9, 7, 6},  {5, 11, 1, 4}, {8, 5, 2, 12}, {9, 10, 0, 2},  {7, 1, 6, 7},
    {3, 6, 4, 9},  {0, 3, 8, 6},  {6, 4, 2, 7},  {1, 1, 9, 9},  {7, 10, 5, 2}, {4, 0, 3, 8},   {6, 2, 0, 4},
    {8, 11, 1, 0}, {9, 8, 3, 12}, {2, 6, 7, 7},  {5, 1, 4, 10}, {1, 12, 6, 9}, {7, 3, 8, 0},   {5, 8, 9, 7},
    {4, 6, 2, 10}, {3, 4, 0, 5},  {8, 4, 5, 7},  {7, 11, 1, 9}, {6, 0, 9, 6},  {0, 6, 4, 8},   {2, 1, 3, 2},
    {5, 9, 8, 12}, {4, 11, 6, 1}, {9, 5, 7, 4},  {3, 3, 1, 2},  {0, 7, 2, 0},  {1, 3, 4, 1},   {6, 10, 3, 5},
    {8, 7, 9, 4},  {2, 11, 5, 6}, {0, 8, 7, 12}, {4, 2, 8, 1},  {5, 10, 3, 0}, {9, 3, 0, 9},   {6, 5, 2, 4},
    {7, 8, 1, 7},  {5, 0, 4, 5},  {2, 3, 0, 10}, {6, 12, 9, 2}, {3, 11, 1, 6}, {8, 8, 7, 9},   {5, 4, 0, 11},
    {1, 5, 2, 2},  {9, 1, 4, 12}, {8, 3, 6, 6},  {7, 0, 3, 7},  {4, 7, 7, 5},  {0, 12, 1, 11}, {2, 9, 9, 0},
    {6, 8, 5, 3},  {3, 10, 8, 2},
}};

constexpr std::size_t kTableLength5 = 1287;
constexpr std::size_t kTableLength2 = 78;

// Pairs of a value and its bit reversal from the front, palindromes from the back.
// A table shorter than its values keeps what fits rather than writing past its end.
constexpr void fill_imb_nof13_table(unsigned n, std::span<std::uint16_t> table) {
    const std::size_t length = table.size();
    if (length == 0) return;
    std::size_t low = 0, high = length - 1;
    for (unsigned count = 0; count < 8192; ++count) {
        if (static_cast<unsigned>(std::popcount(count)) != n) continue;
        unsigned reversed = 0;
        for (unsigned b = 0; b < 13; ++b) reversed |= ((count >> b) & 1u) << (12 - b);
        if (reversed < count) continue;
        if (reversed == count) {
            if (high < length) table[high] = static_cast<std::uint16_t>(count);
            if (high > 0) --high;
        } else {
            if (low < length) table[low] = static_cast<std::uint16_t>(count);
            if (low + 1 < length) table[low + 1] = static_cast<std::uint16_t>(reversed);
            low += 2;
        }
    }
}

// The two character tables are fixed by the standard: computed once, at compile time.
template <unsigned N, std::size_t Length>
constexpr std::array<std::uint16_t, Length> make_imb_nof13_table() {
    std::array<std::uint16_t, Length> table{};
    fill_imb_nof13_table(N, table);
    return table;
}
constexpr auto IMB_5OF13 = make_imb_nof13_table<5, kTableLength5>();
constexpr auto IMB_2OF13 = make_imb_nof13_table<2, kTableLength2>();

std::uint64_t parse_decimal(std::string_view digits) {
    std::uint64_t v = 0;
    for (char c : digits) v = v * 10 + static_cast<std::uint64_t>(c - '0');
    return v;
}

// The routing code's value: the three lengths occupy consecutive ranges above 0 (no routing code).
std::uint64_t routing_value(std::string_view routing) {
    const std::uint64_t v = parse_decimal(routing);
    switch (routing.size()) {
    case 0: return 0;
    case 5: return v + 1;
    case 9: return v + 100001;
    case 11: return v + 1000100001;
    default: internal_failure("USPS IMb routing code length");
    }
}

// The 11-bit CRC of USPS-B-3200 over the 102 data bits, most significant first.
std::uint16_t imb_frame_check_sequence(Uint128 value) {
    constexpr std::uint16_t kGenerator = 0xF35;
    std::uint16_t fcs = 0x7FF;
    for (int bit = 101; bit >= 0; --bit) {
        const unsigned data = value.bit(static_cast<unsigned>(bit));
        const unsigned top = (fcs >> 10) & 1u;
        fcs = static_cast<std::uint16_t>((fcs << 1) & 0x7FF);
        if (top != data) fcs = static_cast<std::uint16_t>((fcs ^ kGenerator) & 0x7FF);
    }
    return fcs;
}

}  // namespace

std::vector<std::uint16_t> build_imb_nof13_table(unsigned n, std::size_t length) {
    std::vector<std::uint16_t> table(length, 0);
    fill_imb_nof13_table(n, table);
    return table;
}

Result<Symbol> encode_usps_imb(std::string_view payload, const EncodeOptions& options) {
    std::string digits = keep_ascii_digits(payload);
    const std::size_t m = digits.size();
    if (m != 20 && m != 25 && m != 29 && m != 31)
        return EncodeError::invalid_length("USPS IMb", "20, 25, 29, or 31 digits", m);
    const std::string_view tracking = std::string_view(digits).substr(0, 20);
    const std::string_view routing = std::string_view(digits).substr(20);

    // Binary data: the routing value, then the tracking digits; the second tracking digit
    // (the barcode identifier's low digit) only ranges 0-4.
    Uint128 value = routing_value(routing);
    value = value.mul_add(10, static_cast<unsigned>(tracking[0] - '0'));
    value = value.mul_add(5, static_cast<unsigned>(tracking[1] - '0' > 4 ? 4 : tracking[1] - '0'));
    for (std::size_t i = 2; i < tracking.size(); ++i)
        value = value.mul_add(10, static_cast<unsigned>(tracking[i] - '0'));

    const std::uint16_t fcs = imb_frame_check_sequence(value);

    // Codewords: J in base 636, I to B in base 1365, A what remains (below 659).
    std::array<std::uint32_t, 10> codewords{};
    codewords[9] = value.divide(636);
    for (int i = 8; i >= 1; --i) {
        codewords[static_cast<std::size_t>(i)] = value.divide(1365);
    }
    if (value.saturated_u64() >= 659) internal_failure("USPS IMb codeword A out of range");
    codewords[0] = static_cast<std::uint32_t>(value.saturated_u64());
    codewords[9] *= 2;
    if ((fcs >> 10) & 1u) codewords[0] += 659;

    // Characters: 5-of-13 for codewords below 1287, 2-of-13 above; FCS bits 0-9 invert A-J.
    std::array<std::uint16_t, 10> characters{};
    for (std::size_t i = 0; i < 10; ++i) {
        const std::uint32_t cw = codewords[i];
        std::uint16_t ch = cw < kTableLength5 ? IMB_5OF13[cw] : IMB_2OF13[cw - kTableLength5];
        if ((fcs >> i) & 1u) ch ^= 0x1FFF;
        characters[i] = ch;
    }

    std::string bars(IMB_BAR_TABLE.size(), 'T');
    for (std::size_t b = 0; b < IMB_BAR_TABLE.size(); ++b) {
        const ImbBar& bar = IMB_BAR_TABLE[b];
        const bool descender = (characters[bar.descender_char] >> bar.descender_bit) & 1u;
        const bool ascender = (characters[bar.ascender_char] >> bar.ascender_bit) & 1u;
        bars[b] = descender ? (ascender ? 'F' : 'D') : (ascender ? 'A' : 'T');
    }
    return build_four_state_symbol(Symbology::UspsImb, std::move(bars), std::move(digits), options);
}

}  // namespace orvantis
