// Royal Mail Mailmark 4-State: field checks, destination templates, packing into one
// number, base-30/base-32 symbols, Reed-Solomon over GF(32), symbol order and bar drawing.
#include "core/postal/mailmark.h"

#include <string>
#include <vector>

#include "core/math/reed_solomon.h"
#include "core/math/uint128.h"
#include "core/text.h"

namespace orvantis {
namespace {

// Barcode C carries 22 characters, barcode L 26; the rest of each layout follows.
struct MailmarkLayout {
    std::size_t characters;
    std::size_t supply_chain_digits;
    std::uint64_t supply_chain_range;
    std::size_t base30_symbols;
    std::size_t base32_symbols;
    std::size_t check_symbols;
    const std::uint8_t* order;
};

constexpr MailmarkLayout MAILMARK_C = {22, 2, 100, 9, 7, 6, MAILMARK_C_ORDER.data()};
constexpr MailmarkLayout MAILMARK_L = {26, 6, 1000000, 11, 8, 7, MAILMARK_L_ORDER.data()};

// The check symbols of both barcodes over GF32_25 with first root 1, built by the compiler.
constexpr RsBlockEncoders<MAILMARK_C.check_symbols, MAILMARK_L.check_symbols> MAILMARK_BLOCK_ENCODERS(GF32_25, 1);

std::optional<std::uint32_t> find_in(std::string_view alphabet, std::string_view field, std::size_t pos) {
    if (pos >= field.size()) return std::nullopt;
    const std::size_t at = alphabet.find(field[pos]);
    if (at == std::string_view::npos) return std::nullopt;
    return static_cast<std::uint32_t>(at);
}

bool all_digits(std::string_view s) {
    for (char c : s)
        if (!is_ascii_digit(c)) return false;
    return true;
}

std::uint64_t parse_decimal(std::string_view digits) {
    std::uint64_t v = 0;
    for (char c : digits) v = v * 10 + static_cast<std::uint64_t>(c - '0');
    return v;
}

// Which of the six templates a destination field (not "XY11" and spaces) is written in.
std::size_t select_postcode_format(std::string_view f) {
    if (f[7] == ' ') return 4;
    if (f[8] != ' ') return is_ascii_digit(f[3]) ? 2 : 3;
    if (!is_ascii_digit(f[1])) return 1;
    return is_ascii_digit(f[2]) ? 5 : 0;
}

// The destination value: 0 for "XY11" and five spaces, else the template's base plus the
// field read as a mixed-radix number in its template.
Result<std::uint64_t> mailmark_destination_value(std::string_view f) {
    if (f == "XY11     ") return std::uint64_t{0};
    const std::size_t format = select_postcode_format(f);
    const std::string_view pattern = MAILMARK_POSTCODE_FORMATS[format];
    std::uint64_t value = 0;
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        std::optional<std::uint32_t> v;
        switch (pattern[i]) {
        case 'A':
            if (!(v = find_mailmark_letter(f, i))) return make_mailmark_letter_error();
            value = value * MAILMARK_LETTERS.size() + *v;
            break;
        case 'L':
            if (!(v = find_mailmark_limited_letter(f, i))) return make_mailmark_limited_letter_error();
            value = value * MAILMARK_LIMITED_LETTERS.size() + *v;
            break;
        case 'N':
            if (!(v = find_mailmark_digit(f, i))) return make_mailmark_digit_error();
            value = value * MAILMARK_DIGITS.size() + *v;
            break;
        default:
            if (f[i] != ' ') return EncodeError::invalid_option("Invalid Mailmark postcode space");
            break;
        }
    }
    return value + MAILMARK_FORMAT_BASES[format];
}

// The class character: 0-9, then A-E for 10-14.
std::optional<unsigned> mailmark_class_value(char c) {
    if (is_ascii_digit(c)) return static_cast<unsigned>(c - '0');
    if (c >= 'A' && c <= 'E') return static_cast<unsigned>(c - 'A' + 10);
    return std::nullopt;
}

}  // namespace

std::optional<std::uint32_t> find_mailmark_letter(std::string_view destination, std::size_t pos) {
    return find_in(MAILMARK_LETTERS, destination, pos);
}
std::optional<std::uint32_t> find_mailmark_limited_letter(std::string_view destination, std::size_t pos) {
    return find_in(MAILMARK_LIMITED_LETTERS, destination, pos);
}
std::optional<std::uint32_t> find_mailmark_digit(std::string_view destination, std::size_t pos) {
    return find_in(MAILMARK_DIGITS, destination, pos);
}

EncodeError make_mailmark_letter_error() { return EncodeError::invalid_option("Invalid Mailmark postcode letter"); }
EncodeError make_mailmark_limited_letter_error() {
    return EncodeError::invalid_option("Invalid Mailmark postcode limited letter");
}
EncodeError make_mailmark_digit_error() { return EncodeError::invalid_option("Invalid Mailmark postcode digit"); }

Result<Symbol> encode_mailmark(std::string_view payload, const EncodeOptions& options) {
    const std::size_t n = payload.size();
    if (n < 14 || n > 26) return EncodeError::invalid_length("Royal Mail Mailmark 4-State", "14..=26 characters", n);
    const MailmarkLayout& layout = n <= MAILMARK_C.characters ? MAILMARK_C : MAILMARK_L;
    std::string text = ascii_to_upper(payload);
    text.resize(layout.characters, ' ');

    for (char c : text)
        if (c != ' ' && !is_ascii_digit(c) && !is_ascii_upper(c))
            return EncodeError::invalid_option("Mailmark 4-State allows A-Z, 0-9, space only");

    // Fields: format, version ID, class, supply chain ID, item ID, destination + DPS.
    const std::string_view s = text;
    if (s[0] < '0' || s[0] > '4') return EncodeError::invalid_option("Mailmark format must be 0..=4");
    if (s[1] < '1' || s[1] > '4') return EncodeError::invalid_option("Mailmark version ID must be 1..=4");
    const std::optional<unsigned> mail_class = mailmark_class_value(s[2]);
    if (!mail_class) return EncodeError::invalid_option("Mailmark class must be 0..=9 or A..=E");
    const std::string_view supply_chain = s.substr(3, layout.supply_chain_digits);
    if (!all_digits(supply_chain)) return EncodeError::invalid_option("Mailmark Supply Chain ID must be digits");
    const std::string_view item = s.substr(3 + layout.supply_chain_digits, 8);
    if (!all_digits(item)) return EncodeError::invalid_option("Mailmark Item ID must be digits");
    Result<std::uint64_t> destination = mailmark_destination_value(s.substr(layout.characters - 9));
    if (!destination) return std::move(destination).error();

    Uint128 value = *destination;
    value = value.mul_add(100000000u, static_cast<std::uint32_t>(parse_decimal(item)));
    value = value.mul_add(static_cast<std::uint32_t>(layout.supply_chain_range),
                          static_cast<std::uint32_t>(parse_decimal(supply_chain)));
    value = value.mul_add(15, *mail_class);
    value = value.mul_add(5, static_cast<unsigned>(s[0] - '0'));
    value = value.mul_add(4, static_cast<unsigned>(s[1] - '1'));

    // Data symbols from the low end: the base-32 ones last to first, then the base-30 ones.
    const std::size_t data_count = layout.base30_symbols + layout.base32_symbols;
    std::vector<std::uint16_t> symbols(data_count + layout.check_symbols, 0);
    for (std::size_t i = data_count; i-- > layout.base30_symbols;) {
        symbols[i] = static_cast<std::uint16_t>(value.divide(32));
    }
    for (std::size_t i = layout.base30_symbols; i-- > 0;) {
        symbols[i] = static_cast<std::uint16_t>(value.divide(30));
    }
    if (!value.is_zero()) internal_failure("Mailmark value exceeds its symbols");

    MAILMARK_BLOCK_ENCODERS[layout.check_symbols].encode(symbols.data(), data_count, 1, symbols.data() + data_count, 1);

    // Each symbol's six-bit code goes to its place; a place draws three bars from the code's
    // upper (bits 5-3) and lower (bits 2-0) halves, with ascender and descender swapped at odd places.
    std::string bars(3 * symbols.size(), 'T');
    for (std::size_t i = 0; i < symbols.size(); ++i) {
        const std::uint8_t code =
            i < layout.base30_symbols ? MAILMARK_DATA_SYMBOLS[symbols[i]] : MAILMARK_CHECK_SYMBOLS[symbols[i]];
        const std::size_t place = layout.order[i];
        const bool odd = place % 2 != 0;
        for (std::size_t j = 0; j < 3; ++j) {
            const bool upper = (code >> (5 - j)) & 1u;
            const bool lower = (code >> (2 - j)) & 1u;
            char bar = 'T';
            if (upper && lower) bar = 'F';
            else if (upper) bar = odd ? 'D' : 'A';
            else if (lower) bar = odd ? 'A' : 'D';
            bars[3 * place + j] = bar;
        }
    }
    return build_four_state_symbol(Symbology::Mailmark, std::move(bars), std::move(text), options);
}

}  // namespace orvantis
