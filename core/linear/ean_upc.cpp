// EAN/UPC family: check digits, UPC-E expansion and the ISO/IEC 15420 module layouts.
#include "core/linear/ean_upc.h"

#include <cstdint>

#include "core/families.h"
#include "core/gs1.h"
#include "core/module_row.h"
#include "core/text.h"

namespace orvantis {
namespace {

// Guard and separator patterns, printed leftmost module first.
constexpr ModulePattern NORMAL_GUARD = pattern_from_msb_first(0b101, 3);
constexpr ModulePattern CENTRE_GUARD = pattern_from_msb_first(0b01010, 5);
constexpr ModulePattern UPCE_END_GUARD = pattern_from_msb_first(0b010101, 6);
constexpr ModulePattern ADDON_START = pattern_from_msb_first(0b1011, 4);
constexpr ModulePattern ADDON_SEPARATOR = pattern_from_msb_first(0b01, 2);

// A number set's seven-module characters in row order, derived from the printed table.
constexpr std::array<ModulePattern, 10> row_order(const std::array<std::uint8_t, 10>& printed) {
    std::array<ModulePattern, 10> patterns{};
    for (std::size_t d = 0; d < 10; ++d) patterns[d] = pattern_from_msb_first(printed[d], 7);
    return patterns;
}
constexpr std::array<ModulePattern, 10> SET_A = row_order(EAN_L_CODES);
constexpr std::array<ModulePattern, 10> SET_B = row_order(EAN_G_CODES);
constexpr std::array<ModulePattern, 10> SET_C = row_order(EAN_R_CODES);

// Up to 64 modules of a symbol, gathered in a register. Every EAN/UPC layout is one or
// two such pieces, each appended to the row whole: the guard, the left half and the
// centre guard take at most 51 modules, the right half and the guard 45, an add-on 47.
struct Piece {
    ModulePattern modules;

    void put(ModulePattern p) { modules = followed_by(modules, p); }
    // A left-half digit from set B when `set_b`, else from set A.
    void put_left(char digit, bool set_b) { put((set_b ? SET_B : SET_A)[digit - '0']); }
    void put_right(char digit) { put(SET_C[digit - '0']); }
};

// The row of one piece, or of two side by side.
ModuleRow row_of(const Piece& first, const Piece& second = {}) {
    ModuleRow row;
    row.append(first.modules);
    row.append(second.modules);
    return row;
}

const char* ean_expected_lengths(std::size_t n) {
    switch (n) {
    case 7: return "7 or 8 digits";
    case 11: return "11 or 12 digits";
    case 12: return "12 or 13 digits";
    default: internal_failure("EAN check requested for an unknown data length");
    }
}

Result<Symbol> build_ean13(Symbology symbology, std::string&& d, const EncodeOptions& options) {
    Piece left{NORMAL_GUARD}, right;
    const std::uint8_t parity = EAN13_PARITY[d[0] - '0'];
    for (int i = 1; i <= 6; ++i) left.put_left(d[i], (parity >> (6 - i)) & 1u);
    left.put(CENTRE_GUARD);
    for (int i = 7; i <= 12; ++i) right.put_right(d[i]);
    right.put(NORMAL_GUARD);
    return build_linear_symbol(symbology, row_of(left, right), std::move(d), options);
}

// EAN-8 and UPC-A: the left half from set A, the right half from set C.
Result<Symbol> build_two_halves(Symbology symbology, std::string&& d, const EncodeOptions& options) {
    const std::size_t half = d.size() / 2;
    Piece left{NORMAL_GUARD}, right;
    for (std::size_t i = 0; i < half; ++i) left.put_left(d[i], false);
    left.put(CENTRE_GUARD);
    for (std::size_t i = half; i < d.size(); ++i) right.put_right(d[i]);
    right.put(NORMAL_GUARD);
    return build_linear_symbol(symbology, row_of(left, right), std::move(d), options);
}

Result<Symbol> encode_upce(std::string_view payload, const EncodeOptions& options) {
    const std::string digits = keep_ascii_digits(payload);
    const std::size_t k = digits.size();
    if (k < 6 || k > 8) return EncodeError::invalid_length("UPC-E", "6, 7, or 8 digits", k);
    const char number_system = k == 6 ? '0' : digits[0];
    if (number_system != '0' && number_system != '1')
        return EncodeError::invalid_option("UPC-E number system must be 0 or 1");
    const std::string_view six = std::string_view(digits).substr(k == 6 ? 0 : 1, 6);
    Result<char> check = compute_gs1_check_digit(expand_upce_to_upca(number_system, six));
    if (!check) return std::move(check).error();
    if (k == 8 && digits[7] != *check) return EncodeError::invalid_check_digit("UPC-E", *check, digits[7]);

    // Number system and check digit are not drawn: they live in the number sets alone.
    std::uint8_t parity = UPCE_PARITY[*check - '0'];
    if (number_system == '1') parity ^= 0b111111;
    Piece symbol{NORMAL_GUARD};
    for (int i = 0; i < 6; ++i) symbol.put_left(six[i], (parity >> (5 - i)) & 1u);
    symbol.put(UPCE_END_GUARD);
    std::string text;
    text.reserve(8);
    text += number_system;
    text += six;
    text += *check;
    return build_linear_symbol(Symbology::Upce, row_of(symbol), std::move(text), options);
}

// The add-ons: start, then the digits from set A or B by `parity` (first digit on
// the highest bit), a separator between every two.
Result<Symbol> build_addon(Symbology symbology, std::string digits, std::uint8_t parity, const EncodeOptions& options) {
    const std::size_t n = digits.size();
    Piece symbol{ADDON_START};
    for (std::size_t i = 0; i < n; ++i) {
        if (i != 0) symbol.put(ADDON_SEPARATOR);
        symbol.put_left(digits[i], (parity >> (n - 1 - i)) & 1u);
    }
    return build_linear_symbol(symbology, row_of(symbol), std::move(digits), options);
}

}  // namespace

Result<std::string> append_or_verify_ean_check(const char* symbology, std::string_view payload, std::size_t n) {
    // One pass over the payload: every digit is counted and the first n + 1 are kept
    // (all a valid payload has); the check digit is GS1's Mod-10 of the first n.
    std::array<char, 13> digits{};
    if (n + 1 > digits.size()) internal_failure("EAN check requested for an unknown data length");
    std::size_t k = 0;
    for (char c : payload) {
        if (!is_ascii_digit(c)) continue;
        if (k <= n) digits[k] = c;
        ++k;
    }
    if (k != n && k != n + 1) return EncodeError::invalid_length(symbology, ean_expected_lengths(n), k);
    const char expected = *compute_gs1_check_digit(std::string_view(digits.data(), n));
    if (k == n) {
        digits[n] = expected;
    } else if (digits[n] != expected) {
        return EncodeError::invalid_check_digit(symbology, expected, digits[n]);
    }
    return Result<std::string>(std::in_place, digits.data(), n + 1);
}

std::string expand_upce_to_upca(char ns, std::string_view d) {
    std::string a;
    a.reserve(11);
    a += ns;
    switch (d[5]) {
    case '0':
    case '1':
    case '2':  // manufacturer d1 d2 d6 00, product 00 d3 d4 d5
        a.append(d.substr(0, 2)).append(1, d[5]).append("0000").append(d.substr(2, 3));
        break;
    case '3':  // manufacturer d1 d2 d3 00, product 000 d4 d5
        a.append(d.substr(0, 3)).append("00000").append(d.substr(3, 2));
        break;
    case '4':  // manufacturer d1 d2 d3 d4 0, product 0000 d5
        a.append(d.substr(0, 4)).append("00000").append(1, d[4]);
        break;
    default:  // manufacturer d1..d5, product 0000 d6
        a.append(d.substr(0, 5)).append("0000").append(1, d[5]);
        break;
    }
    return a;
}

Result<Symbol> encode_ean_upc_family(Symbology symbology, std::string_view payload, const EncodeOptions& options) {
    if (payload.empty()) return EncodeError::empty_input();
    switch (symbology) {
    case Symbology::Ean13:
    case Symbology::Isbn13: {
        const bool isbn = symbology == Symbology::Isbn13;
        Result<std::string> d = append_or_verify_ean_check(isbn ? "ISBN-13" : "EAN-13", payload, 12);
        if (!d) return std::move(d).error();
        // Bookland: only the GS1 prefixes 978 and 979 carry an ISBN.
        if (isbn && !d->starts_with("978") && !d->starts_with("979"))
            return EncodeError::invalid_option("ISBN-13 must start with 978 or 979");
        return build_ean13(symbology, std::move(*d), options);
    }
    case Symbology::Ean8:
    case Symbology::Upca: {
        const bool ean8 = symbology == Symbology::Ean8;
        Result<std::string> d = append_or_verify_ean_check(ean8 ? "EAN-8" : "UPC-A", payload, ean8 ? 7 : 11);
        if (!d) return std::move(d).error();
        return build_two_halves(symbology, std::move(*d), options);
    }
    case Symbology::Upce: return encode_upce(payload, options);
    case Symbology::Ean2: {
        std::string d = keep_ascii_digits(payload);
        if (d.size() != 2) return EncodeError::invalid_length("EAN-2", "2 digits", d.size());
        const int value = (d[0] - '0') * 10 + (d[1] - '0');
        return build_addon(symbology, std::move(d), static_cast<std::uint8_t>(value % 4), options);
    }
    case Symbology::Ean5: {
        std::string d = keep_ascii_digits(payload);
        if (d.size() != 5) return EncodeError::invalid_length("EAN-5", "5 digits", d.size());
        auto v = [&](int i) { return d[i] - '0'; };
        const int check = (3 * (v(0) + v(2) + v(4)) + 9 * (v(1) + v(3))) % 10;
        return build_addon(symbology, std::move(d), EAN5_PARITY[check], options);
    }
    default: return EncodeError::unsupported_symbology(symbology_id(symbology));
    }
}

}  // namespace orvantis
