/*
 * Tests the Codablock F encoder by reading its module grid back the way a scanner would. read_rows
 * splits the grid into separator lines and Code 128 rows, checking each row's Mod-103 check and
 * stop. interpret then follows the set switches, shifts and FNC4 to rebuild the payload and K1 and
 * K2, and expect_reads_back compares both with the input. Other tests pin exact values for small
 * payloads, size labels, length and option errors, and the character and number maps, and have
 * zxing-cpp decode each row on its own.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "core/families.h"
#include "core/linear/code128.h"
#include "core/stacked/codablock_f.h"
#include "tests/support/decode_oracle.h"
#include "tests/support/encode_cases.h"

namespace orvantis {
namespace {

using Values = std::vector<std::uint8_t>;
using testing::module_row;

// Reads the grid back the way a scanner would: separator lines, then per symbol row the
// Code 128 values (start to row check), verifying the Mod-103 check and the stop.
std::vector<Values> read_rows(const Symbol& s, std::size_t h) {
    // Maps each value's 11-module string back to the value: the six widths alternate bar ('1') and
    // space ('0'), so widths 2 then 1 begin the string with "110".
    std::map<std::string, std::uint8_t> by_pattern;
    for (std::size_t v = 0; v < CODE128_PATTERNS.size(); ++v) {
        std::string bits;
        for (std::size_t i = 0; i < 6; ++i) bits.append(CODE128_PATTERNS[v][i], i % 2 == 0 ? '1' : '0');
        by_pattern[bits] = static_cast<std::uint8_t>(v);
    }
    const BitMatrix& m = s.modules;
    // A grid of n symbol rows has n*(h+1)+1 lines: a separator before each row and one closing
    // separator. "A" with h = 3 has 2 rows, so 9 lines; with h = 1 it has 5.
    EXPECT_EQ((m.height - 1) % (h + 1), 0u);
    const std::size_t rows = (m.height - 1) / (h + 1);
    std::vector<Values> out;
    // The loop runs to k = rows inclusive so that the closing separator is checked too.
    for (std::size_t k = 0; k <= rows; ++k) EXPECT_EQ(module_row(s, k * (h + 1)), std::string(m.width, '1')) << k;
    for (std::size_t k = 0; k < rows; ++k) {
        const std::string bits = module_row(s, k * (h + 1) + 1);
        for (std::size_t y = 2; y <= h; ++y) EXPECT_EQ(module_row(s, k * (h + 1) + y), bits);
        Values row;
        std::size_t x = 0;
        // Each value takes 11 modules, and the loop stops once 13 or fewer remain for the stop
        // pattern. For width 101 that is 8 values (88 modules) plus 13.
        for (; x + 13 < bits.size(); x += 11) {
            const auto it = by_pattern.find(bits.substr(x, 11));
            EXPECT_NE(it, by_pattern.end()) << "row " << k << " module " << x;
            // An unknown pattern still pushes 0, so later positions and the check test keep their
            // places.
            row.push_back(it == by_pattern.end() ? 0 : it->second);
        }
        EXPECT_EQ(bits.substr(x), "1100011101011");
        // The start value has weight 1 and each later value weight i; the last value is the check
        // itself. For row 0 of "A": 103+100+128+99+396+500+594 = 1920, and 1920 mod 103 = 66.
        std::uint32_t sum = row.at(0);
        for (std::size_t i = 1; i + 1 < row.size(); ++i) sum += static_cast<std::uint32_t>(i) * row[i];
        EXPECT_EQ(sum % 103, row.back()) << "row check " << k;
        out.push_back(row);
    }
    return out;
}

enum Set { A, B, C };

// Numbers 0..31 sit at values 64..95, 32..47 at 0..15 and 48..85 at 26..63. Values 16..25 carry no
// number and are flagged. In set C the value is the number.
unsigned number_of(std::uint8_t v, Set set) {
    if (set == C) return v;
    if (v >= 64) return v - 64u;
    if (v <= 15) return v + 32u;
    EXPECT_GE(v, 26) << "not a number value";
    return v + 22u;
}

struct Interpreted {
    std::string bytes;
    unsigned k1 = 0, k2 = 0;
};

// The payload behind the rows: row indicators checked, switches, shifts and FNC4 followed,
// K1 and K2 taken from the last two data columns of the last row.
Interpreted interpret(const std::vector<Values>& rows) {
    Interpreted out;
    // FNC4 raises only the next data byte by 128 and is cleared once it is used.
    bool fnc4 = false;
    for (std::size_t r = 0; r < rows.size(); ++r) {
        const Values& v = rows[r];
        EXPECT_EQ(v.at(0), CODE128_START_A);
        // The second value picks the row's starting set: 98 is A, 100 is B and 99 (the remaining
        // case) is C.
        Set set = v[1] == 98 ? A : v[1] == 100 ? B : C;
        EXPECT_TRUE(v[1] == 98 || v[1] == 99 || v[1] == 100);
        // Row 0 carries the row count minus 2 and row r carries r+42. For "A", row 0 holds 64 in
        // set B (0 for two rows) and row 1 holds 11 in set B (43).
        EXPECT_EQ(number_of(v[2], set), r == 0 ? rows.size() - 2 : r + 42) << "row indicator " << r;
        const bool last = r + 1 == rows.size();
        // The last row also holds back its final two data columns, which are K1 and K2.
        const std::size_t end = v.size() - 1 - (last ? 2 : 0);  // before the check (and K1, K2)
        for (std::size_t i = 3; i < end; ++i) {
            std::uint8_t value = v[i];
            Set in = set;
            // A shift reads the one following value in the other of A and B and consumes it. The
            // current set stays unchanged.
            if (set != C && value == CODE128_SHIFT) {
                in = set == A ? B : A;
                value = v[++i];
            } else if (set == C ? value >= 100 : value >= 99) {
                if ((set == A && value == 101) || (set == B && value == 100)) {
                    fnc4 = true;
                } else {
                    set = value == 99 ? C : value == 100 ? B : A;
                }
                continue;
            }
            if (in == C) {
                out.bytes += static_cast<char>('0' + value / 10);
                out.bytes += static_cast<char>('0' + value % 10);
                continue;
            }
            // Set A maps values 64..95 to control bytes 0..31, so 65 gives byte 1. Otherwise the
            // byte is the value plus 32.
            int byte = in == A && value >= 64 ? value - 64 : value + 32;
            if (fnc4) byte += 128, fnc4 = false;
            out.bytes += static_cast<char>(byte);
        }
        if (last) {
            // K1 and K2 are read in whatever set is active at the end of the last row's data.
            out.k1 = number_of(v[end], set);
            out.k2 = number_of(v[end + 1], set);
        }
    }
    return out;
}

// The expected checks sum each byte times its weight mod 86 (weight i+1 for K1, i for K2), then
// reduce mod 86. "A" (65) gives K1 = 65 and K2 = 0, which match values 43 and 64 in set B.
void expect_reads_back(const std::string& payload, const EncodeOptions& options = {}) {
    auto s = encode_codablock_f(payload, options);
    ASSERT_TRUE(s.ok()) << payload.size();
    // A row height of 0 is read as 1, as the encoder does.
    const std::vector<Values> rows = read_rows(*s, std::max<std::uint32_t>(options.row_height, 1));
    const Interpreted got = interpret(rows);
    EXPECT_EQ(got.bytes, payload);
    unsigned k1 = 0, k2 = 0;
    for (std::size_t i = 0; i < payload.size(); ++i) {
        k1 += static_cast<unsigned>((i + 1) * static_cast<unsigned char>(payload[i]) % 86);
        k2 += static_cast<unsigned>(i * static_cast<unsigned char>(payload[i]) % 86);
    }
    EXPECT_EQ(got.k1, k1 % 86);
    EXPECT_EQ(got.k2, k2 % 86);
}

TEST(CodablockF, Examples) {
    struct Case {
        std::string payload;
        const char* label;
        std::vector<Values> rows;  // with the row check, without the stop
    };
    // clang-format off
    const Case cases[] = {
        {"A",
         "Codablock F (9x2)",
         {{103, 100, 64, 33, 99, 100, 99, 66}, {103, 100, 11, 99, 100, 43, 64, 79}}},
        {"123456",
         "Codablock F (9x2)",
         {{103, 99, 0, 12, 34, 56, 100, 18}, {103, 100, 11, 99, 100, 45, 80, 82}}},
    };
    // clang-format on
    for (const Case& c : cases) {
        auto s = encode_codablock_f(c.payload, EncodeOptions{});
        ASSERT_TRUE(s.ok()) << c.payload;
        EXPECT_EQ(s->version_label, c.label);
        // 101 modules wide: eight 11-module values plus the 13-module stop.
        EXPECT_EQ(s->modules.width, 101u);
        EXPECT_EQ(read_rows(*s, 3), c.rows) << c.payload;
        EXPECT_EQ(s->symbology, Symbology::CodablockF);
        EXPECT_EQ(s->kind, SymbologyKind::Stacked);
        EXPECT_EQ(s->quiet_zone, 10u);
        EXPECT_EQ(s->human_readable, c.payload);
        EXPECT_STREQ(s->iso15424, "]O4");
        EXPECT_FALSE(s->bar_states.has_value());
    }
    EncodeOptions one;
    one.row_height = 1;
    // Two symbol rows of height 1 give 2*(1+1)+1 = 5 lines.
    EXPECT_EQ(encode_codablock_f("A", one)->modules.height, 5u);
    one.row_height = 0;  // read as 1
    EXPECT_EQ(encode_codablock_f("A", one)->modules.height, 5u);
    EncodeOptions q;
    q.quiet_zone = 3;
    EXPECT_EQ(encode_codablock_f("A", q)->quiet_zone, 3u);
}

TEST(CodablockF, ColumnsAndRows) {
    struct Case {
        std::string payload;
        const char* label;
    };
    const Case cases[] = {
        {std::string(16, 'A'), "Codablock F (9x5)"},  // the fourth row is full: K1, K2 open a fifth
        {std::string(17, 'A'), "Codablock F (9x5)"},
        {std::string(2726, 'A'), "Codablock F (67x44)"},
        {std::string(100, 'a'), "Codablock F (15x11)"},  // ten full rows of ten
    };
    for (const Case& c : cases) {
        auto s = encode_codablock_f(c.payload, EncodeOptions{});
        ASSERT_TRUE(s.ok()) << c.payload.size();
        EXPECT_EQ(s->version_label, c.label);
    }
}

TEST(CodablockF, ReadsBack) {
    std::string ascii;
    for (int b = 1; b < 128; ++b) ascii += static_cast<char>(b);
    std::string high;
    for (int b = 128; b < 256; ++b) high += static_cast<char>(b);
    // clang-format off
    const std::string payloads[] = {
        "A",
        "123456",
        "Codablock F 2024: 12 rows, 34 columns",
        "abc\tdef\r\nGHI",                    // set B with control characters shifted in
        "\x01\x02\x03xyz\x04\x05\x06",        // switches between A and B
        "12A4",                               // digit, digit, letter, digit
        "1234567890123456789012345678901",    // an odd digit run
        "AB12345678CD9012345678",             // switches into C mid-row
        std::string("\0\0\0", 3) + "000",     // NUL bytes, then digits
        "Gr\xC3\xBC\xC3\x9F" "e",             // FNC4 for each byte above 127
        "\x81\xE1\x82\xE2\x83\xE3",           // FNC4 with bytes from A and from B
        "\xB1\xB2\xB3\xB4",                   // digits behind FNC4 never pair in set C
        ascii,
        high,
        ascii + high + ascii,
        std::string(5000, '7'),               // digits, two to a column, beyond 2726
    };
    // clang-format on
    for (const std::string& p : payloads) {
        SCOPED_TRACE(p.size());
        expect_reads_back(p);
    }
    EncodeOptions tall;
    tall.row_height = 7;
    expect_reads_back("row height seven", tall);
}

// Random mixes of digits, control characters, both cases and high bytes, at lengths that
// cross the column steps: the planner and the row writer must always agree.
TEST(CodablockF, ReadsBackRandomMixes) {
    // A fixed seed makes a failing mix repeat.
    std::mt19937 rng(417);
    const std::string pools[] = {"0123456789", "0123456789AB",
                                 "\x01\x1F"
                                 "09az",
                                 "Aa0\x80\xB5\xE9\x9F", "9\xB9 9"};
    for (int t = 0; t < 400; ++t) {
        const std::string& pool = pools[t % 5];
        // The first 300 payloads stay short; the last 100 reach up to 1200 bytes to cross the
        // column steps.
        const std::size_t len = 1 + rng() % (t < 300 ? 60 : 1200);
        std::string p;
        for (std::size_t i = 0; i < len; ++i) p += pool[rng() % pool.size()];
        SCOPED_TRACE(t);
        auto s = encode_codablock_f(p, EncodeOptions{});
        // A random payload may exceed capacity, but then only InvalidLength is acceptable.
        if (!s.ok()) {
            EXPECT_EQ(s.error().kind, EncodeError::Kind::InvalidLength);
            continue;
        }
        expect_reads_back(p);
        // Stops at the first failing payload so one fault does not repeat 400 times.
        if (::testing::Test::HasFailure()) break;
    }
}

// Every row is a complete Code 128 symbol (start, data, Mod-103 check, stop), which
// zxing-cpp reads when the row is cut out on its own.
TEST(CodablockF, EachRowReadsAsCode128) {
    auto s = encode_codablock_f("Codablock F, proven row by row: 0123456789", EncodeOptions{});
    ASSERT_TRUE(s.ok());
    const std::size_t h = 3;
    const std::size_t rows = (s->modules.height - 1) / (h + 1);
    for (std::size_t k = 0; k < rows; ++k) {
        Symbol row;
        row.symbology = Symbology::Code128;
        row.quiet_zone = 10;
        // The row's first line is copied into 30 lines with a 10-module quiet zone, so it stands
        // alone as an ordinary Code 128 symbol.
        row.modules = BitMatrix(s->modules.width, 30);
        for (std::size_t y = 0; y < 30; ++y)
            for (std::size_t x = 0; x < s->modules.width; ++x)
                if (s->modules.get(x, k * (h + 1) + 1)) row.modules.set(x, y);
        const testing::Decoded d = testing::decode_with_zxing(row, 2);
        EXPECT_TRUE(d.found) << "row " << k << ": " << d.error;
    }
}

TEST(CodablockF, Errors) {
    auto empty = encode_codablock_f("", EncodeOptions{});
    ASSERT_FALSE(empty.ok());
    EXPECT_EQ(empty.error().kind, EncodeError::Kind::EmptyInput);

    struct Case {
        std::string payload;
        std::size_t actual;
    };
    std::string accented;
    for (int i = 0; i < 2000; ++i) accented += "\xC3\xA9";
    // The reported actual length counts each byte above 127 twice: 2000 é in UTF-8 are 4000 such
    // bytes, which count as 8000.
    const Case cases[] = {
        {std::string(2727, 'A'), 2727},
        {std::string(2000, '\xE9'), 4000},  // each byte above 127 counts twice
        {accented, 8000},
        {std::string(6000, '7'), 6000},
        {std::string(1'000'000, 'x'), 1'000'000},
    };
    for (const Case& c : cases) {
        auto e = encode_codablock_f(c.payload, EncodeOptions{});
        ASSERT_FALSE(e.ok()) << c.actual;
        EXPECT_EQ(e.error().kind, EncodeError::Kind::InvalidLength);
        EXPECT_STREQ(e.error().symbology, "Codablock F");
        EXPECT_STREQ(e.error().expected, "<= 2726 bytes");
        EXPECT_EQ(e.error().actual, c.actual);
    }
}

TEST(CodablockF, HugeRowHeightIsRefusedNotWrapped) {
    EncodeOptions o;
    // The largest row height must be refused as an option error rather than overflowing the height
    // arithmetic.
    o.row_height = 0xFFFFFFFFu;
    const Result<Symbol> s = encode_codablock_f("A", o);
    ASSERT_FALSE(s.ok());
    EXPECT_EQ(s.error().kind, EncodeError::Kind::InvalidOption);
}

TEST(CodablockF, CharacterAndNumberMaps) {
    Values row;
    append_codablock_char(row, CodablockSet::A, CODABLOCK_FNC4);
    append_codablock_char(row, CodablockSet::B, CODABLOCK_FNC4);
    append_codablock_char(row, CodablockSet::A, 0);
    append_codablock_char(row, CodablockSet::A, 31);
    append_codablock_char(row, CodablockSet::A, ' ');
    append_codablock_char(row, CodablockSet::B, '_');
    append_codablock_char(row, CodablockSet::B, 127);
    // FNC4 is 101 in set A and 100 in set B. Set A puts 0..31 at 64..95 and space at 0, and set B
    // puts '_' at 63 and 127 at 95.
    EXPECT_EQ(row, (Values{101, 100, 64, 95, 0, 63, 95}));
    row.clear();
    for (unsigned n : {0u, 31u, 32u, 47u, 48u, 85u}) append_codablock_number(row, n, CodablockSet::B);
    for (unsigned n : {0u, 85u}) append_codablock_number(row, n, CodablockSet::C);
    EXPECT_EQ(row, (Values{64, 95, 0, 15, 26, 63, 0, 85}));
}

}  // namespace
}  // namespace orvantis
