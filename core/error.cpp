/*
 * Builds EncodeError values through one named constructor per kind, each setting only the fields
 * its kind reads and leaving the rest at their defaults, and turns an error into display text.
 * format_error_message picks one fixed template by kind and uses append_utf8 for character fields,
 * so a character outside ASCII is shown as itself rather than as a number. internal_failure throws
 * InternalError, the exception reserved for broken invariants.
 */
#include "core/error.h"

namespace orvantis {

EncodeError EncodeError::invalid_character(const char* symbology, char32_t ch, std::size_t index) {
    EncodeError e;
    e.kind = Kind::InvalidCharacter;
    e.symbology = symbology;
    e.ch = ch;
    e.index = index;
    return e;
}

EncodeError EncodeError::invalid_length(const char* symbology, const char* expected, std::size_t actual) {
    EncodeError e;
    e.kind = Kind::InvalidLength;
    e.symbology = symbology;
    e.expected = expected;
    e.actual = actual;
    return e;
}

// The computed character goes into ch and the given one into actual_ch; the InvalidCheckDigit
// template shows actual_ch first and ch as the expected one.
EncodeError EncodeError::invalid_check_digit(const char* symbology, char32_t expected, char32_t actual) {
    EncodeError e;
    e.kind = Kind::InvalidCheckDigit;
    e.symbology = symbology;
    e.ch = expected;
    e.actual_ch = actual;
    return e;
}

EncodeError EncodeError::data_too_large(const char* symbology, std::size_t max_capacity, std::size_t actual) {
    EncodeError e;
    e.kind = Kind::DataTooLarge;
    e.symbology = symbology;
    e.max_capacity = max_capacity;
    e.actual = actual;
    return e;
}

EncodeError EncodeError::invalid_gs1_syntax(std::string message) {
    EncodeError e;
    e.kind = Kind::InvalidGs1Syntax;
    e.text = std::move(message);
    return e;
}

EncodeError EncodeError::invalid_option(std::string message) {
    EncodeError e;
    e.kind = Kind::InvalidOption;
    e.text = std::move(message);
    return e;
}

EncodeError EncodeError::unsupported_symbology(std::uint32_t id) {
    EncodeError e;
    e.kind = Kind::UnsupportedSymbology;
    e.id = id;
    return e;
}

// Chooses the 1-, 2-, 3- or 4-byte form by the value's range. For example, U+00E9 is below 0x800,
// so it becomes 0xC3 0xA9: the lead byte is 0xC0 | 0x03 and the trailing byte is 0x80 | 0x29.
void append_utf8(std::string& out, char32_t ch) {
    if (ch < 0x80) {
        out += static_cast<char>(ch);
    } else if (ch < 0x800) {
        out += static_cast<char>(0xC0 | (ch >> 6));
        out += static_cast<char>(0x80 | (ch & 0x3F));
    } else if (ch < 0x10000) {
        out += static_cast<char>(0xE0 | (ch >> 12));
        out += static_cast<char>(0x80 | ((ch >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (ch & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (ch >> 18));
        out += static_cast<char>(0x80 | ((ch >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((ch >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (ch & 0x3F));
    }
}

void format_error_message(const EncodeError& e, std::string& out) {
    using K = EncodeError::Kind;
    // Every case returns right after appending, so reaching the end of the switch means a kind
    // value outside the enum, which is treated as a broken invariant.
    switch (e.kind) {
    case K::EmptyInput: out += "input data must not be empty"; return;
    // For example, this case yields "Code 128: invalid character 'é' at index 3", with the
    // character re-encoded as UTF-8.
    case K::InvalidCharacter:
        out += e.symbology;
        out += ": invalid character '";
        append_utf8(out, e.ch);
        out += "' at index ";
        out += std::to_string(e.index);
        return;
    case K::InvalidLength:
        out += e.symbology;
        out += ": invalid length ";
        out += std::to_string(e.actual);
        out += " (expected ";
        out += e.expected;
        out += ')';
        return;
    case K::InvalidCheckDigit:
        out += e.symbology;
        out += ": invalid check digit '";
        append_utf8(out, e.actual_ch);
        out += "' (expected '";
        append_utf8(out, e.ch);
        out += "')";
        return;
    case K::DataTooLarge:
        out += e.symbology;
        out += ": payload too large (";
        out += std::to_string(e.actual);
        out += " > max ";
        out += std::to_string(e.max_capacity);
        out += ')';
        return;
    case K::InvalidGs1Syntax:
        out += "GS1 syntax error: ";
        out += e.text;
        return;
    case K::InvalidOption:
        out += "invalid option: ";
        out += e.text;
        return;
    case K::UnsupportedSymbology:
        out += "unsupported symbology id: ";
        out += std::to_string(e.id);
        return;
    }
    internal_failure("unknown EncodeError kind");
}

// Starts from an empty string; the appending overload serves callers that already hold text to
// extend.
std::string format_error_message(const EncodeError& error) {
    std::string out;
    format_error_message(error, out);
    return out;
}

void internal_failure(const char* what) { throw InternalError(what); }

}  // namespace orvantis
