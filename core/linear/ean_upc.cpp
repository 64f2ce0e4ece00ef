// EAN/UPC family: check digits, UPC-E expansion and the ISO/IEC 15420 module layouts.
#include "core/linear/ean_upc.h"

#include <cstdint>
#include <span>
#include <vector>

#include "core/families.h"
#include "core/gs1.h"
#include "core/text.h"

namespace orvantis {
namespace {

// Guard and separator patterns, written most significant bit first.
struct Pattern {
    std::uint8_t bits;
    std::uint8_t length;
};
constexpr Pattern NORMAL_GUARD{0b101, 3};
constexpr Pattern CENTRE_GUARD{0b01010, 5};
constexpr Pattern UPCE_END_GUARD{0b010101, 6};
constexpr Pattern ADDON_START{0b1011, 4};
constexpr Pattern ADDON_SEPARATOR{0b01, 2};

// Module bytes of one symbol, sized once for the longest layout (95 modules).
class ModuleWriter {
public:
    ModuleWriter() { modules_.reserve(95); }
    void put(Pattern p) {
        for (int bit = p.length - 1; bit >= 0; --bit) modules_.push_back((p.bits >> bit) & 1u);
    }
    void put_char(std::uint8_t seven_bits) { put({seven_bits, 7}); }
    // A left-half digit from set B when `set_b`, else from set A.
    void put_left(char digit, bool set_b) {
        const int d = digit - '0';
        put_char(set_b ? EAN_G_CODES[d] : EAN_L_CODES[d]);
    }
    void put_right(char digit) { put_char(EAN_R_CODES[digit - '0']); }
    std::span<const std::uint8_t> modules() const { return modules_; }

private:
    std::vector<std::uint8_t> modules_;
};

// Mod-10 with weights 3 and 1 alternating from the rightmost digit, which weighs 3.
char ean_check_digit(std::string_view digits) {
    unsigned sum = 0;
    bool weight3 = true;
    for (auto it = digits.rbegin(); it != digits.rend(); ++it, weight3 = !weight3)
        sum += static_cast<unsigned>(*it - '0') * (weight3 ? 3u : 1u);
    return static_cast<char>('0' + (10 - sum % 10) % 10);
}

const char* ean_expected_lengths(std::size_t n) {
    switch (n) {
    case 7: return "7 or 8 digits";
    case 11: return "11 or 12 digits";
    case 12: return "12 or 13 digits";
    default: internal_failure("EAN check requested for an unknown data length");
    }
}

Result<Symbol> build_ean13(Symbology s, const std::string& d, const EncodeOptions& options) {
    ModuleWriter w;
    w.put(NORMAL_GUARD);
    const std::uint8_t parity = EAN13_PARITY[d[0] - '0'];
    for (int i = 1; i <= 6; ++i) w.put_left(d[i], (parity >> (6 - i)) & 1u);
    w.put(CENTRE_GUARD);
    for (int i = 7; i <= 12; ++i) w.put_right(d[i]);
    w.put(NORMAL_GUARD);
    return build_linear_symbol(s, w.modules(), d, options);
}

// EAN-8 and UPC-A: the left half from set A, the right half from set C.
Result<Symbol> build_two_halves(Symbology s, const std::string& d, const EncodeOptions& options) {
    const std::size_t half = d.size() / 2;
    ModuleWriter w;
    w.put(NORMAL_GUARD);
    for (std::size_t i = 0; i < half; ++i) w.put_left(d[i], false);
    w.put(CENTRE_GUARD);
    for (std::size_t i = half; i < d.size(); ++i) w.put_right(d[i]);
    w.put(NORMAL_GUARD);
    return build_linear_symbol(s, w.modules(), d, options);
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
    ModuleWriter w;
    w.put(NORMAL_GUARD);
    for (int i = 0; i < 6; ++i) w.put_left(six[i], (parity >> (5 - i)) & 1u);
    w.put(UPCE_END_GUARD);
    std::string text;
    text.reserve(8);
    text += number_system;
    text += six;
    text += *check;
    return build_linear_symbol(Symbology::Upce, w.modules(), std::move(text), options);
}

// The add-ons: start, then the digits from set A or B by `parity` (first digit on
// the highest bit), a separator between every two.
Result<Symbol> build_addon(Symbology s, std::string digits, std::uint8_t parity, const EncodeOptions& options) {
    const std::size_t n = digits.size();
    ModuleWriter w;
    w.put(ADDON_START);
    for (std::size_t i = 0; i < n; ++i) {
        if (i != 0) w.put(ADDON_SEPARATOR);
        w.put_left(digits[i], (parity >> (n - 1 - i)) & 1u);
    }
    return build_linear_symbol(s, w.modules(), std::move(digits), options);
}

}  // namespace

Result<std::string> append_or_verify_ean_check(const char* symbology, std::string_view payload, std::size_t n) {
    std::string digits = keep_ascii_digits(payload);
    const std::size_t k = digits.size();
    if (k == n) {
        digits += ean_check_digit(digits);
        return digits;
    }
    if (k != n + 1) return EncodeError::invalid_length(symbology, ean_expected_lengths(n), k);
    const char expected = ean_check_digit(std::string_view(digits).substr(0, n));
    if (digits[n] != expected) return EncodeError::invalid_check_digit(symbology, expected, digits[n]);
    return digits;
}

std::string expand_upce_to_upca(char ns, std::string_view d) {
    std::string a;
    a.reserve(11);
    a += ns;
    switch (d[5]) {
    case '0': case '1': case '2':  // manufacturer d1 d2 d6 00, product 00 d3 d4 d5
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

Result<Symbol> encode_ean_upc_family(Symbology s, std::string_view payload, const EncodeOptions& options) {
    if (payload.empty()) return EncodeError::empty_input();
    switch (s) {
    case Symbology::Ean13:
    case Symbology::Isbn13: {
        const bool isbn = s == Symbology::Isbn13;
        Result<std::string> d = append_or_verify_ean_check(isbn ? "ISBN-13" : "EAN-13", payload, 12);
        if (!d) return std::move(d).error();
        // Bookland: only the GS1 prefixes 978 and 979 carry an ISBN.
        if (isbn && !d->starts_with("978") && !d->starts_with("979"))
            return EncodeError::invalid_option("ISBN-13 must start with 978 or 979");
        return build_ean13(s, *d, options);
    }
    case Symbology::Ean8:
    case Symbology::Upca: {
        const bool ean8 = s == Symbology::Ean8;
        Result<std::string> d = append_or_verify_ean_check(ean8 ? "EAN-8" : "UPC-A", payload, ean8 ? 7 : 11);
        if (!d) return std::move(d).error();
        return build_two_halves(s, *d, options);
    }
    case Symbology::Upce:
        return encode_upce(payload, options);
    case Symbology::Ean2: {
        std::string d = keep_ascii_digits(payload);
        if (d.size() != 2) return EncodeError::invalid_length("EAN-2", "2 digits", d.size());
        const int value = (d[0] - '0') * 10 + (d[1] - '0');
        return build_addon(s, std::move(d), static_cast<std::uint8_t>(value % 4), options);
    }
    case Symbology::Ean5: {
        std::string d = keep_ascii_digits(payload);
        if (d.size() != 5) return EncodeError::invalid_length("EAN-5", "5 digits", d.size());
        auto v = [&](int i) { return d[i] - '0'; };
        const int check = (3 * (v(0) + v(2) + v(4)) + 9 * (v(1) + v(3))) % 10;
        return build_addon(s, std::move(d), EAN5_PARITY[check], options);
    }
    default:
        return EncodeError::unsupported_symbology(symbology_id(s));
    }
}

}  // namespace orvantis
