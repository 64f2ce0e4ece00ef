// GS1 element strings (GS1 General Specifications, section 3 and 7.9).
#include "core/gs1.h"

#include "core/text.h"

namespace orvantis {

namespace {

bool all_ascii_digits(std::string_view s) {
    for (char c : s) {
        if (!is_ascii_digit(c)) return false;
    }
    return true;
}

// Byte offset where the last UTF-8 character of a non-empty text begins.
std::size_t last_character_start(std::string_view s) {
    // Steps back over at most three continuation bytes (10xxxxxx), the most a UTF-8 character
    // carries after its lead byte. For "12é" (bytes 31 32 C3 A9) it returns 2. It stops at offset
    // 0 if every byte before is a continuation byte.
    std::size_t start = s.size() - 1;
    for (int steps = 0; steps < 3 && start > 0; ++steps) {
        if ((static_cast<unsigned char>(s[start]) & 0xC0) != 0x80) break;
        --start;
    }
    return start;
}

// Gives the check character as the caller typed it. A multi-byte character that is valid UTF-8 is
// read with next_utf8; anything else reports its last byte's value, so even a malformed tail
// yields a character for the message.
char32_t decode_character(std::string_view s) {
    if (s.size() > 1 && is_valid_utf8(s)) {
        std::size_t pos = 0;
        return next_utf8(s, pos);
    }
    return static_cast<unsigned char>(s.back());
}

char mod10_digit(std::string_view digits) {
    // Weights 3, 1, 3, ... from the rightmost digit: taken in pairs from the right, the
    // right digit of a pair weighs 3 and the left one 1; a lone first digit weighs 3.
    auto value = [&](std::size_t i) { return static_cast<unsigned>(digits[i] - '0'); };
    unsigned sum = 0;
    std::size_t i = digits.size();
    // Worked example: body 0950110153000 has weight-3 digits 0,5,1,0,5,0,0 (sum 11, giving 33) and
    // weight-1 digits 9,0,1,1,3,0 (sum 14), for a total of 47. The check digit is (10 − 7) % 10 =
    // 3; the outer % 10 turns a sum ending in 0 into '0' rather than 10.
    for (; i >= 2; i -= 2) sum += 3 * value(i - 1) + value(i - 2);
    if (i == 1) sum += 3 * value(0);
    return static_cast<char>('0' + (10 - sum % 10) % 10);
}

EncodeError mod10_syntax_error(std::string_view quoted) {
    std::string message = "Mod-10 requires ASCII digits only, got '";
    message.append(quoted);
    message += '\'';
    return EncodeError::invalid_gs1_syntax(std::move(message));
}

// A control byte inside a value would be taken for a separator (GS) or
// silently alter the carried data, so it is refused rather than encoded.
std::optional<EncodeError> check_control_characters(std::string_view ai, std::string_view value) {
    // Only bytes below 0x20 are refused; each byte of a multi-byte character is 0x80 or above and
    // passes. The message gives the byte as two hex digits and its byte offset within the value.
    for (std::size_t i = 0; i < value.size(); ++i) {
        auto b = static_cast<unsigned char>(value[i]);
        if (b >= 0x20) continue;
        static constexpr char HEX[] = "0123456789ABCDEF";
        std::string message = "control character 0x";
        message += HEX[b >> 4];
        message += HEX[b & 0xF];
        message += " in value for AI (";
        message.append(ai);
        message += ") at index ";
        message += std::to_string(i);
        return EncodeError::invalid_gs1_syntax(std::move(message));
    }
    return std::nullopt;
}

}  // namespace

Result<std::vector<Gs1Element>> parse_gs1(std::string_view input) {
    // Surrounding white space is trimmed first, so the first remaining character fixes the bracket
    // style. The other bracket kind is then ordinary value text.
    const std::string_view text = trim_white_space(input);
    if (text.empty()) return EncodeError::empty_input();

    char open = 0, close = 0;
    if (text.front() == '(') {
        open = '(';
        close = ')';
    } else if (text.front() == '[') {
        open = '[';
        close = ']';
    } else {
        return EncodeError::invalid_gs1_syntax("GS1 input must use [AI]value or (AI)value syntax");
    }

    std::vector<Gs1Element> elements;
    std::size_t pos = 0;  // at an opening bracket
    while (pos < text.size()) {
        // The closing bracket is searched for after the opening one. An opening bracket as the
        // final character has nothing after it and counts as unterminated.
        const std::size_t close_pos = pos + 1 < text.size() ? text.find(close, pos + 1) : std::string_view::npos;
        if (close_pos == std::string_view::npos) return EncodeError::invalid_gs1_syntax("unterminated AI bracket");

        const std::string_view ai = text.substr(pos + 1, close_pos - pos - 1);
        if (ai.size() < 2 || ai.size() > 4 || !all_ascii_digits(ai)) {
            std::string message = "invalid AI '";
            message.append(ai);
            message += '\'';
            return EncodeError::invalid_gs1_syntax(std::move(message));
        }

        // A value runs to the next opening bracket or to the end of the text, so it can never
        // contain the opening bracket; a closing bracket inside a value is kept as text.
        std::size_t next = text.find(open, close_pos + 1);
        if (next == std::string_view::npos) next = text.size();
        const std::string_view value = text.substr(close_pos + 1, next - close_pos - 1);
        if (value.empty()) {
            std::string message = "empty value for AI (";
            message.append(ai);
            message += ')';
            return EncodeError::invalid_gs1_syntax(std::move(message));
        }
        if (auto error = check_control_characters(ai, value)) return std::move(*error);

        // Only AIs in the predefined table get an exact length check, counted in bytes; for
        // example, (01) needs exactly 14. Other AIs accept any non-empty value.
        const std::optional<std::size_t> length = lookup_gs1_predefined_length(ai);
        if (length && *length != value.size()) {
            std::string message = "AI (";
            message.append(ai);
            message += ") requires ";
            message += std::to_string(*length);
            message += " chars, got ";
            message += std::to_string(value.size());
            return EncodeError::invalid_gs1_syntax(std::move(message));
        }

        // The check character is split off on a UTF-8 boundary, so a multi-byte check character is
        // compared and reported whole; a check of more than one byte never matches. The body
        // before it must be ASCII digits.
        if (ai == "00" || ai == "01" || ai == "02") {
            const std::size_t check_start = last_character_start(value);
            const std::string_view body = value.substr(0, check_start);
            if (!all_ascii_digits(body)) return mod10_syntax_error(body);
            const char expected = mod10_digit(body);
            const std::string_view check = value.substr(check_start);
            if (check.size() != 1 || check.front() != expected) {
                return EncodeError::invalid_check_digit("GS1", static_cast<unsigned char>(expected),
                                                        decode_character(check));
            }
        }

        // predefined records whether the AI has a fixed length; join_gs1_elements omits the
        // separator after such an element.
        elements.push_back(Gs1Element{std::string(ai), std::string(value), length.has_value()});
        pos = next;
    }
    return elements;
}

// Fixed lengths by AI: 00 is 18; 01 to 03 are 14; 04 is 16; 11 to 19 are 6; 20 is 2; 41 is 13; any
// three-digit 41x is 13; any four-digit 31xx to 36xx is 6. Any other AI, or one containing
// non-digits, has no predefined length.
std::optional<std::size_t> lookup_gs1_predefined_length(std::string_view ai) {
    if (!all_ascii_digits(ai)) return std::nullopt;
    const auto d = [&](std::size_t i) { return ai[i] - '0'; };
    switch (ai.size()) {
    case 2: {
        const int n = d(0) * 10 + d(1);
        if (n == 0) return 18;
        if (n >= 1 && n <= 3) return 14;
        if (n == 4) return 16;
        if (n >= 11 && n <= 19) return 6;
        if (n == 20) return 2;
        if (n == 41) return 13;
        return std::nullopt;
    }
    case 3:
        if (d(0) == 4 && d(1) == 1) return 13;
        return std::nullopt;
    case 4: {
        const int head = d(0) * 10 + d(1);
        if (head >= 31 && head <= 36) return 6;
        return std::nullopt;
    }
    default: return std::nullopt;
    }
}

Result<char> compute_gs1_check_digit(std::string_view digits) {
    // An empty string is refused here, although mod10_digit alone would return '0' for it.
    if (digits.empty() || !all_ascii_digits(digits)) return mod10_syntax_error(digits);
    return mod10_digit(digits);
}

// Reserves one extra byte per element for a possible separator. For example, (01)…(10)ABC(21)X
// joins as 01…10ABC, GS, 21X: no GS after the fixed-length 01, one after the variable-length 10,
// and none after the last element.
std::string join_gs1_elements(const std::vector<Gs1Element>& elements, char separator) {
    std::size_t total = 0;
    for (const Gs1Element& e : elements) total += e.ai.size() + e.value.size() + 1;
    std::string out;
    out.reserve(total);
    for (std::size_t i = 0; i < elements.size(); ++i) {
        out += elements[i].ai;
        out += elements[i].value;
        if (i + 1 < elements.size() && !elements[i].predefined) out += separator;
    }
    return out;
}

void append_gs1_human_text(std::string& text, std::string_view ai, std::string_view value) {
    text += '(';
    text += ai;
    text += ')';
    text += value;
}

std::string gs1_human_text(const std::vector<Gs1Element>& elements) {
    std::string text;
    for (const Gs1Element& e : elements) append_gs1_human_text(text, e.ai, e.value);
    return text;
}

}  // namespace orvantis
