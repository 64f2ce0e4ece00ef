// DotCode. No decoder at hand reads DotCode (zxing-cpp 1.4, zbar and the zxing-wasm 1.3.5
// reader have no DotCode format), so the proof is twofold: tables of known codewords, sizes,
// check words and dots, and a reader written here from the codeword tables of AIM ISS DotCode
// that takes every symbol back from its dots to its bytes, checking the GF(113) syndromes on
// the way.
#include "core/matrix/dotcode.h"

#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "core/dispatch.h"
#include "core/families.h"

namespace orvantis {
namespace {

using Values = std::vector<std::uint8_t>;

// Every codeword and every Reed-Solomon step below works modulo this prime, so values run 0 to 112
// and the check-word arithmetic is in the field GF(113).
constexpr unsigned P = 113;

// Computes 3^i mod 113 by i repeated multiplications, reducing each time so the product never
// exceeds 112 * 3; for example i = 5 gives 243 mod 113 = 17.
unsigned power_of_3(std::size_t i) {
    unsigned r = 1;
    for (std::size_t n = 0; n < i; ++n) r = r * 3 % P;
    return r;
}

// C(x) at x = a, the first value at the highest degree.
unsigned evaluate(const std::vector<unsigned>& poly, unsigned a) {
    // Horner's rule reduced at each step: for {1, 2} at a = 3 the loop gives 1, then 1 * 3 + 2 =
    // 5, so the last value is the constant term.
    unsigned r = 0;
    for (unsigned c : poly) r = (r * a + c) % P;
    return r;
}

// True when every interleaved block of the sequence has zero syndromes at 3^1..3^k.
bool syndromes_are_zero(const Values& sequence, std::size_t nd, std::size_t nc) {
    // The sequence holds the mask word at index 0, then nd data words, then nc check words, so its
    // length is nd + 1 + nc.
    const std::size_t total = nd + 1 + nc;
    // Blocks are ceil((nd + nc) / 112): nd = 2 with nc = 4 gives one block, while nd = 985 with nc
    // = 495 gives (1480 + 112) / 112 = 14.
    const std::size_t blocks = (nd + nc + 112) / 112;
    for (std::size_t s = 0; s < blocks; ++s) {
        std::vector<unsigned> block;
        // Block s takes every blocks-th word starting at s, so the mask word always falls into
        // block 0 and the check words are spread the same way as the data.
        for (std::size_t q = s; q < total; q += blocks) block.push_back(sequence[q]);
        // Subtracts the number of mask and data positions (indices s, s + blocks, and so on up to
        // nd) from the block size, leaving that block's check-word count; with one block and nd =
        // 2 the block has 7 words, 3 of them data, so k = 4.
        const std::size_t k = block.size() - (nd + 1 - s + blocks - 1) / blocks;
        // A valid block has roots at 3^1 to 3^k, so evaluating it at each of those powers must
        // give zero; one nonzero syndrome rejects the whole sequence.
        for (std::size_t i = 1; i <= k; ++i)
            if (evaluate(block, power_of_3(i)) != 0) return false;
    }
    return true;
}

// --- a reader, from the codeword tables -------------------------------------------------------

// Codewords back to bytes: the initial state is set C; pads are latches and write nothing.
std::optional<std::string> decode_codewords(const Values& cw) {
    // Reading starts in set C, the state the encoder begins in; the envelope branch below moves it
    // to set B.
    enum class Set { A, B, C, Binary } set = Set::C;
    std::string out;
    std::string trailer;
    std::size_t i = 0;
    // Consumes the next codeword for multi-codeword runs; running past the end yields nullopt, so
    // a truncated shift or pair run rejects the input instead of reading out of bounds.
    const auto next = [&]() -> std::optional<unsigned> {
        if (i >= cw.size()) return std::nullopt;
        return cw[i++];
    };
    // Set A: values 0 to 63 are bytes 32 to 95 and 64 to 95 are control bytes 0 to 31, so 33 reads
    // as 'A' and 65 as byte 1.
    const auto a_char = [](unsigned v) { return static_cast<char>(v < 64 ? v + 32 : v - 64); };
    // Set B: 0 to 95 are bytes 32 to 127, 96 writes the two bytes CR LF, and 97 to 100 write HT,
    // FS, GS and RS; anything higher is not a set-B character and returns false.
    const auto b_char = [&](unsigned v) -> bool {
        if (v < 96) out += static_cast<char>(v + 32);
        else if (v == 96) out += "\r\n";
        else if (v <= 100) out += "\t\x1c\x1d\x1e"[v - 97];
        else return false;
        return true;
    };
    // Reads count codewords, each a pair of decimal digits 0 to 99 written as two characters; a
    // value of 100 or more fails the read.
    const auto pairs = [&](unsigned count) -> bool {
        for (unsigned n = 0; n < count; ++n) {
            const auto v = next();
            if (!v || *v > 99) return false;
            out += static_cast<char>('0' + *v / 10);
            out += static_cast<char>('0' + *v % 10);
        }
        return true;
    };
    // Upper shift: the following value is read through set A after 110 or set B after 111, then
    // 128 is added, so 110 64 gives byte 0x80 and 111 0 gives 0xA0.
    const auto upper = [&](unsigned shift) -> bool {
        const auto v = next();
        if (!v || *v > 95) return false;
        const unsigned base = shift == 110 ? static_cast<std::uint8_t>(a_char(*v)) : *v + 32;
        out += static_cast<char>(base + 128);
        return true;
    };
    // A leading 106 followed by 97 to 100 is a macro header rather than a latch: it writes the
    // envelope opening, and the closing bytes of the payload are implied instead of coded.
    if (cw.size() >= 2 && cw[0] == 106 && cw[1] >= 97 && cw[1] <= 100) {
        out = "[)>\x1e";
        // For header 100 the two following set-B characters carry the format number (16 and 23
        // give "07"), and only EOT is implied at the end.
        if (cw[1] == 100) {
            i = 2;
            for (int n = 0; n < 2; ++n) {
                const auto v = next();
                if (!v || !b_char(*v)) return std::nullopt;
            }
            trailer = "\x04";
        } else {
            // Headers 97, 98 and 99 stand for the formats 05, 06 and 12 with their GS; the closing
            // RS EOT is appended after decoding.
            out += cw[1] == 97 ? "05\x1d" : cw[1] == 98 ? "06\x1d" : "12\x1d";
            trailer = "\x1e\x04";
            i = 2;
        }
        set = Set::B;
    }
    std::vector<unsigned> digits;  // base-103 digits of binary mode
    // Each group of up to six base-103 digits holds one byte fewer than its digit count, as a
    // base-259 number; {4, 79, 101} is 4 * 10609 + 79 * 103 + 101 = 50674 = 195 * 259 + 169,
    // giving bytes 0xC3 0xA9.
    const auto flush_binary = [&]() -> bool {
        for (std::size_t start = 0; start < digits.size(); start += 6) {
            const std::size_t n = std::min<std::size_t>(6, digits.size() - start);
            // A final group of a single digit cannot hold any byte, so it marks the input as
            // malformed.
            if (n < 2) return false;
            std::uint64_t g = 0;
            for (std::size_t k = 0; k < n; ++k) g = g * 103 + digits[start + k];
            std::string bytes(n - 1, '\0');
            // Takes base-259 digits from the least significant end, filling the byte string back
            // to front so the first byte comes out first.
            for (std::size_t k = n - 1; k-- > 0;) {
                bytes[k] = static_cast<char>(g % 259);
                g /= 259;
            }
            out += bytes;
        }
        // Cleared so that a later return to binary mode starts fresh groups and the final flush
        // after the loop writes nothing twice.
        digits.clear();
        return true;
    };
    while (i < cw.size()) {
        const unsigned v = cw[i++];
        switch (set) {
        case Set::A:
            if (v < 96) out += a_char(v);
            else if (v <= 101) {
                for (unsigned n = 0; n < v - 95; ++n) {
                    const auto c = next();
                    if (!c || !b_char(*c)) return std::nullopt;
                }
            } else if (v == 102) set = Set::B;
            else if (v <= 105) {
                if (!pairs(v - 101)) return std::nullopt;
            } else if (v == 106) set = Set::C;
            else if (v == 110 || v == 111) {
                if (!upper(v)) return std::nullopt;
            } else if (v == 112) set = Set::Binary;
            else return std::nullopt;
            break;
        case Set::B:
            // b_char cannot fail here because v is at most 100.
            if (v <= 100) b_char(v);
            else if (v == 101) {
                const auto c = next();
                if (!c || *c > 95) return std::nullopt;
                out += a_char(*c);
            } else if (v == 102) set = Set::A;
            else if (v <= 105) {
                if (!pairs(v - 101)) return std::nullopt;
            } else if (v == 106) set = Set::C;
            else if (v == 110 || v == 111) {
                if (!upper(v)) return std::nullopt;
            } else if (v == 112) set = Set::Binary;
            else return std::nullopt;
            break;
        case Set::C:
            if (v < 100) {
                out += static_cast<char>('0' + v / 10);
                out += static_cast<char>('0' + v % 10);
            } else if (v == 100) {
                out += "17";
                if (!pairs(3)) return std::nullopt;
                out += "10";
            } else if (v == 101) set = Set::A;
            else if (v <= 105) {
                for (unsigned n = 0; n < v - 101; ++n) {
                    const auto c = next();
                    if (!c || !b_char(*c)) return std::nullopt;
                }
            } else if (v == 106) set = Set::B;
            else if (v == 107) {
                if (i != 1) return std::nullopt;
            } else if (v == 110 || v == 111) {
                if (!upper(v)) return std::nullopt;
            } else if (v == 112) set = Set::Binary;
            else return std::nullopt;
            break;
        case Set::Binary:
            // Values below 103 are base-103 digits collected until a non-digit codeword; any other
            // value first turns the collected digits into bytes.
            if (v < 103) {
                digits.push_back(v);
                break;
            }
            if (!flush_binary()) return std::nullopt;
            // 103 to 108 shift to set C for 2 to 7 pairs without leaving binary mode.
            if (v <= 108) {
                if (!pairs(v - 101)) return std::nullopt;
            } else if (v == 109) set = Set::A;
            else if (v == 110) set = Set::B;
            else if (v == 111) set = Set::C;
            else return std::nullopt;
            break;
        }
    }
    // Flushes digits left when the data ends in binary mode, then appends any trailer the envelope
    // header implied.
    if (!flush_binary()) return std::nullopt;
    return out + trailer;
}

// The dot positions in the order the stream fills them, reserved corners last.
std::vector<std::size_t> fill_order(std::size_t w, std::size_t h) {
    // The six reserved corner positions depend on the height's parity; their listed order is the
    // order in which the last six stream bits fill them.
    std::array<std::array<std::size_t, 2>, 6> corners;
    if (h % 2 == 1) corners = {{{w - 2, 0}, {w - 2, h - 1}, {w - 1, 1}, {w - 1, h - 2}, {0, 0}, {0, h - 1}}};
    else corners = {{{w - 1, h - 2}, {0, h - 2}, {w - 2, h - 1}, {1, h - 1}, {w - 1, 0}, {0, 0}}};
    const auto is_corner = [&](std::size_t x, std::size_t y) {
        for (const auto& c : corners)
            if (c[0] == x && c[1] == y) return true;
        return false;
    };
    std::vector<std::size_t> order;
    const auto visit = [&](std::size_t x, std::size_t y) {
        // Dots exist only where x + y is even; a corner position is skipped here so that it keeps
        // its slot at the end of the stream.
        if ((x + y) % 2 == 0 && !is_corner(x, y)) order.push_back(y * w + x);
    };
    // Odd height fills rows from the bottom row upward, each left to right; even height fills
    // columns left to right, each top to bottom. On the 6x5 grid the first dot is (2, 4) because
    // (0, 4) is a corner.
    if (h % 2 == 1) {
        for (std::size_t y = h; y-- > 0;)
            for (std::size_t x = 0; x < w; ++x) visit(x, y);
    } else {
        for (std::size_t x = 0; x < w; ++x)
            for (std::size_t y = 0; y < h; ++y) visit(x, y);
    }
    for (const auto& c : corners) order.push_back(c[1] * w + c[0]);
    return order;
}

// One decoded symbol: the mask value from the first two bits, the data and check counts found from
// the codeword count, the unmasked data, and whether the corner bits had to be guessed.
struct ReadBack {
    unsigned mask = 0;
    std::size_t nd = 0;
    std::size_t nc = 0;
    Values data;  // unmasked, padding included
    bool corners_erased = false;
};

// Dots -> bits -> values -> syndromes -> unmasked data. When the corner dots were forced on
// (masks 4 to 7), the six corner bits are treated as erasures and tried all 64 ways.
std::optional<ReadBack> read_symbol(const BitMatrix& m) {
    const std::size_t w = m.width;
    const std::size_t h = m.height;
    const std::vector<std::size_t> order = fill_order(w, h);
    std::vector<std::uint8_t> grid_bits(order.size());
    // Bits are listed in stream order, so grid_bits[i] is stream bit i and the last six are the
    // corners.
    for (std::size_t i = 0; i < order.size(); ++i) grid_bits[i] = m.get(order[i] % w, order[i] / w);

    // Inverse of the pattern table: each 9-bit dot pattern maps to its codeword value, and all
    // other patterns stay -1 and stop the read.
    std::array<int, 512> value_of;
    value_of.fill(-1);
    for (std::size_t v = 0; v < DOTCODE_PATTERNS.size(); ++v) value_of[DOTCODE_PATTERNS[v]] = static_cast<int>(v);

    // Attempt 0 uses the bits as read; attempts 1 to 63 overwrite the six corner bits with each
    // nonzero combination, and the first attempt that passes the syndrome check is returned.
    for (unsigned erasure = 0; erasure < 64; ++erasure) {
        std::vector<std::uint8_t> bits = grid_bits;
        if (erasure > 0)
            for (unsigned b = 0; b < 6; ++b) bits[bits.size() - 6 + b] = (erasure >> b) & 1u;
        // The first two bits are the mask value 0 to 3.
        Values sequence{static_cast<std::uint8_t>(bits[0] * 2 + bits[1])};
        // Reads 9-bit groups until a group is not a codeword pattern, as the trailing run of
        // filler ones is not, or until fewer than nine bits remain.
        for (std::size_t at = 2; at + 9 <= bits.size(); at += 9) {
            unsigned pattern = 0;
            for (std::size_t b = 0; b < 9; ++b) pattern = pattern * 2 + bits[at + b];
            if (value_of[pattern] < 0) break;
            sequence.push_back(static_cast<std::uint8_t>(value_of[pattern]));
        }
        // n excludes the mask word.
        const std::size_t n = sequence.size() - 1;
        std::optional<std::size_t> nd;
        // Finds nd with nd + nd / 2 + 3 = n; since nd + nd / 2 grows strictly with nd, at most one
        // nd matches. For n = 6, nd = 2 and nc = 4.
        for (std::size_t d = 1; d + d / 2 + 3 <= n; ++d)
            if (d + d / 2 + 3 == n) nd = d;
        if (!nd || !syndromes_are_zero(sequence, *nd, n - *nd)) continue;
        ReadBack r;
        r.mask = sequence[0];
        r.nd = *nd;
        r.nc = n - *nd;
        r.corners_erased = erasure > 0;
        const unsigned weight = DOTCODE_MASK_WEIGHTS[r.mask];
        // Unmasking subtracts i * weight from data word i modulo 113, and P * 20 keeps the
        // unsigned sum above the subtracted remainder; for "12" with mask 3, word 1 is 29 and 29 -
        // 17 = 12, the 17 being what the check-word table implies for 1 * weight.
        for (std::size_t i = 0; i < r.nd; ++i)
            r.data.push_back(static_cast<std::uint8_t>((sequence[1 + i] + P * 20 - i * weight % P) % P));
        return r;
    }
    return std::nullopt;
}

// Encodes with the library; a failure is recorded as a non-fatal test failure and an empty Symbol
// is returned, so the calling test goes on to its other checks.
Symbol encode_ok(std::string_view payload, EncodeOptions options = {}) {
    Result<Symbol> r = encode_dotcode(payload, options);
    if (!r) {
        ADD_FAILURE() << "encode failed: " << format_error_message(r.error());
        return {};
    }
    return std::move(r).value();
}

// --- encodation --------------------------------------------------------------------------------

struct CodewordCase {
    const char* name;
    std::string payload;
    Values expected;
    // Whether the last codeword leaves the reader in binary mode; the padding test shows this
    // changes the first pad from 106 to 109.
    bool ends_in_binary;
};

// A 05 envelope around "ABC", which the encoder codes as 106 97 followed by the data alone,
// because the header implies both the opening and the closing RS EOT.
const std::string ENVELOPE_05 = std::string(
                                    "[)>\x1e"
                                    "05\x1d") +
                                "ABC" + "\x1e\x04";

// Each case is checked three ways: the exact codewords, the binary-mode flag, and decoding back to
// the payload through the reader above.
TEST(DotCodeCodewords, FollowTheCodeSetRules) {
    // clang-format off
    const CodewordCase cases[] = {
        {"two leading digits", "12", {107, 12}, false},
        {"digit pairs", "123456", {107, 12, 34, 56}, false},
        {"17 six digits 10", "1712345610", {107, 100, 12, 34, 56}, false},
        {"one character shifted to B from C", "5", {102, 21}, false},
        {"two characters shifted to B", "AB", {103, 33, 34}, false},
        {"five characters latch B", "Hello", {106, 40, 69, 76, 76, 79}, false},
        {"leading HT", "\tA", {101, 73, 33}, false},
        {"leading RS", "\x1e" "a", {101, 94, 96, 65}, false},
        {"shifts to B around a digit run in C", "a1234b", {102, 65, 12, 34, 102, 66}, false},
        {"digit run shifted to C from A", "\x01\x01" "1234\x01", {101, 65, 65, 103, 12, 34, 65}, false},
        {"five pairs latch C from A", "\x01\x01" "1234567890", {101, 65, 65, 106, 12, 34, 56, 78, 90}, false},
        {"shift to B from A", "\x01\x01" "ab\x01", {101, 65, 65, 97, 65, 66, 65}, false},
        {"upper shift A in B", "abcde\x80x", {106, 65, 66, 67, 68, 69, 110, 64, 88}, false},
        {"upper shift B in B", "abcde\xA0x", {106, 65, 66, 67, 68, 69, 111, 0, 88}, false},
        {"single control shifted to A in B", "abcde\x01" "f", {106, 65, 66, 67, 68, 69, 101, 65, 70}, false},
        {"controls latch A from B", "abcde\x01\x01", {106, 65, 66, 67, 68, 69, 102, 65, 65}, false},
        {"CR LF in B", "abcde\r\nf", {106, 65, 66, 67, 68, 69, 96, 70}, false},
        {"e acute: binary group of two", "\xC3\xA9", {112, 4, 79, 101}, true},
        // 195, 169, 195, 169, 195 in base 259 is 880422136607: six base-103 digits.
        {"full group of five", "\xC3\xA9\xC3\xA9\xC3\xA9", {112, 75, 97, 44, 100, 44, 5, 1, 66}, true},
        {"binary back to B", "\xC3\xA9" "abcd", {112, 4, 79, 101, 110, 65, 66, 67, 68}, false},
        {"digit pairs shifted to C in binary", "\xC3\xA9" "12345678", {112, 4, 79, 101, 105, 12, 34, 56, 78}, true},
        {"envelope 05", ENVELOPE_05, {106, 97, 33, 34, 35}, false},
        {"envelope 07", std::string("[)>\x1e" "07ABC\x04"), {106, 100, 16, 23, 33, 34, 35}, false},
        {"envelope 05 without GS", std::string("[)>\x1e" "05ABC\x1e\x04"),
         {101, 59, 9, 30, 94, 16, 21, 33, 34, 35, 94, 68}, false},
    };
    // clang-format on
    for (const CodewordCase& c : cases) {
        const DotCodeCodewords got = encode_dotcode_codewords(c.payload);
        EXPECT_EQ(got.values, c.expected) << c.name;
        EXPECT_EQ(got.ends_in_binary, c.ends_in_binary) << c.name;
        EXPECT_EQ(decode_codewords(got.values), c.payload) << c.name;
    }
}

// The trailing RS EOT of a 05/06/12 envelope is implied by the header, so a set-B shift run
// must stop before it: counting the RS into the run would write it twice.
TEST(DotCodeCodewords, EnvelopeShiftRunStopsBeforeTheImpliedTrailer) {
    const std::string payload = std::string(
                                    "[)>\x1e"
                                    "05\x1d") +
                                "\x01\x01"
                                "a" +
                                "\x1e\x04";
    const DotCodeCodewords got = encode_dotcode_codewords(payload);
    // Header 106 97 puts the reader in set B, 102 latches A for the two control bytes (65 65), and
    // 96 shifts one character to B for 'a' (65); the RS EOT is not coded because the header
    // implies it.
    EXPECT_EQ(got.values, (Values{106, 97, 102, 65, 65, 96, 65}));
    EXPECT_EQ(decode_codewords(got.values), payload);
}

// Runs are counted from start; CR LF counts as two bytes but one character, which is why bytes and
// characters are both checked.
TEST(DotCodeCodewords, ShiftRunCountsBytesAndCharacters) {
    struct Case {
        std::string payload;
        std::size_t start, bytes, characters;
    };
    const Case cases[] = {
        {"AB", 0, 2, 2},
        {"\r\nA", 0, 3, 2},             // CR LF is one character
        {"\rA", 0, 0, 0},               // a lone CR stops
        {"A\tB\x1c\x1d\x1e", 0, 6, 6},  // HT FS GS RS count
        {"AB1234", 0, 2, 2},            // a digit run of two pairs stops
        {"AB123", 0, 5, 5},             // a pair and a digit do not
        {"AB12345", 0, 3, 3},           // the run starts at the second digit
        {"A\xC3\xA9", 0, 1, 1},
        {"xA\x04", 1, 1, 1},
        {"AB", 2, 0, 0},
    };
    for (const Case& c : cases) {
        const DotCodeShiftRun run = count_dotcode_shift_run(c.payload, c.start);
        EXPECT_EQ(run.bytes, c.bytes) << c.payload;
        EXPECT_EQ(run.characters, c.characters) << c.payload;
    }
}

// Every byte value in every context: the reader gives the payload back.
TEST(DotCodeCodewords, RoundTripThroughTheReaderTables) {
    // The payloads are every nonzero byte in one string, a leading NUL, and 400 pseudo-random
    // strings.
    std::vector<std::string> payloads;
    std::string all_bytes;
    for (int b = 1; b < 256; ++b) all_bytes += static_cast<char>(b);
    payloads.push_back(all_bytes);
    payloads.push_back(std::string(1, '\0') + "x");
    // A fixed-seed linear congruential generator makes the random payloads the same on every run,
    // so a failure reproduces.
    std::uint32_t state = 12345;
    // Repeated digits make digit runs of both parities occur next to letters, controls, CR LF and
    // high bytes.
    const char alphabet[] = "0123456789012345678901234567ABCxyz \t\r\n\x1d\x1e\x01\x7f\x80\x9f\xa0\xff";
    for (int n = 0; n < 400; ++n) {
        std::string p;
        // Lengths cycle from 1 to 37.
        const int length = 1 + n % 37;
        for (int i = 0; i < length; ++i) {
            state = state * 1103515245u + 12345u;
            p += alphabet[(state >> 16) % (sizeof alphabet - 1)];
        }
        payloads.push_back(p);
    }
    for (const std::string& p : payloads) {
        const DotCodeCodewords got = encode_dotcode_codewords(p);
        // Every codeword must be a field element below 113 for the check-word arithmetic to hold.
        for (std::uint8_t v : got.values) ASSERT_LT(v, 113);
        EXPECT_EQ(decode_codewords(got.values), p);
    }
}

// --- size, padding, check words ----------------------------------------------------------------

TEST(DotCodeSize, KnownGridsAndTheAreaRuleForEveryCount) {
    // The known sizes include 986, one codeword over the largest count that fits, which gets 201
    // columns, the width the error test reports.
    const struct {
        std::size_t nd, w, h;
    } known[] = {{2, 14, 9}, {6, 19, 12}, {20, 30, 21}, {985, 199, 134}, {986, 201, 134}};
    for (const auto& k : known) {
        const DotCodeGridSize s = choose_dotcode_size(k.nd);
        EXPECT_EQ(s.width, k.w) << k.nd;
        EXPECT_EQ(s.height, k.h) << k.nd;
    }
    // For each count up to 985: w + h is odd, the area meets the lower bound, and neither side
    // exceeds 200.
    for (std::size_t nd = 1; nd <= 985; ++nd) {
        const DotCodeGridSize s = choose_dotcode_size(nd);
        ASSERT_EQ((s.width + s.height) % 2, 1u) << nd;
        ASSERT_GE(s.width * s.height, (nd + nd / 2) * 18 + 58) << nd;
        ASSERT_LE(std::max(s.width, s.height), 200u) << nd;
    }
}

TEST(DotCodePadding, FillsSpareDotsWithPads) {
    const struct {
        std::size_t nd;
        bool binary;
        Values pads;
        std::size_t nc;
    } cases[] = {
        {2, false, {}, 4},
        {20, false, {106}, 13},
        {20, true, {109}, 13},
        {100, false, {106, 106, 106}, 54},
        {100, true, {109, 106, 106}, 54},
    };
    for (const auto& c : cases) {
        // nd data words of value 7 are padded in place, and the returned nc follows the padded
        // length: 20 plus one pad is 21 and 21 / 2 + 3 = 13; 100 plus three pads is 103 and 103 /
        // 2 + 3 = 54; nd = 2 needs no pads.
        Values data(c.nd, 7);
        const std::size_t nc = pad_dotcode_codewords(data, c.binary, choose_dotcode_size(c.nd));
        EXPECT_EQ(Values(data.begin() + static_cast<std::ptrdiff_t>(c.nd), data.end()), c.pads) << c.nd;
        EXPECT_EQ(nc, c.nc) << c.nd;
    }
}

TEST(DotCodeReedSolomon, MaskedDataAndCheckWords) {
    // The payload 12: data 107 12, four check words; each mask adds i * weight to data word i.
    const Values expected[] = {
        {0, 107, 12, 55, 52, 28, 31},
        {1, 107, 15, 9, 49, 86, 41},
        {2, 107, 19, 69, 53, 25, 1},
        {3, 107, 29, 87, 99, 41, 0},
    };
    Values out;
    for (unsigned mask = 0; mask < 4; ++mask) {
        // The same output vector is reused across masks, so each call must overwrite it with the
        // mask word, masked data and check words.
        apply_dotcode_mask_and_rs(mask, Values{107, 12}, 4, out);
        EXPECT_EQ(out, expected[mask]) << mask;
    }
}

TEST(DotCodeReedSolomon, EveryBlockHasZeroSyndromes) {
    // The sizes cross block boundaries: 57 data words with 31 check words fit one block, 111 with
    // 58 need two, and 985 with 495 need 14.
    for (std::size_t nd : {1, 2, 3, 57, 111, 112, 150, 300, 600, 985}) {
        Values data(nd);
        for (std::size_t i = 0; i < nd; ++i) data[i] = static_cast<std::uint8_t>((i * 37 + nd) % 113);
        // The same rule read_symbol uses to split a sequence into data and check words.
        const std::size_t nc = nd / 2 + 3;
        for (unsigned mask = 0; mask < 4; ++mask) {
            Values out;
            apply_dotcode_mask_and_rs(mask, data, nc, out);
            ASSERT_EQ(out.size(), nd + nc + 1);
            EXPECT_TRUE(syndromes_are_zero(out, nd, nc)) << nd << " mask " << mask;
            // Data word i gains i * weight modulo 113, so word 0 is never changed by any mask.
            for (std::size_t i = 0; i < nd; ++i)
                ASSERT_EQ(out[1 + i], (data[i] + i * DOTCODE_MASK_WEIGHTS[mask]) % 113);
        }
    }
}

// --- bits, placement, score --------------------------------------------------------------------

TEST(DotCodePatterns, EveryPatternHasFiveDotsAndIsDistinct) {
    std::array<bool, 512> seen{};
    // Five dots out of nine with no repeats make the reader's pattern lookup unambiguous and leave
    // an all-ones group outside the table.
    for (std::uint16_t p : DOTCODE_PATTERNS) {
        EXPECT_EQ(std::popcount(p), 5) << p;
        EXPECT_FALSE(seen[p]) << p;
        seen[p] = true;
    }
}

TEST(DotCodeBitstream, MaskBitsPatternsThenOnes) {
    std::vector<std::uint8_t> bits;
    // The second argument is the bit count: 2 mask bits plus two 9-bit patterns leave 5 bits,
    // which are filled with ones.
    build_dotcode_bitstream(Values{2, 0, 112}, 25, bits);
    const std::vector<std::uint8_t> expected{1, 0,                       // mask 2
                                             1, 0, 1, 0, 1, 0, 1, 0, 1,  // 0x155
                                             1, 1, 1, 0, 0, 1, 1, 0, 0,  // 0x1CC
                                             1, 1, 1, 1, 1};
    EXPECT_EQ(bits, expected);
}

// Each pass sets only stream bit i and checks the single dot it produces; then the corner routine
// must set exactly the six positions of bits 9 to 14.
TEST(DotCodePlacement, FillsRowsOrColumnsThenTheCorners) {
    // (x, y) of stream bit i on a 6x5 grid (H odd: rows bottom up) and a 5x6 grid (H even:
    // columns left to right); the last six bits go to the reserved corners.
    const struct {
        std::size_t w, h;
        std::array<std::array<std::size_t, 2>, 15> at;
    } cases[] = {
        {6,
         5,
         {{{2, 4},
           {1, 3},
           {3, 3},
           {0, 2},
           {2, 2},
           {4, 2},
           {1, 1},
           {3, 1},
           {2, 0},
           {4, 0},
           {4, 4},
           {5, 1},
           {5, 3},
           {0, 0},
           {0, 4}}}},
        {5,
         6,
         {{{0, 2},
           {1, 1},
           {1, 3},
           {2, 0},
           {2, 2},
           {2, 4},
           {3, 1},
           {3, 3},
           {4, 2},
           {4, 4},
           {0, 4},
           {3, 5},
           {1, 5},
           {4, 0},
           {0, 0}}}},
    };
    for (const auto& c : cases) {
        std::vector<std::uint8_t> dots;
        for (std::size_t i = 0; i < 15; ++i) {
            // 15 bits fill every dot of a 30-position grid: half the positions are dots, nine for
            // data and six for the corners.
            std::vector<std::uint8_t> bits(15, 0);
            bits[i] = 1;
            place_dotcode_bits(bits, c.w, c.h, dots);
            ASSERT_EQ(dots.size(), c.w * c.h);
            for (std::size_t q = 0; q < dots.size(); ++q)
                EXPECT_EQ(dots[q], q == c.at[i][1] * c.w + c.at[i][0] ? 1 : 0) << c.w << "x" << c.h << " bit " << i;
        }
        std::vector<std::uint8_t> corners(c.w * c.h, 0);
        set_dotcode_corner_dots(c.w, c.h, corners);
        for (std::size_t i = 9; i < 15; ++i) EXPECT_EQ(corners[c.at[i][1] * c.w + c.at[i][0]], 1);
        EXPECT_EQ(std::count(corners.begin(), corners.end(), 1), 6);
    }
}

// Builds a w by h grid, row-major, with only the listed (x, y) positions dark.
std::vector<std::uint8_t> grid_with(std::size_t w, std::size_t h,
                                    std::initializer_list<std::array<std::size_t, 2>> at) {
    std::vector<std::uint8_t> dots(w * h, 0);
    for (const auto& p : at) dots[p[1] * w + p[0]] = 1;
    return dots;
}

TEST(DotCodeScore, EdgesPenaltiesAndLonelyDots) {
    // Every dot position dark on 6x5: edges top 35, bottom 35, left 42, right (2 + 2) * 6 = 24.
    std::vector<std::uint8_t> full(30, 0);
    // Marks every position with x + y even, which is the full set of dot positions; note the score
    // call takes height before width.
    for (std::size_t y = 0; y < 5; ++y)
        for (std::size_t x = y % 2; x < 6; x += 2) full[y * 6 + x] = 1;
    EXPECT_EQ(score_dotcode_mask(full, 5, 6), 24);

    // Three dots on 6x7: edge min 6; rows 2-5 empty 6^4, columns 1-4 empty 7^4; 17 lonely.
    EXPECT_EQ(score_dotcode_mask(grid_with(6, 7, {{0, 0}, {0, 6}, {5, 1}}), 7, 6), 6 - 1296 - 2401 - 17 * 17);

    // An edge without a dot ends the score at once.
    EXPECT_EQ(score_dotcode_mask(grid_with(6, 7, {{0, 0}, {0, 6}}), 7, 6), -99999);

    // 200^18 empty-row penalty saturates instead of wrapping.
    EXPECT_EQ(score_dotcode_mask(grid_with(200, 21, {{0, 0}, {0, 20}, {199, 1}}), 21, 200),
              std::numeric_limits<std::int64_t>::min());
}

// --- the symbol --------------------------------------------------------------------------------

TEST(DotCodeSymbol, SmallExampleDotsLabelAndFields) {
    // "12" gives data 107 12 and four check words, which fit the 14x9 grid.
    const Symbol s = encode_ok("12");
    EXPECT_EQ(s.version_label, "DotCode (14x9, mask 3, GF113 RS=4)");
    EXPECT_EQ(s.symbology, Symbology::Dotcode);
    EXPECT_EQ(s.kind, SymbologyKind::DotGrid);
    EXPECT_STREQ(s.iso15424, "]J0");
    EXPECT_EQ(s.human_readable, "12");
    // Three modules is the default quiet zone; the option below overrides it.
    EXPECT_EQ(s.quiet_zone, 3u);
    EXPECT_FALSE(s.bar_states.has_value());
    // Mask 3 of the sequence 3 107 29 87 99 41 0, rows filled bottom up.
    const char* rows[] = {
        "X...X...X.X.X.",  //
        ".X.X...X...X.X",  //
        "X.X...X.....X.",  //
        ".X.X.....X.X..",  //
        "X.....X.....X.",  //
        "...X.X.X.....X",  //
        "....X...X.X.X.",  //
        ".X.X.X.......X",  //
        "X.X.X.X...X.X.",
    };
    std::string got;
    // Renders the grid top row first, X for a dot, for comparison with the picture above.
    for (std::size_t y = 0; y < 9; ++y) {
        for (std::size_t x = 0; x < 14; ++x) got += s.modules.get(x, y) ? 'X' : '.';
        got += '\n';
    }
    std::string expected;
    for (const char* r : rows) expected += std::string(r) + "\n";
    EXPECT_EQ(got, expected);

    EncodeOptions options;
    options.quiet_zone = 7;
    EXPECT_EQ(encode_ok("12", options).quiet_zone, 7u);
}

// The chosen mask is the one the scoring rule picks among the eight drawings.
std::pair<unsigned, std::int64_t> best_mask_by_hand(const Values& padded, std::size_t nc, std::size_t w,
                                                    std::size_t h) {
    // Starting at the minimum lets the first mask always become the best.
    std::int64_t best = std::numeric_limits<std::int64_t>::min();
    unsigned best_mask = 0;
    Values seq;
    std::vector<std::uint8_t> bits, dots;
    for (unsigned mask = 0; mask < 8; ++mask) {
        // Masks 4 to 7 repeat masks 0 to 3 with the corner dots forced on, and are tried only when
        // no earlier mask scored above half the grid area.
        if (mask == 4 && best > static_cast<std::int64_t>(w * h / 2)) break;
        // mask % 4 because the mask word holds only values 0 to 3.
        apply_dotcode_mask_and_rs(mask % 4, padded, nc, seq);
        build_dotcode_bitstream(seq, w * h / 2, bits);
        place_dotcode_bits(bits, w, h, dots);
        if (mask >= 4) set_dotcode_corner_dots(w, h, dots);
        const std::int64_t score = score_dotcode_mask(dots, h, w);
        // Using >= lets a later mask win a tie.
        if (score >= best) {
            best = score;
            best_mask = mask;
        }
    }
    return {best_mask, best};
}

TEST(DotCodeSymbol, ReadsBackToThePayload) {
    // clang-format off
    const std::string payloads[] = {
        "12",
        "5",
        "Hello",
        "\xC3\xA9",
        "DotCode 2024-06-01 lot 12345678 \xE2\x82\xAC",
        ENVELOPE_05,
        std::string("[)>\x1e" "07ABC\x04"),
        std::string(300, 'x'),
        std::string(1500, '7'),
        "\t\x1c\x1d\x1e\r\nabc\x01",
        "pV",  // mask 7: the corner dots are forced on
        "X,",  // mask 6
    };
    // clang-format on
    unsigned forced_corners = 0;
    // For each payload the grid is checked, read back, and compared with an independent encode,
    // pad and mask choice.
    for (const std::string& p : payloads) {
        const Symbol s = encode_ok(p);
        const std::size_t w = s.modules.width;
        const std::size_t h = s.modules.height;
        ASSERT_EQ((w + h) % 2, 1u) << p;
        // x starts at 1 on even rows and at 0 on odd rows, so only positions with x + y odd are
        // visited, and none of them may be dark.
        for (std::size_t y = 0; y < h; ++y)
            for (std::size_t x = 1 - y % 2; x < w; x += 2) ASSERT_FALSE(s.modules.get(x, y)) << "off-grid dot in " << p;

        const std::optional<ReadBack> r = read_symbol(s.modules);
        ASSERT_TRUE(r.has_value()) << p;
        EXPECT_EQ(decode_codewords(r->data), p);

        DotCodeCodewords cw = encode_dotcode_codewords(p);
        const bool binary = cw.ends_in_binary;
        // Pads against the symbol's actual grid size, so nc matches what the encoder used.
        const std::size_t nc = pad_dotcode_codewords(cw.values, binary, {w, h});
        EXPECT_EQ(r->data, cw.values) << p;
        EXPECT_EQ(r->nc, nc) << p;
        const auto [mask, score] = best_mask_by_hand(cw.values, nc, w, h);
        EXPECT_GT(score, -99999) << p;
        EXPECT_EQ(s.version_label, "DotCode (" + std::to_string(w) + "x" + std::to_string(h) + ", mask " +
                                       std::to_string(mask) + ", GF113 RS=" + std::to_string(nc) + ")");
        // The read mask is only 0 to 3; masks 4 to 7 show in the label and as forced corners.
        EXPECT_EQ(r->mask, mask % 4) << p;
        if (mask >= 4) ++forced_corners;
    }
    // Exactly the two payloads marked in the list need forced corners.
    EXPECT_EQ(forced_corners, 2u);
}

TEST(DotCodeSymbol, ErrorsAndTheLargestSymbol) {
    // An empty payload is rejected before any sizing.
    Result<Symbol> empty = encode_dotcode("", EncodeOptions{});
    ASSERT_FALSE(empty.ok());
    EXPECT_EQ(empty.error().kind, EncodeError::Kind::EmptyInput);

    // 107 then 984 digit pairs: 985 codewords fit 199x134; one pair more needs 201 columns.
    const Symbol largest = encode_ok(std::string(2 * 984, '0'));
    EXPECT_EQ(largest.modules.width, 199u);
    EXPECT_EQ(largest.modules.height, 134u);

    const struct {
        std::size_t digits;
        std::size_t actual;
    } too_large[] = {{2 * 985, 201}, {20000, 637}};
    for (const auto& c : too_large) {
        // The dispatch path reports the same error kind, the name "DotCode", the 200-column limit
        // and the width that would have been needed.
        Result<Symbol> r = encode_symbology(Symbology::Dotcode, std::string(c.digits, '0'), EncodeOptions{});
        ASSERT_FALSE(r.ok());
        EXPECT_EQ(r.error().kind, EncodeError::Kind::DataTooLarge);
        EXPECT_STREQ(r.error().symbology, "DotCode");
        EXPECT_EQ(r.error().max_capacity, 200u);
        EXPECT_EQ(r.error().actual, c.actual);
    }
}

}  // namespace
}  // namespace orvantis
