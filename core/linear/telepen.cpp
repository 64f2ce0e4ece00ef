// Telepen: data values, the modulo-127 check character, and each character's 16 modules.
#include "core/linear/telepen.h"

#include <array>

namespace orvantis {
namespace {

// The 16 modules of a Telepen character, bit i = module i from the left (1 dark).
//
// A character is sent as bits 0..6 of its value, least significant first, and an even
// parity bit. The bit stream is drawn as pairs, bar first: a 1 as narrow-narrow; 00 as
// wide-narrow; 010 as wide-wide; a 0 followed by 1 1 opens with narrow-wide, goes on with
// narrow-narrow for each 1 still followed by a 1, and closes with narrow-wide at the 1
// before the next 0. Every character holds an even number of zeros, so these groups never
// cross into the next character and each character fills exactly 16 modules: drawing
// the characters one by one is the same as walking the whole stream.
constexpr std::uint16_t telepen_pattern(std::uint8_t value) {
    std::array<std::uint8_t, 8> bits{};
    unsigned ones = 0;
    for (int i = 0; i < 7; ++i) {
        bits[i] = (value >> i) & 1u;
        ones += bits[i];
    }
    bits[7] = ones & 1u;

    std::uint16_t pattern = 0;
    int x = 0;
    auto pair = [&](int bar, int space) {
        for (int k = 0; k < bar; ++k) pattern = static_cast<std::uint16_t>(pattern | (1u << (x + k)));
        x += bar + space;
    };
    auto bit = [&](int i) { return i < 8 ? bits[i] : 2; };  // 2: past the end
    int i = 0;
    while (i < 8) {
        if (bit(i) == 1) {
            pair(1, 1);
            i += 1;
        } else if (bit(i + 1) == 0) {
            pair(3, 1);
            i += 2;
        } else if (bit(i + 1) == 1 && bit(i + 2) == 0) {
            pair(3, 3);
            i += 3;
        } else {
            pair(1, 3);
            i += 2;
            while (bit(i) == 1 && bit(i + 1) == 1) {
                pair(1, 1);
                i += 1;
            }
            if (bit(i) != 1 || bit(i + 1) != 0) throw "Telepen run left open";
            pair(1, 3);
            i += 2;
        }
    }
    if (x != 16) throw "Telepen character is not 16 modules";
    return pattern;
}

constexpr std::array<std::uint16_t, 128> TELEPEN_PATTERNS = [] {
    std::array<std::uint16_t, 128> patterns{};
    for (unsigned v = 0; v < 128; ++v) patterns[v] = telepen_pattern(static_cast<std::uint8_t>(v));
    return patterns;
}();

// The start and stop as drawn: 1 1 1 1 1 1 1 1 1 1 3 3 and 3 3 1 1 1 1 1 1 1 1 1 1.
static_assert(TELEPEN_PATTERNS[TELEPEN_START] == 0b0001110101010101);
static_assert(TELEPEN_PATTERNS[TELEPEN_STOP] == 0b0101010101000111);

void append_character(ModuleRow& row, std::uint8_t value) {
    if (value >= TELEPEN_PATTERNS.size()) internal_failure("Telepen data not checked");
    row.append_bits(TELEPEN_PATTERNS[value], 16);
}

}  // namespace

std::optional<EncodeError> refuse_telepen_data(std::string_view payload, bool numeric) {
    if (numeric) {
        bool digits_only = payload.size() % 2 == 0;
        for (std::size_t i = 0; digits_only && i < payload.size(); ++i)
            digits_only = payload[i] >= '0' && payload[i] <= '9';
        if (!digits_only)
            return EncodeError::invalid_length("Telepen Numeric", "even number of digits", payload.size());
    } else {
        for (std::size_t i = 0; i < payload.size(); ++i)
            if (static_cast<unsigned char>(payload[i]) >= 128)
                return EncodeError::invalid_character("Telepen", static_cast<unsigned char>(payload[i]), i);
    }
    return std::nullopt;
}

TelepenModules build_telepen_modules(std::string_view payload, bool numeric) {
    const std::size_t data_count = numeric ? payload.size() / 2 : payload.size();
    TelepenModules out;
    append_character(out.modules, TELEPEN_START);
    unsigned sum = 0;  // kept below 127 so no payload length can overflow it
    for (std::size_t i = 0; i < data_count; ++i) {
        // Numeric: the pair d1 d2 is the value 10 d1 + d2 + 27, so 00 is 27 and 99 is 126.
        const std::uint8_t value =
            numeric ? static_cast<std::uint8_t>(10 * (payload[2 * i] - '0') + (payload[2 * i + 1] - '0') + 27)
                    : static_cast<std::uint8_t>(payload[i]);
        sum = (sum + value) % 127;
        append_character(out.modules, value);
    }
    append_character(out.modules, static_cast<std::uint8_t>((127 - sum) % 127));
    // The stop ends in a narrow space (its module 15 is light, see above); the quiet zone takes its place.
    out.modules.append_bits(TELEPEN_PATTERNS[TELEPEN_STOP], 15);
    out.text = payload;
    return out;
}

}  // namespace orvantis
