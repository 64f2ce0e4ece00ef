// The Code 39 / Code 93 family: Code 39, its Mod-43, Full ASCII, PZN, Code 32, HIBC and
// LOGMARS forms, all drawn by build_code39_modules, and Code 93 with its C and K checks.
#include "core/linear/code39_93.h"

#include <cstddef>
#include <optional>

#include "core/families.h"
#include "core/payloads.h"
#include "core/text.h"

namespace orvantis {

// ISO/IEC 16388 character patterns with a 2 : 1 wide-to-narrow ratio; three wide elements each.
constexpr std::array<std::array<std::uint8_t, 9>, 44> CODE39_WIDTHS = {{
    {1, 1, 1, 2, 2, 1, 2, 1, 1},  // 0
    {2, 1, 1, 2, 1, 1, 1, 1, 2},  // 1
    {1, 1, 2, 2, 1, 1, 1, 1, 2},  // 2
    {2, 1, 2, 2, 1, 1, 1, 1, 1},  // 3
    {1, 1, 1, 2, 2, 1, 1, 1, 2},  // 4
    {2, 1, 1, 2, 2, 1, 1, 1, 1},  // 5
    {1, 1, 2, 2, 2, 1, 1, 1, 1},  // 6
    {1, 1, 1, 2, 1, 1, 2, 1, 2},  // 7
    {2, 1, 1, 2, 1, 1, 2, 1, 1},  // 8
    {1, 1, 2, 2, 1, 1, 2, 1, 1},  // 9
    {2, 1, 1, 1, 1, 2, 1, 1, 2},  // A
    {1, 1, 2, 1, 1, 2, 1, 1, 2},  // B
    {2, 1, 2, 1, 1, 2, 1, 1, 1},  // C
    {1, 1, 1, 1, 2, 2, 1, 1, 2},  // D
    {2, 1, 1, 1, 2, 2, 1, 1, 1},  // E
    {1, 1, 2, 1, 2, 2, 1, 1, 1},  // F
    {1, 1, 1, 1, 1, 2, 2, 1, 2},  // G
    {2, 1, 1, 1, 1, 2, 2, 1, 1},  // H
    {1, 1, 2, 1, 1, 2, 2, 1, 1},  // I
    {1, 1, 1, 1, 2, 2, 2, 1, 1},  // J
    {2, 1, 1, 1, 1, 1, 1, 2, 2},  // K
    {1, 1, 2, 1, 1, 1, 1, 2, 2},  // L
    {2, 1, 2, 1, 1, 1, 1, 2, 1},  // M
    {1, 1, 1, 1, 2, 1, 1, 2, 2},  // N
    {2, 1, 1, 1, 2, 1, 1, 2, 1},  // O
    {1, 1, 2, 1, 2, 1, 1, 2, 1},  // P
    {1, 1, 1, 1, 1, 1, 2, 2, 2},  // Q
    {2, 1, 1, 1, 1, 1, 2, 2, 1},  // R
    {1, 1, 2, 1, 1, 1, 2, 2, 1},  // S
    {1, 1, 1, 1, 2, 1, 2, 2, 1},  // T
    {2, 2, 1, 1, 1, 1, 1, 1, 2},  // U
    {1, 2, 2, 1, 1, 1, 1, 1, 2},  // V
    {2, 2, 2, 1, 1, 1, 1, 1, 1},  // W
    {1, 2, 1, 1, 2, 1, 1, 1, 2},  // X
    {2, 2, 1, 1, 2, 1, 1, 1, 1},  // Y
    {1, 2, 2, 1, 2, 1, 1, 1, 1},  // Z
    {1, 2, 1, 1, 1, 1, 2, 1, 2},  // -
    {2, 2, 1, 1, 1, 1, 2, 1, 1},  // .
    {1, 2, 2, 1, 1, 1, 2, 1, 1},  // space
    {1, 2, 1, 2, 1, 2, 1, 1, 1},  // $
    {1, 2, 1, 2, 1, 1, 1, 2, 1},  // /
    {1, 2, 1, 1, 1, 2, 1, 2, 1},  // +
    {1, 1, 1, 2, 1, 2, 1, 2, 1},  // %
    {1, 2, 1, 1, 2, 1, 2, 1, 1},  // * start/stop
}};

// AIM USS-93 character patterns: three bars and three spaces in nine modules.
constexpr std::array<std::uint16_t, 48> CODE93_PATTERNS = {
    0b100010100, 0b101001000, 0b101000100, 0b101000010, 0b100101000,  // 0-4
    0b100100100, 0b100100010, 0b101010000, 0b100010010, 0b100001010,  // 5-9
    0b110101000, 0b110100100, 0b110100010, 0b110010100, 0b110010010,  // A-E
    0b110001010, 0b101101000, 0b101100100, 0b101100010, 0b100110100,  // F-J
    0b100011010, 0b101011000, 0b101001100, 0b101000110, 0b100101100,  // K-O
    0b100010110, 0b110110100, 0b110110010, 0b110101100, 0b110100110,  // P-T
    0b110010110, 0b110011010, 0b101101100, 0b101100110, 0b100110110,  // U-Y
    0b100111010, 0b100101110, 0b111010100, 0b111010010, 0b111001010,  // Z - . space $
    0b101101110, 0b101110110, 0b110101110,                            // / + %
    0b100100110, 0b111011010, 0b111010110, 0b100110010,               // ($) (%) (/) (+)
    0b101011110,                                                      // start/stop
};

namespace {

// Both character tables in row order, derived from the printed ones so they cannot disagree.
constexpr std::array<ModulePattern, 44> CODE39_MODULES = [] {
    std::array<ModulePattern, 44> modules{};
    for (std::size_t v = 0; v < modules.size(); ++v) modules[v] = pattern_from_widths(CODE39_WIDTHS[v]);
    return modules;
}();
constexpr std::array<ModulePattern, 48> CODE93_MODULES = [] {
    std::array<ModulePattern, 48> modules{};
    for (std::size_t v = 0; v < modules.size(); ++v) modules[v] = pattern_from_msb_first(CODE93_PATTERNS[v], 9);
    return modules;
}();

constexpr std::size_t CODE39_START_STOP = 43;
constexpr std::size_t CODE93_START_STOP = 47;

// CODE39_VALUES from the character set, so the two cannot disagree.
constexpr std::array<std::int8_t, 256> make_code39_values() {
    std::array<std::int8_t, 256> t{};
    t.fill(-1);
    for (std::size_t v = 0; v < 43; ++v) t[static_cast<unsigned char>(CODE39_CHARSET[v])] = static_cast<std::int8_t>(v);
    return t;
}

// Full ASCII pairs of ISO/IEC 16388 (Annex: Full ASCII Code 39), indexed by character code.
// A second character of 0 means the character stands for itself.
using FullAsciiTable = std::array<std::array<char, 2>, 128>;

constexpr FullAsciiTable make_full_ascii_table() {
    FullAsciiTable t{};
    auto shifted = [&](int from, int to, char shift, char first_letter) {
        for (int c = from; c <= to; ++c) t[c] = {shift, static_cast<char>(first_letter + (c - from))};
    };
    for (int c = 0; c < 128; ++c) t[c] = {static_cast<char>(c), 0};
    t[0] = {'%', 'U'};
    shifted(1, 26, '$', 'A');
    shifted(27, 31, '%', 'A');
    shifted(33, 44, '/', 'A');  // ! " # $ % & ' ( ) * + ,
    t['/'] = {'/', 'O'};
    t[':'] = {'/', 'Z'};
    shifted(59, 63, '%', 'F');  // ; < = > ?
    t['@'] = {'%', 'V'};
    shifted(91, 95, '%', 'K');  // [ \ ] ^ _
    t['`'] = {'%', 'W'};
    shifted(97, 122, '+', 'A');
    shifted(123, 126, '%', 'P');  // { | } ~
    t[127] = {'%', 'T'};
    return t;
}

constexpr FullAsciiTable FULL_ASCII = make_full_ascii_table();

// The Code 93 value of a shift character written '$', '%', '/' or '+' in the Full ASCII table.
constexpr std::uint8_t code93_shift_value(char shift) {
    switch (shift) {
    case '$': return 43;
    case '%': return 44;
    case '/': return 45;
    default: return 46;  // '+'
    }
}

// One Code 39 character in row order; `gap` adds the light module that follows every
// character but the stop.
void append_code39_char(ModuleRow& row, std::size_t value, bool gap) {
    const ModulePattern& character = CODE39_MODULES[value];
    row.append_bits(character.bits, character.count + (gap ? 1 : 0));
}

// Modules of a Code 39 row of `characters` symbol characters between start and stop (the
// check character counted): 12 a character, and one light module after each but the stop.
constexpr std::uint64_t code39_row_modules(std::uint64_t characters) { return 13 * (characters + 2) - 1; }

// The first byte of `data` outside the 43 data characters, as InvalidCharacter "Code 39".
std::optional<EncodeError> refuse_code39_data(std::string_view data) {
    for (std::size_t i = 0; i < data.size(); ++i)
        if (!is_code39_char(static_cast<unsigned char>(data[i])))
            return EncodeError::invalid_character("Code 39", static_cast<unsigned char>(data[i]), i);
    return std::nullopt;
}

// The Code 93 values of one ASCII byte, written to `out`: its own value, or a shift
// and a letter (Full ASCII). Returns how many (1 or 2).
std::size_t code93_values(unsigned char byte, std::uint8_t out[2]) {
    if (byte == '%') {
        out[0] = 42;
        return 1;
    }
    if (is_code39_no_percent_char(byte)) {
        out[0] = static_cast<std::uint8_t>(CODE39_VALUES_NO_PERCENT[byte - 32]);
        return 1;
    }
    const std::array<char, 2>& pair = FULL_ASCII[byte];
    out[0] = code93_shift_value(pair[0]);
    out[1] = static_cast<std::uint8_t>(pair[1] - 'A' + 10);
    return 2;
}

// AIM USS-93 check value, fed the values left to right: weights 1..max_weight repeating
// from the rightmost of `count` values, so the first weighs ((count - 1) mod max_weight) + 1
// and each next one a step less, max_weight again after 1.
class Code93Check {
public:
    Code93Check(std::size_t max_weight, std::size_t count)
        : max_weight_(max_weight), weight_((count - 1) % max_weight + 1) {}
    void add(std::uint8_t value) {
        sum_ += value * weight_;
        weight_ = weight_ == 1 ? max_weight_ : weight_ - 1;
    }
    std::uint8_t value() const { return static_cast<std::uint8_t>(sum_ % 47); }

private:
    std::size_t max_weight_;
    std::size_t weight_;
    std::size_t sum_ = 0;
};

// Two passes over the payload, so no list of values is kept: the first checks the bytes
// and counts the values, which fixes the check weights; the second draws each value and
// feeds both checks. C covers the data values, K the data values and C.
Result<Symbol> encode_code93(std::string_view payload, const EncodeOptions& options) {
    std::size_t count = 0;
    std::uint8_t values[2];
    for (std::size_t i = 0; i < payload.size(); ++i) {
        const auto byte = static_cast<unsigned char>(payload[i]);
        if (byte >= 0x80) {
            // Every earlier character was one byte, so the byte position is the character position.
            std::size_t pos = i;
            return EncodeError::invalid_character("Code 93", next_utf8(payload, pos), i);
        }
        count += code93_values(byte, values);
    }

    // Start, the values, C, K and stop, nine modules each, then the termination bar.
    if (auto refused =
            check_linear_grid_budget(Symbology::Code93, 9 * (std::uint64_t{count} + 4) + 1, payload.size(), options))
        return std::move(*refused);

    Code93Check c(20, count), k(15, count + 1);
    ModuleRow row;
    row.append(CODE93_MODULES[CODE93_START_STOP]);
    auto draw = [&](std::uint8_t value) {
        c.add(value);
        k.add(value);
        row.append(CODE93_MODULES[value]);
    };
    for (char ch : payload) {
        const std::size_t n = code93_values(static_cast<unsigned char>(ch), values);
        for (std::size_t v = 0; v < n; ++v) draw(values[v]);
    }
    const std::uint8_t c_value = c.value();
    row.append(CODE93_MODULES[c_value]);
    k.add(c_value);
    row.append(CODE93_MODULES[k.value()]);
    row.append(CODE93_MODULES[CODE93_START_STOP]);
    row.append_bits(1, 1);  // termination bar
    return build_linear_symbol(Symbology::Code93, std::move(row), std::string(payload), options);
}

// The Full ASCII characters are counted first, so that a row over the budget is refused
// from its width before the data is spelled out.
Result<Symbol> encode_code39_ext(std::string_view payload, const EncodeOptions& options) {
    std::uint64_t characters = 0;
    char pair[2];
    for (std::size_t i = 0; i < payload.size(); ++i) {
        const auto byte = static_cast<unsigned char>(payload[i]);
        if (byte >= 0x80) {
            std::size_t pos = i;  // as for Code 93: the byte position is the character position
            return EncodeError::invalid_character("Code 39 Extended", next_utf8(payload, pos), i);
        }
        characters += static_cast<std::uint64_t>(code39_full_ascii(byte, pair));
    }
    if (auto refused =
            check_linear_grid_budget(Symbology::Code39Ext, code39_row_modules(characters), payload.size(), options))
        return std::move(*refused);
    std::string data;
    data.reserve(static_cast<std::size_t>(characters));
    for (char c : payload)
        data.append(pair, static_cast<std::size_t>(code39_full_ascii(static_cast<unsigned char>(c), pair)));
    Code39Modules built = build_code39_modules(data, false);
    return build_linear_symbol(Symbology::Code39Ext, std::move(built.modules), std::string(payload), options);
}

// Plain, Mod-43 and LOGMARS: upper-cased data between asterisks in the text.
Result<Symbol> encode_code39_plain(Symbology symbology, std::string_view payload, bool with_check,
                                   const EncodeOptions& options) {
    const std::string data = ascii_to_upper(payload);
    if (auto refused = refuse_code39_data(data)) return std::move(*refused);
    if (auto refused = check_linear_grid_budget(symbology, code39_row_modules(data.size() + (with_check ? 1 : 0)),
                                                payload.size(), options))
        return std::move(*refused);
    Code39Modules built = build_code39_modules(data, with_check);
    return build_linear_symbol(symbology, std::move(built.modules), "*" + built.text + "*", options);
}

Result<Symbol> encode_hibc39(std::string_view payload, const EncodeOptions& options) {
    Result<std::string> hibc = build_hibc_payload(ascii_to_upper(payload));
    if (!hibc) return std::move(hibc).error();
    if (auto refused =
            check_linear_grid_budget(Symbology::Hibc39, code39_row_modules(hibc->size()), payload.size(), options))
        return std::move(*refused);
    Code39Modules built = build_code39_modules(*hibc, false);
    return build_linear_symbol(Symbology::Hibc39, std::move(built.modules), "*" + *hibc + "*", options);
}

// Pharmazentralnummer (IFA): m data digits and a Mod-11 check digit, drawn as Code 39 "-" + number.
Result<Symbol> encode_pzn(Symbology symbology, std::string_view payload, const EncodeOptions& options) {
    const bool pzn8 = symbology == Symbology::Pzn8;
    const char* name = pzn8 ? "PZN-8" : "PZN-7";
    const std::size_t m = pzn8 ? 7 : 6;
    std::string number = keep_ascii_digits(payload);
    if (number.size() != m && number.size() != m + 1)
        return EncodeError::invalid_length(name, pzn8 ? "7 or 8 digits" : "6 or 7 digits", number.size());

    const std::size_t first_weight = pzn8 ? 1 : 2;
    std::size_t sum = 0;
    for (std::size_t i = 0; i < m; ++i) sum += static_cast<std::size_t>(number[i] - '0') * (first_weight + i);
    const std::size_t r = sum % 11;
    if (r == 10)
        return EncodeError::invalid_option("PZN Mod-11 remainder is 10 (invalid pharmaceutical number per IFA spec)");
    const char check = static_cast<char>('0' + r);
    if (number.size() == m) {
        number += check;
    } else if (number.back() != check) {
        return EncodeError::invalid_check_digit(name, static_cast<char32_t>(check),
                                                static_cast<char32_t>(number.back()));
    }

    Code39Modules built = build_code39_modules("-" + number, false);
    return build_linear_symbol(symbology, std::move(built.modules), "PZN -" + number, options);
}

// Italian pharmaceutical code: 8 digits and a Luhn-style check digit, written in base 32.
Result<Symbol> encode_code32(std::string_view payload, const EncodeOptions& options) {
    std::string number = keep_ascii_digits(payload);
    if (number.size() != 8 && number.size() != 9)
        return EncodeError::invalid_length("Code 32", "8 or 9 digits", number.size());

    unsigned sum = 0;
    for (std::size_t i = 0; i < 8; ++i) {
        unsigned d = static_cast<unsigned>(number[i] - '0');
        if (i % 2 == 1) {
            d *= 2;
            if (d >= 10) d -= 9;
        }
        sum += d;
    }
    const char check = static_cast<char>('0' + sum % 10);
    if (number.size() == 8) {
        number += check;
    } else if (number[8] != check) {
        return EncodeError::invalid_check_digit("Code 32", static_cast<char32_t>(check),
                                                static_cast<char32_t>(number[8]));
    }

    // Nine digits are below 10^9 < 32^6: six base-32 digits always suffice.
    std::uint32_t value = 0;
    for (char c : number) value = value * 10 + static_cast<std::uint32_t>(c - '0');
    std::string data(6, '0');
    for (std::size_t i = 6; i-- > 0; value /= 32) data[i] = CODE32_ALPHABET[value % 32];

    Code39Modules built = build_code39_modules(data, false);
    return build_linear_symbol(Symbology::Code32, std::move(built.modules), "A" + number, options);
}

}  // namespace

const std::array<std::int8_t, 256> CODE39_VALUES = make_code39_values();

bool is_code39_char(unsigned char byte) { return CODE39_VALUES[byte] >= 0; }

int code39_full_ascii(unsigned char ch, char out[2]) {
    if (ch >= 128) internal_failure("Full ASCII mapping of a non-ASCII byte");
    const std::array<char, 2>& pair = FULL_ASCII[ch];
    out[0] = pair[0];
    out[1] = pair[1];
    return pair[1] == 0 ? 1 : 2;
}

Code39Modules build_code39_modules(std::string_view data, bool with_check) {
    Code39Modules out;
    out.text.reserve(data.size() + 1);
    out.text.append(data);
    append_code39_char(out.modules, CODE39_START_STOP, true);
    std::size_t sum = 0;
    for (char c : data) {
        const std::int8_t value = CODE39_VALUES[static_cast<unsigned char>(c)];
        if (value < 0) internal_failure("Code 39 data not checked");
        sum += static_cast<std::size_t>(value);
        append_code39_char(out.modules, static_cast<std::size_t>(value), true);
    }
    if (with_check) {
        const std::size_t check = sum % 43;
        out.text += CODE39_CHARSET[check];
        append_code39_char(out.modules, check, true);
    }
    append_code39_char(out.modules, CODE39_START_STOP, false);
    return out;
}

Result<Symbol> encode_code39_93_family(Symbology symbology, std::string_view payload, const EncodeOptions& options) {
    if (payload.empty()) return EncodeError::empty_input();
    switch (symbology) {
    case Symbology::Code39: return encode_code39_plain(symbology, payload, false, options);
    case Symbology::Code39Mod43:
    case Symbology::Logmars: return encode_code39_plain(symbology, payload, true, options);
    case Symbology::Code39Ext: return encode_code39_ext(payload, options);
    case Symbology::Code93: return encode_code93(payload, options);
    case Symbology::Pzn8:
    case Symbology::Pzn7: return encode_pzn(symbology, payload, options);
    case Symbology::Code32: return encode_code32(payload, options);
    case Symbology::Hibc39: return encode_hibc39(payload, options);
    default: return EncodeError::unsupported_symbology(symbology_id(symbology));
    }
}

}  // namespace orvantis
