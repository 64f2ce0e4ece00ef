// HIBC (ANSI/HIBC 2.6), UPU S10 item identifiers and the EPC069-12 text block.
#include "core/payloads.h"

#include <vector>

#include "core/text.h"

namespace orvantis {

namespace {

// Maps a character code minus 32 to its Code 39 value: the character at position v of
// HIBC_CHECK_CHARSET gets value v. The 59 slots cover codes 32 to 90; slots of other codes stay 0.
constexpr std::array<std::uint64_t, 59> make_code39_values() {
    std::array<std::uint64_t, 59> values{};
    // '%' (the 43rd character) is left out on purpose.
    for (std::size_t v = 0; v < 42; ++v) {
        values[static_cast<unsigned char>(HIBC_CHECK_CHARSET[v]) - 32] = v;
    }
    return values;
}

// Exactly the 42 characters of 10 digits, 26 letters and six symbols; '%' is handled apart.
constexpr bool in_code39_no_percent(char32_t ch) {
    return (ch >= '0' && ch <= '9') || (ch >= 'A' && ch <= 'Z') || ch == '-' || ch == '.' || ch == ' ' || ch == '$' ||
           ch == '/' || ch == '+';
}

// The Unicode character that begins at byte `pos`, or the byte itself when it
// starts no well-formed sequence.
char32_t character_at(std::string_view text, std::size_t pos) {
    const auto lead = static_cast<unsigned char>(text[pos]);
    if (lead < 0x80) return lead;
    // The lead byte sets the sequence length (4 from 0xF0, 3 from 0xE0, else 2); a cut-off or
    // malformed sequence falls back to the lead byte.
    const std::size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
    const std::string_view sequence = text.substr(pos, length);
    if (sequence.size() == length && is_valid_utf8(sequence)) {
        std::size_t p = 0;
        return next_utf8(sequence, p);
    }
    return lead;
}

}  // namespace

// constinit makes the table get built at compile time.
constinit const std::array<std::uint64_t, 59> CODE39_VALUES_NO_PERCENT = make_code39_values();

bool is_code39_no_percent_char(char32_t ch) { return in_code39_no_percent(ch); }

Result<std::string> build_hibc_payload(std::string_view text) {
    std::string out;
    out.reserve(text.size() + 2);
    // The '+' flag is added only when missing, so "A123" and "+A123" give the same payload.
    if (text.empty() || text.front() != '+') out += '+';
    out.append(text);

    // Mod-43 over the Code 39 values of every character, '+' included.
    std::uint64_t sum = 0;
    for (std::size_t i = 0; i < out.size(); ++i) {
        const auto c = static_cast<unsigned char>(out[i]);
        if (in_code39_no_percent(c)) {
            // Accepted characters lie between codes 32 and 90, so c - 32 stays inside the 59
            // slots.
            sum += CODE39_VALUES_NO_PERCENT[c - 32];
        } else if (c == '%') {
            sum += 42;
        } else {
            // Every character before this one is ASCII, so byte and character positions agree.
            return EncodeError::invalid_character("HIBC", character_at(out, i), i);
        }
    }
    // The remainder 0..42 picks the check character; a sum of 100 picks position 14.
    out += HIBC_CHECK_CHARSET[sum % 43];
    return out;
}

Result<std::string> normalize_upu_s10(std::string_view input) {
    std::string text = ascii_to_upper(trim_white_space(input));
    if (text.size() != 12 && text.size() != 13) {
        return EncodeError::invalid_length("UPU S10", "12 (auto check) or 13 characters (e.g. RR123456785DE)",
                                           text.size());
    }
    if (!is_ascii_upper(text[0]) || !is_ascii_upper(text[1])) {
        return EncodeError::invalid_option("UPU S10 must start with 2 uppercase letters");
    }
    for (std::size_t i = 2; i < 10; ++i) {
        if (!is_ascii_digit(text[i])) return EncodeError::invalid_option("UPU S10 positions 3..10 must be digits");
    }

    // UPU S10 check digit: weights 8 6 4 2 3 5 9 7, modulus 11.
    static constexpr unsigned WEIGHTS[8] = {8, 6, 4, 2, 3, 5, 9, 7};
    unsigned sum = 0;
    for (std::size_t i = 0; i < 8; ++i) sum += static_cast<unsigned>(text[2 + i] - '0') * WEIGHTS[i];
    // Digits 12345678 give 8+12+12+8+15+30+63+56 = 204, and 204 % 11 = 6, so r = 5, the check
    // digit in RR123456785DE.
    unsigned r = 11 - sum % 11;
    if (r == 10) r = 0;
    // A remainder of 1 gives 10, which becomes 0; a remainder of 0 gives 11, which becomes 5.
    if (r == 11) r = 5;
    const char check = static_cast<char>('0' + r);

    // A 12-character input has no check digit, so the country code sits at positions 10 and 11;
    // counting from the end covers both lengths.
    if (text.size() == 13 && text[10] != check) {
        return EncodeError::invalid_check_digit("UPU S10", static_cast<unsigned char>(check), character_at(text, 10));
    }
    const std::size_t country = text.size() - 2;
    if (!is_ascii_upper(text[country]) || !is_ascii_upper(text[country + 1])) {
        return EncodeError::invalid_option("UPU S10 must end with 2-letter ISO country code");
    }

    std::string out;
    out.reserve(13);
    // The result is always 13 characters, and it always carries the computed check digit.
    out.append(text, 0, 10);
    out += check;
    out.append(text, country, 2);
    return out;
}

Result<std::string> build_epc_qr_payload(std::string_view text) {
    // A ready-made block is passed through with its line ends made LF.
    if (text.starts_with("BCD\n") || text.starts_with("BCD\r\n")) {
        std::string out;
        out.reserve(text.size());
        for (std::size_t i = 0; i < text.size(); ++i) {
            // Only CR directly before LF is dropped; a lone CR stays.
            if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
            out += text[i];
        }
        return out;
    }

    static constexpr std::size_t FIELD_COUNT = 7;
    static constexpr const char* FIELD_NAMES[FIELD_COUNT] = {
        "BIC", "name", "IBAN", "amount", "purpose", "remittance reference", "remittance text"};
    std::string_view fields[FIELD_COUNT] = {};
    std::size_t count = 0;
    std::size_t start = 0;
    // Splits on '|'. count keeps rising past seven, but fields after the seventh are dropped.
    // Fields that are not given stay empty, so "A|B|C" fails the four-field minimum while
    // "A|B|C|EUR1" passes.
    for (;;) {
        const std::size_t bar = text.find('|', start);
        const std::size_t end = bar == std::string_view::npos ? text.size() : bar;
        if (count < FIELD_COUNT) fields[count] = text.substr(start, end - start);
        ++count;
        if (bar == std::string_view::npos) break;
        start = bar + 1;
    }
    if (count < 4) {
        return EncodeError::invalid_option(
            "EPC-QR expects either 'BCD\\n002\\n1\\nSCT...' or 'BIC|Name|IBAN|EUR12.34|Purpose|Ref|Text'");
    }

    std::string out = "BCD\n002\n1\nSCT";
    out.reserve(out.size() + text.size() + FIELD_COUNT);
    for (std::size_t f = 0; f < FIELD_COUNT; ++f) {
        const std::string_view field = trim_white_space(fields[f]);
        // A line break inside a field would move every later field down a line
        // and hand, say, the amount to the purpose.
        if (field.find_first_of("\r\n") != std::string_view::npos) {
            std::string message = "EPC-QR field ";
            message += std::to_string(f + 1);
            message += " (";
            message += FIELD_NAMES[f];
            message += ") must not contain a line break";
            return EncodeError::invalid_option(std::move(message));
        }
        // Every field gets its own line even when empty, so each keeps its line number.
        out += '\n';
        // The IBAN loses its spaces: "DE89 3704" becomes "DE893704".
        if (f == 2) {
            for (char c : field) {
                if (c != ' ') out += c;
            }
        } else {
            out.append(field);
        }
    }
    return out;
}

}  // namespace orvantis
