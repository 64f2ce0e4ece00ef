/*
 * Builds the structural text of an EncodeError: the variant name, then its fields in a fixed
 * order, with every text field quoted and escaped so that no control character or malformed byte
 * reaches a diagnostic raw. format_error_debug picks the layout for each kind and passes strings
 * to append_quoted_text and single characters to append_quoted_char. Both send each code point
 * through append_escaped_char with their own quote character.
 */
#include "cli/error_debug.h"

#include <string_view>

#include "core/text.h"

namespace orvantis::cli {
namespace {

// One character inside a quoted value: backslash, the enclosing quote and the control
// characters (Unicode Cc) escaped, everything else as its UTF-8 bytes.
void append_escaped_char(std::string& out, char32_t ch, char quote) {
    static constexpr char HEX[] = "0123456789abcdef";
    switch (ch) {
    case '\n': out += "\\n"; return;
    case '\r': out += "\\r"; return;
    case '\t': out += "\\t"; return;
    case '\\': out += "\\\\"; return;
    default: break;
    }
    // A quote is escaped only when it matches the delimiter, so ' stays plain inside a
    // double-quoted text.
    if (ch == static_cast<char32_t>(quote)) {
        out += '\\';
        out += quote;
        return;
    }
    if (ch < 0x20 || (ch >= 0x7F && ch <= 0x9F)) {
        out += "\\u{";
        if (ch >= 0x10) out += HEX[ch >> 4];
        out += HEX[ch & 0xF];
        out += '}';
        return;
    }
    append_utf8(out, ch);
}

void append_quoted_text(std::string& out, std::string_view text) {
    out += '"';
    if (is_valid_utf8(text)) {
        // The loop has no increment of its own; pos moves forward only through next_utf8.
        for (std::size_t pos = 0; pos < text.size();) append_escaped_char(out, next_utf8(text, pos), '"');
    } else {
        // Not expected from the core; malformed bytes are still never passed on raw.
        static constexpr char HEX[] = "0123456789abcdef";
        // Each byte below 0x80 takes the same escapes as above, and each byte from 0x80 up becomes
        // \x plus two lowercase digits (0xC3 gives \xc3), so even a well-formed sequence in an
        // otherwise invalid text comes out as \x pairs.
        for (unsigned char byte : text) {
            if (byte < 0x80) {
                append_escaped_char(out, byte, '"');
            } else {
                out += "\\x";
                out += HEX[byte >> 4];
                out += HEX[byte & 0xF];
            }
        }
    }
    out += '"';
}

void append_quoted_char(std::string& out, char32_t ch) {
    out += '\'';
    append_escaped_char(out, ch, '\'');
    out += '\'';
}

}  // namespace

// Every kind the switch names returns from its own case; only a kind outside those reaches the
// final internal_failure.
void format_error_debug(const EncodeError& e, std::string& out) {
    using K = EncodeError::Kind;
    switch (e.kind) {
    case K::EmptyInput: out += "EmptyInput"; return;
    case K::InvalidGs1Syntax:
    case K::InvalidOption:
        out += e.kind == K::InvalidGs1Syntax ? "InvalidGs1Syntax(" : "InvalidOption(";
        append_quoted_text(out, e.text);
        out += ')';
        return;
    case K::UnsupportedSymbology:
        out += "UnsupportedSymbology(";
        out += std::to_string(e.id);
        out += ')';
        return;
    case K::InvalidCharacter:
        out += "InvalidCharacter { symbology: ";
        append_quoted_text(out, e.symbology);
        out += ", ch: ";
        append_quoted_char(out, e.ch);
        out += ", index: ";
        out += std::to_string(e.index);
        out += " }";
        return;
    case K::InvalidLength:
        out += "InvalidLength { symbology: ";
        append_quoted_text(out, e.symbology);
        out += ", expected: ";
        append_quoted_text(out, e.expected);
        out += ", actual: ";
        out += std::to_string(e.actual);
        out += " }";
        return;
    // The expected digit is held in ch and the found one in actual_ch.
    case K::InvalidCheckDigit:
        out += "InvalidCheckDigit { symbology: ";
        append_quoted_text(out, e.symbology);
        out += ", expected: ";
        append_quoted_char(out, e.ch);
        out += ", actual: ";
        append_quoted_char(out, e.actual_ch);
        out += " }";
        return;
    case K::DataTooLarge:
        out += "DataTooLarge { symbology: ";
        append_quoted_text(out, e.symbology);
        out += ", max_capacity: ";
        out += std::to_string(e.max_capacity);
        out += ", actual: ";
        out += std::to_string(e.actual);
        out += " }";
        return;
    }
    internal_failure("unknown EncodeError kind");
}

}  // namespace orvantis::cli
