#include "core/text.h"

#include <array>
#include <cstdint>
#include <cstring>

namespace orvantis {

namespace {

// True when none of the 8 N bytes at `at` has its top bit set: all are ASCII.
template <std::size_t N>
bool ascii_words_at(std::string_view s, std::size_t at) {
    std::array<std::uint64_t, N> words;
    std::memcpy(words.data(), s.data() + at, sizeof words);
    std::uint64_t any = 0;
    for (std::uint64_t word : words) any |= word;
    return (any & 0x8080808080808080u) == 0;
}

}  // namespace

bool is_valid_utf8(std::string_view s) {
    std::size_t i = 0, n = s.size();
    while (i < n) {
        // Payloads are mostly ASCII: 32, then 8 bytes at a time, then byte by byte.
        while (n - i >= 32 && ascii_words_at<4>(s, i)) i += 32;
        while (n - i >= 8 && ascii_words_at<1>(s, i)) i += 8;
        while (i < n && static_cast<unsigned char>(s[i]) < 0x80) ++i;
        if (i == n) break;
        auto b = static_cast<unsigned char>(s[i]);
        std::size_t len;
        char32_t min;
        char32_t cp;
        if ((b & 0xE0) == 0xC0) {
            len = 2, min = 0x80, cp = b & 0x1F;
        } else if ((b & 0xF0) == 0xE0) {
            len = 3, min = 0x800, cp = b & 0x0F;
        } else if ((b & 0xF8) == 0xF0) {
            len = 4, min = 0x10000, cp = b & 0x07;
        } else {
            return false;
        }
        if (n - i < len) return false;
        for (std::size_t k = 1; k < len; ++k) {
            auto c = static_cast<unsigned char>(s[i + k]);
            if ((c & 0xC0) != 0x80) return false;
            cp = (cp << 6) | (c & 0x3F);
        }
        if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
        i += len;
    }
    return true;
}

char32_t next_utf8(std::string_view s, std::size_t& pos) {
    auto b = static_cast<unsigned char>(s[pos]);
    std::size_t len = b < 0x80 ? 1 : (b & 0xE0) == 0xC0 ? 2 : (b & 0xF0) == 0xE0 ? 3 : 4;
    char32_t cp = len == 1 ? b : len == 2 ? (b & 0x1F) : len == 3 ? (b & 0x0F) : (b & 0x07);
    for (std::size_t k = 1; k < len && pos + k < s.size(); ++k)
        cp = (cp << 6) | (static_cast<unsigned char>(s[pos + k]) & 0x3F);
    pos += len;
    return cp;
}

bool is_unicode_white_space(char32_t c) {
    return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
           (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000;
}

// Length in bytes of the white-space character ending at `end`, or 0.
static std::size_t white_space_before(std::string_view s, std::size_t end) {
    std::size_t start = end;
    // Step back over continuation bytes to the lead byte (at most 3 of them).
    while (start > 0 && end - start < 4) {
        --start;
        if ((static_cast<unsigned char>(s[start]) & 0xC0) != 0x80) break;
    }
    std::size_t pos = start;
    char32_t ch = next_utf8(s, pos);
    return (pos == end && is_unicode_white_space(ch)) ? end - start : 0;
}

std::string_view trim_white_space(std::string_view s) {
    std::size_t begin = 0;
    while (begin < s.size()) {
        std::size_t pos = begin;
        char32_t ch = next_utf8(s, pos);
        if (!is_unicode_white_space(ch) || pos > s.size()) break;
        begin = pos;
    }
    std::size_t end = s.size();
    while (end > begin) {
        std::size_t w = white_space_before(s, end);
        if (w == 0) break;
        end -= w;
    }
    return s.substr(begin, end - begin);
}

std::string ascii_upper_to_lower(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

std::string ascii_to_upper(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return out;
}

std::string keep_ascii_digits(std::string_view text) {
    // Every byte is written, and only a digit moves the end on.
    std::string out(text.size(), '\0');
    std::size_t kept = 0;
    for (char c : text) {
        out[kept] = c;
        kept += is_ascii_digit(c) ? 1 : 0;
    }
    out.resize(kept);
    return out;
}

}  // namespace orvantis

#include <charconv>

namespace orvantis {

void append_fixed(std::string& out, float value, int decimals) {
    // to_chars on the exact (double) value of the float rounds correctly, ties to even.
    char buf[400];
    auto r = std::to_chars(buf, buf + sizeof buf, static_cast<double>(value), std::chars_format::fixed, decimals);
    out.append(buf, r.ptr);
}

}  // namespace orvantis
