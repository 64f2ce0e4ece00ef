#include <gtest/gtest.h>

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "core/dispatch.h"
#include "core/families.h"
#include "core/matrix/maxicode.h"
#include "tests/support/decode_oracle.h"
#include "tests/support/zxing_wasm_oracle.h"

namespace orvantis {
namespace {

using Codewords = std::vector<std::uint8_t>;
using Stream = std::array<std::uint8_t, MAXICODE_CODEWORDS>;

// Every byte of a code set that stands for a character, in value order.
std::string characters_of(MaxiCodeSet set) {
    std::string s;
    for (int v = 0; v < 64; ++v)
        for (int b = 0; b < 256; ++b)
            if (lookup_maxicode_value(set, static_cast<std::uint8_t>(b)) == v) s += static_cast<char>(b);
    return s;
}

Symbol symbol_of(const Stream& stream) {
    Symbol s;
    s.symbology = Symbology::Maxicode;
    s.kind = SymbologyKind::Hexagonal;
    s.quiet_zone = MAXICODE_QUIET_ZONE;
    s.modules = draw_maxicode_raster(build_maxicode_grid(stream));
    return s;
}

// --- Code sets ----------------------------------------------------------------------------

TEST(MaxiCodeSets, SetsAAndBHoldTheirCharactersAtTheStandardValues) {
    struct Case {
        int byte;
        int a;  // -1: not in the set
        int b;
    };
    const Case cases[] = {
        {'\r', 0, -1}, {'A', 1, -1}, {'Z', 26, -1}, {0x1C, 28, 28}, {0x1D, 29, 29}, {0x1E, 30, 30},
        {0x1F, -1, -1}, {' ', 32, 47}, {'"', 34, -1}, {'/', 47, 50}, {'0', 48, -1}, {'9', 57, -1},
        {':', 58, 51}, {'`', -1, 0}, {'a', -1, 1}, {'z', -1, 26}, {'{', -1, 32}, {'}', -1, 34},
        {'~', -1, 35}, {0x7F, -1, 36}, {';', -1, 37}, {'_', -1, 46}, {',', 44, 48}, {'.', 46, 49},
        {'@', -1, 52}, {'!', -1, 53}, {'|', -1, 54}, {0x80, -1, -1}, {0xFF, -1, -1},
    };
    for (const Case& c : cases) {
        const auto byte = static_cast<std::uint8_t>(c.byte);
        EXPECT_EQ(lookup_maxicode_set_a_value(byte).value_or(255), c.a < 0 ? 255 : c.a) << "byte " << c.byte;
        EXPECT_EQ(lookup_maxicode_set_b_value(byte).value_or(255), c.b < 0 ? 255 : c.b) << "byte " << c.byte;
    }
}

TEST(MaxiCodeSets, SetsCToECoverEveryOtherByte) {
    using S = MaxiCodeSet;
    EXPECT_EQ(lookup_maxicode_value(S::C, 0xC0), 0);
    EXPECT_EQ(lookup_maxicode_value(S::C, 0xDF), 36);
    EXPECT_EQ(lookup_maxicode_value(S::C, 0x80), 48);
    EXPECT_EQ(lookup_maxicode_value(S::D, 0xE9), 9);
    EXPECT_EQ(lookup_maxicode_value(S::D, 0xFF), 36);
    EXPECT_EQ(lookup_maxicode_value(S::D, 0x94), 57);
    EXPECT_EQ(lookup_maxicode_value(S::E, 0x00), 0);
    EXPECT_EQ(lookup_maxicode_value(S::E, 0x1B), 30);
    EXPECT_EQ(lookup_maxicode_value(S::E, 0x1F), 35);
    EXPECT_EQ(lookup_maxicode_value(S::E, 0x9E), 57);
    for (S s : {S::C, S::D, S::E}) EXPECT_EQ(lookup_maxicode_value(s, ' '), 59);
    for (int b = 0; b < 256; ++b) {
        int sets = 0;
        for (S s : {S::A, S::B, S::C, S::D, S::E}) sets += lookup_maxicode_value(s, static_cast<std::uint8_t>(b)).has_value();
        EXPECT_GE(sets, 1) << "byte " << b;
    }
}

// --- Message codewords --------------------------------------------------------------------

TEST(MaxiCodeMessage, LatchesShiftsLocksAndNumericShift) {
    struct Case {
        const char* name;
        std::string data;
        Codewords expected;
    };
    const Case cases[] = {
        {"set A, one codeword a byte", "A B.C/D:E", {1, 32, 2, 46, 3, 47, 4, 58, 5}},
        {"lower case latches to B", "abc", {63, 1, 2, 3}},
        {"each change of case latches", "aBc", {63, 1, 63, 2, 63, 3}},
        {"space and comma need no latch in B", "a b,c", {63, 1, 47, 2, 48, 3}},
        {"GS is 29 in set A", "A\x1D" "B", {1, 29, 2}},
        {"US comes from set E", "\x1F", {62, 35}},
        {"eight digits one by one", "12345678", {49, 50, 51, 52, 53, 54, 55, 56}},
        {"nine digits by numeric shift", "123456789", {31, 7, 22, 60, 52, 21}},
        {"numeric shift keeps set B", "a1234567890", {63, 1, 31, 7, 22, 60, 52, 21, 63, 48}},
        {"single shift to C", "\xC0", {60, 0}},
        {"single shift to D and E", "\xE9\x01", {61, 9, 62, 1}},
        {"three of C before more data: shifts", "\xC0\xC1\xC2X", {60, 0, 60, 1, 60, 2, 24}},
        {"four of C at the end: lock-in, latch A before pads", "\xC0\xC1\xC2\xC3", {60, 60, 0, 1, 2, 3, 58}},
        {"locked C latches to B", "\xC0\xC1\xC2\xC3" "a", {60, 60, 0, 1, 2, 3, 63, 1}},
        {"locked C shifts to D", "\xC0\xC1\xC2\xC3\xE0", {60, 60, 0, 1, 2, 3, 61, 0, 58}},
        {"UTF-8 as its bytes", "\xC3\xA9", {60, 3, 62, 44}},
    };
    for (const Case& c : cases) EXPECT_EQ(encode_maxicode_message(c.data, 93), c.expected) << c.name;
    // A message that fills the symbol needs no latch before pads that never come.
    EXPECT_EQ(encode_maxicode_message("\xC0\xC1\xC2\xC3", 6), (Codewords{60, 60, 0, 1, 2, 3}));
}

TEST(MaxiCodeCarrier, SplitsTheStructuredCarrierMessage) {
    const std::string with_header = "[)>\x1E" "01\x1D" "96152382802\x1D" "840\x1D" "001\x1D" "1Z";
    const std::optional<MaxiCodeCarrier> c = split_maxicode_carrier(with_header);
    ASSERT_TRUE(c);
    EXPECT_EQ(c->postcode, "152382802");
    EXPECT_EQ(c->country, 840);
    EXPECT_EQ(c->service_class, 1);
    EXPECT_EQ(c->header_length, 9u);
    EXPECT_EQ(c->postcode_index, 9u);
    EXPECT_EQ(with_header.substr(c->rest_index), "1Z");
    for (const char* not_carrier : {"HELLO", "12345\x1D" "84\x1D" "001\x1D", "12345\x1D" "840\x1D" "001",
                                    "1234567890\x1D" "840\x1D" "001\x1D", "ab\x1D" "840\x1D" "001\x1D",
                                    "\x1D" "840\x1D" "001\x1D", "12345\x1D" "8A0\x1D" "001\x1D"})
        EXPECT_FALSE(split_maxicode_carrier(not_carrier)) << not_carrier;
}

TEST(MaxiCodeCarrier, PacksModePostcodeCountryAndServiceFromTheLowBitUp) {
    // Mode 2: 4-bit mode, 30-bit postcode, 6-bit length, 10-bit country, 10-bit service.
    const std::uint64_t bits = 2 | (std::uint64_t{12345} << 4) | (std::uint64_t{5} << 34) |
                               (std::uint64_t{840} << 40) | (std::uint64_t{1} << 50);
    std::array<std::uint8_t, 10> expected{};
    for (int k = 0; k < 10; ++k) expected[k] = static_cast<std::uint8_t>((bits >> (6 * k)) & 63);
    EXPECT_EQ(build_maxicode_carrier_primary(2, "12345", 840, 1), expected);
    // Mode 3: six Code Set A characters, first most significant; short codes end in spaces.
    EXPECT_EQ(build_maxicode_carrier_primary(3, "B1050", 56, 999), build_maxicode_carrier_primary(3, "B1050 ", 56, 999));
}

// --- Grid and raster ----------------------------------------------------------------------

TEST(MaxiCodeRaster, HexagonCentresFollowTheGridGeometry) {
    EXPECT_EQ(maxicode_centre_y(0), 2u);
    EXPECT_EQ(maxicode_centre_y(32), 131u);
    EXPECT_EQ(maxicode_centre_x(0, 0), 2u);
    EXPECT_EQ(maxicode_centre_x(1, 0), 5u);  // 4.5 rounds away from zero
    EXPECT_EQ(maxicode_centre_x(0, 29), 145u);
    EXPECT_EQ(maxicode_centre_x(1, 28), 142u);

    MaxiCodeGrid grid{};
    grid[0] = 1;                         // (0, 0)
    grid[32 * MAXICODE_COLUMNS + 5] = 1;  // (32, 5): its last pixel row falls off the raster
    const BitMatrix m = draw_maxicode_raster(grid);
    ASSERT_EQ(m.width, MAXICODE_WIDTH);
    ASSERT_EQ(m.height, MAXICODE_HEIGHT);
    const char* hexagon[] = {".###..", "#####.", "#####.", "#####.", ".###..", "......"};
    for (std::size_t y = 0; y < 6; ++y)
        for (std::size_t x = 0; x < 6; ++x) EXPECT_EQ(m.get(x, y), hexagon[y][x] == '#') << x << "," << y;
    const std::size_t x = maxicode_centre_x(32, 5);
    EXPECT_TRUE(m.get(x, 132));
    EXPECT_TRUE(m.get(x - 1, 129));
    EXPECT_FALSE(m.get(x - 2, 129));
}

TEST(MaxiCodeRaster, BullseyeRingsAroundTheCentre) {
    const BitMatrix m = draw_maxicode_raster(MaxiCodeGrid{});
    struct Pixel {
        int dx, dy;
        bool dark;
    };
    const Pixel pixels[] = {{0, 0, false},  {3, 0, false},  {4, 0, true},    {7, 0, true},  {8, 0, false},
                            {11, 0, false}, {12, 0, true},  {14, 0, true},   {16, 0, false}, {19, 0, true},
                            {22, 0, true},  {0, -22, true}, {0, 22, true},   {-22, 0, true}, {16, 16, false},
                            {23, 0, false}, {2, 2, false},  {3, 3, true},    {-6, -6, false}, {-8, -8, true},
                            {-10, -10, true}, {-15, -15, true}};
    for (const Pixel& p : pixels)
        EXPECT_EQ(m.get(static_cast<std::size_t>(74 + p.dx), static_cast<std::size_t>(66 + p.dy)), p.dark)
            << p.dx << "," << p.dy;
}

TEST(MaxiCodeRaster, CellsTheBullseyeReachesKeepTheirOwnValue) {
    // With rows 129/32 pixels apart, the centres of four data cells lie within 22.8 pixels
    // of the bullseye's centre; the rings must not overwrite them.
    for (const MaxiCodeCell c : {MaxiCodeCell{11, 16}, MaxiCodeCell{12, 18}, MaxiCodeCell{13, 18}, MaxiCodeCell{14, 19}}) {
        const std::size_t x = maxicode_centre_x(c.row, c.column), y = maxicode_centre_y(c.row);
        MaxiCodeGrid grid{};
        EXPECT_FALSE(draw_maxicode_raster(grid).get(x, y)) << int{c.row} << "," << int{c.column};
        grid[c.row * MAXICODE_COLUMNS + c.column] = 1;
        EXPECT_TRUE(draw_maxicode_raster(grid).get(x, y)) << int{c.row} << "," << int{c.column};
    }
}

TEST(MaxiCodeGrid, PlacementCoversEachCellOnceAndKeepsTheOrientationCells) {
    std::array<int, MAXICODE_ROWS * MAXICODE_COLUMNS> uses{};
    for (std::size_t cw = 0; cw < MAXICODE_CODEWORDS; ++cw)
        for (unsigned bit = 0; bit < 6; ++bit) {
            const MaxiCodeCell c = maxicode_bit_cell(cw, bit);
            ASSERT_LT(c.row, MAXICODE_ROWS);
            ASSERT_LT(c.column, c.row % 2 == 0 ? MAXICODE_COLUMNS : MAXICODE_COLUMNS - 1);
            ++uses[c.row * MAXICODE_COLUMNS + c.column];
        }
    for (const MaxiCodeCell c : MAXICODE_FIXED_DARK_CELLS) ++uses[c.row * MAXICODE_COLUMNS + c.column];
    for (int u : uses) EXPECT_LE(u, 1);
    // Rules of the secondary message: codeword 20 at B(0, 0), 34 at B(1, 13), 136 down the right edge.
    EXPECT_EQ(maxicode_bit_cell(20, 0).column, 1);
    EXPECT_EQ(maxicode_bit_cell(34, 0).column, 27);
    EXPECT_EQ(maxicode_bit_cell(34, 0).row, 3);
    EXPECT_EQ(maxicode_bit_cell(136, 1).row, 2);
    EXPECT_EQ(maxicode_bit_cell(136, 1).column, 29);

    Stream all_light{};
    const MaxiCodeGrid grid = build_maxicode_grid(all_light);
    int dark = 0;
    for (std::uint8_t v : grid) dark += v;
    EXPECT_EQ(dark, static_cast<int>(MAXICODE_FIXED_DARK_CELLS.size()));
}

// --- Round trips --------------------------------------------------------------------------

struct RoundTrip {
    const char* name;
    std::string payload;
    unsigned mode;  // 0: chosen by encode_maxicode
    std::uint8_t ecc_level;
    const char* label;
    const char* identifier;
};

std::vector<RoundTrip> round_trips() {
    std::string set_a = characters_of(MaxiCodeSet::A);
    std::string set_b = characters_of(MaxiCodeSet::B);
    std::string set_c = characters_of(MaxiCodeSet::C);
    std::string set_d = characters_of(MaxiCodeSet::D);
    std::string set_e = characters_of(MaxiCodeSet::E);
    std::string binary;
    for (int b = 0; b < 256; b += 7) binary += static_cast<char>((b * 37 + 11) & 0xFF);
    const char* m4 = "MaxiCode Mode 4 (30x33 hex)";
    return {
        {"capitals", "HELLO WORLD", 0, 2, m4, "]U0"},
        {"mixed case, digits and numeric shift", "Hello, World! 123456789 abc", 0, 2, m4, "]U0"},
        {"all of set A", set_a, 0, 2, m4, "]U0"},
        {"all of set B", set_b, 0, 2, m4, "]U0"},
        {"set C", set_c.substr(0, 40), 0, 2, m4, "]U0"},
        {"set D", set_d.substr(0, 40), 0, 2, m4, "]U0"},
        {"set E", set_e.substr(0, 40), 0, 2, m4, "]U0"},
        {"sets C to E mixed with A", "A\xC0" "B\xE0" "C\x01" "D\x9F", 0, 2, m4, "]U0"},
        {"long number", "012345678901234567890123456789012345678901234567890123456789", 0, 2, m4, "]U0"},
        {"binary", binary, 0, 2, m4, "]U0"},
        {"UTF-8 bytes", "caf\xC3\xA9 \xE2\x82\xAC", 0, 2, m4, "]U0"},
        {"93 codewords", std::string(93, 'Q'), 0, 2, m4, "]U0"},
        {"mode 5 at level 3", "ENHANCED error correction", 0, 3, "MaxiCode Mode 5 (30x33 hex)", "]U0"},
        {"mode 5 full", std::string(77, '7'), 0, 4, "MaxiCode Mode 5 (30x33 hex)", "]U0"},
        {"mode 6", "READER PROGRAMMING", 6, 2, "MaxiCode Mode 6 (30x33 hex)", "]U0"},
        {"mode 4 chosen explicitly", "Explicit", 4, 2, m4, "]U0"},
        {"mode 2", "152382802\x1D" "840\x1D" "001\x1D" "1Z00004951\x1DUPSN\x1D" "06X610\x1D", 0, 2,
         "MaxiCode Mode 2 (30x33 hex)", "]U1"},
        {"mode 2 with header", "[)>\x1E" "01\x1D" "96152382802\x1D" "840\x1D" "001\x1D" "1Z00004951\x1E\x04", 0, 2,
         "MaxiCode Mode 2 (30x33 hex)", "]U1"},
        {"mode 2 leading zeros, no rest", "00123\x1D" "840\x1D" "001\x1D", 0, 2, "MaxiCode Mode 2 (30x33 hex)", "]U1"},
        {"mode 3", "B1050A\x1D" "056\x1D" "999\x1D" "Rue de la Loi 16", 0, 2, "MaxiCode Mode 3 (30x33 hex)", "]U1"},
        {"mode 3 with numeric postcode", "123456\x1D" "250\x1D" "002\x1D" "x", 3, 2, "MaxiCode Mode 3 (30x33 hex)", "]U1"},
        {"mode 2 full secondary", "12345\x1D" "840\x1D" "001\x1D" + std::string(84, 'Z'), 0, 2,
         "MaxiCode Mode 2 (30x33 hex)", "]U1"},
    };
}

// Both readers: zxing-cpp 1.4 in-process, and zxing-wasm in one node run for the lot.
TEST(MaxiCodeRoundTrip, ZxingReadsEveryModeBackByteForByte) {
    const std::vector<RoundTrip> cases = round_trips();
    std::vector<testing::Raster> rasters;
    for (const RoundTrip& c : cases) {
        EncodeOptions options;
        options.ecc_level = c.ecc_level;
        Result<Symbol> r = c.mode == 0 ? encode_maxicode(c.payload, options) : encode_maxicode_mode(c.payload, c.mode, options);
        ASSERT_TRUE(r.ok()) << c.name << ": " << format_error_message(r.error());
        EXPECT_EQ(r->version_label, c.label) << c.name;
        EXPECT_STREQ(r->iso15424, c.identifier) << c.name;
        rasters.push_back(testing::rasterize(*r, 3));
        const testing::Decoded d = testing::decode_with_zxing(rasters.back(), *r);
        ASSERT_TRUE(d.found) << c.name << ": " << d.error;
        // zxing-cpp 1.4 reads value 0 of set A as LF; ISO/IEC 16023 and zxing-wasm have CR.
        std::string expected = c.payload;
        if (c.name == std::string_view("all of set A")) expected[0] = '\n';
        EXPECT_EQ(d.bytes, expected) << c.name;
        EXPECT_EQ(d.symbology_identifier, c.identifier) << c.name;
    }
    const std::vector<testing::Decoded> wasm = testing::decode_with_zxing_wasm(rasters, "MaxiCode");
    ASSERT_EQ(wasm.size(), cases.size());
    for (std::size_t k = 0; k < cases.size(); ++k) {
        ASSERT_TRUE(wasm[k].found) << cases[k].name << ": " << wasm[k].error;
        EXPECT_EQ(wasm[k].bytes, cases[k].payload) << cases[k].name;
        EXPECT_EQ(wasm[k].symbology_identifier, cases[k].identifier) << cases[k].name;
    }
}

TEST(MaxiCodeRoundTrip, EveryCodewordIsReadWhereItIsPlaced) {
    // Reed-Solomon would hide a misplaced codeword; with each block corrupted up to its
    // capacity, one more wrong codeword anywhere makes the symbol unreadable.
    const std::pair<std::string, unsigned> payloads[] = {
        {"CAPACITY TEST 0123456789 abcdefghij", 4},
        {"Enhanced: \xC0\xC1\xC2\xC3\xC4 123456789", 5},
        {"152382802\x1D" "840\x1D" "001\x1D" "1Z00004951", 2},
        {"B1050A\x1D" "056\x1D" "999\x1D" "rest", 3},
        {"PROGRAM", 6},
    };
    for (const auto& [payload, mode] : payloads) {
        Result<Stream> stream = build_maxicode_codewords(payload, mode);
        ASSERT_TRUE(stream.ok()) << payload;
        const std::size_t t = mode == 5 ? 14 : 10;  // errors each secondary half corrects
        for (bool early : {true, false}) {
            Stream corrupted = *stream;
            for (std::size_t k = 0; k < 5; ++k) corrupted[early ? k : 19 - k] ^= 0x3F;
            for (std::size_t parity = 0; parity < 2; ++parity)
                for (std::size_t k = 0; k < t; ++k) {
                    const std::size_t at = early ? 20 + 2 * k + parity : MAXICODE_CODEWORDS - 2 - 2 * k + parity;
                    corrupted[at] ^= 0x3F;
                }
            const testing::Decoded d = testing::decode_with_zxing(symbol_of(corrupted));
            EXPECT_TRUE(d.found) << "mode " << mode << (early ? " early" : " late") << ": " << d.error;
            EXPECT_EQ(d.bytes, payload) << "mode " << mode;
        }
    }
}

// --- Symbol and errors --------------------------------------------------------------------

TEST(MaxiCodeSymbol, FieldsAndQuietZone) {
    Result<Symbol> r = encode_symbology(Symbology::Maxicode, "ABC", EncodeOptions{});
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(r->symbology, Symbology::Maxicode);
    EXPECT_EQ(r->kind, SymbologyKind::Hexagonal);
    EXPECT_EQ(r->modules.width, 149u);
    EXPECT_EQ(r->modules.height, 133u);
    EXPECT_EQ(r->quiet_zone, 6u);  // the catalogue row says 1
    EXPECT_EQ(r->human_readable, "ABC");
    EXPECT_EQ(r->version_label, "MaxiCode Mode 4 (30x33 hex)");
    EXPECT_STREQ(r->iso15424, "]U0");
    EXPECT_FALSE(r->bar_states);
    EncodeOptions options;
    options.quiet_zone = 2;
    EXPECT_EQ(encode_maxicode("ABC", options)->quiet_zone, 2u);
}

TEST(MaxiCodeSymbol, ShortMessagesPadWithThirtyThree) {
    Result<Stream> s = build_maxicode_codewords("ABC", 4);
    ASSERT_TRUE(s.ok());
    EXPECT_EQ((*s)[0], 4);
    EXPECT_EQ((std::vector<std::uint8_t>(s->begin() + 1, s->begin() + 10)), (Codewords{1, 2, 3, 33, 33, 33, 33, 33, 33}));
    for (std::size_t k = 20; k < 104; ++k) EXPECT_EQ((*s)[k], 33) << k;
}

TEST(MaxiCodeSymbol, ModeFollowsThePayloadAndTheLevel) {
    struct Case {
        std::string payload;
        std::uint8_t ecc_level;
        const char* label;
    };
    const Case cases[] = {
        {"12345\x1D" "840\x1D" "001\x1D", 2, "MaxiCode Mode 2 (30x33 hex)"},
        {"12345\x1D" "840\x1D" "001\x1D", 4, "MaxiCode Mode 2 (30x33 hex)"},
        {"AB12CD\x1D" "826\x1D" "001\x1D", 2, "MaxiCode Mode 3 (30x33 hex)"},
        // Mode 3 would give it back padded to six: "AB12  ".
        {"AB12\x1D" "826\x1D" "001\x1D", 2, "MaxiCode Mode 4 (30x33 hex)"},
        {"ABCDEFG\x1D" "826\x1D" "001\x1D", 2, "MaxiCode Mode 4 (30x33 hex)"},  // too long for mode 3
        // A rest that starts with a header would be read back with the fields moved after it.
        {"12345\x1D" "840\x1D" "001\x1D[)>\x1E" "01\x1D" "96", 2, "MaxiCode Mode 4 (30x33 hex)"},
        {"plain", 0, "MaxiCode Mode 4 (30x33 hex)"},
        {"plain", 1, "MaxiCode Mode 4 (30x33 hex)"},
        {"plain", 3, "MaxiCode Mode 5 (30x33 hex)"},
    };
    for (const Case& c : cases) {
        EncodeOptions options;
        options.ecc_level = c.ecc_level;
        Result<Symbol> r = encode_maxicode(c.payload, options);
        ASSERT_TRUE(r.ok()) << c.payload;
        EXPECT_EQ(r->version_label, c.label) << c.payload;
    }
}

TEST(MaxiCodeErrors, RejectsWithTheExactMessage) {
    struct Case {
        const char* name;
        std::string payload;
        unsigned mode;  // 0: encode_maxicode
        std::uint8_t ecc_level;
        EncodeError::Kind kind;
        const char* message;
    };
    using K = EncodeError::Kind;
    const Case cases[] = {
        {"empty", "", 0, 2, K::EmptyInput, "input data must not be empty"},
        {"empty in mode 2", "", 2, 2, K::EmptyInput, "input data must not be empty"},
        {"94 codewords", std::string(94, 'A'), 0, 2, K::DataTooLarge, "MaxiCode: payload too large (94 > max 93)"},
        {"latch makes 94", std::string(93, 'a'), 0, 2, K::DataTooLarge, "MaxiCode: payload too large (94 > max 93)"},
        {"mode 5 holds 77", std::string(78, 'A'), 0, 3, K::DataTooLarge, "MaxiCode: payload too large (78 > max 77)"},
        {"mode 6 holds 93", std::string(94, 'A'), 6, 2, K::DataTooLarge, "MaxiCode: payload too large (94 > max 93)"},
        {"mode 2 secondary holds 84", "12345\x1D" "840\x1D" "001\x1D" + std::string(85, 'A'), 0, 2, K::DataTooLarge,
         "MaxiCode: payload too large (85 > max 84)"},
        {"mode 1", "A", 1, 2, K::InvalidOption, "invalid option: MaxiCode mode must be 2 to 6"},
        {"mode 7", "A", 7, 2, K::InvalidOption, "invalid option: MaxiCode mode must be 2 to 6"},
        {"mode 2 without carrier fields", "HELLO", 2, 2, K::InvalidOption,
         "invalid option: MaxiCode mode 2 and 3 need postal code, 3-digit country and 3-digit service class, each "
         "followed by GS"},
        {"mode 3 with a two-digit country", "AB1\x1D" "84\x1D" "001\x1D", 3, 2, K::InvalidOption,
         "invalid option: MaxiCode mode 2 and 3 need postal code, 3-digit country and 3-digit service class, each "
         "followed by GS"},
        {"mode 2 letter in the postcode", "[)>\x1E" "01\x1D" "96" "123A5\x1D" "840\x1D" "001\x1D", 2, 2,
         K::InvalidCharacter, "MaxiCode: invalid character 'A' at index 12"},
        {"mode 3 postcode of seven", "ABCDEFG\x1D" "826\x1D" "001\x1D", 3, 2, K::InvalidLength,
         "MaxiCode: invalid length 7 (expected 1 to 6 characters)"},
    };
    for (const Case& c : cases) {
        EncodeOptions options;
        options.ecc_level = c.ecc_level;
        Result<Symbol> r = c.mode == 0 ? encode_maxicode(c.payload, options) : encode_maxicode_mode(c.payload, c.mode, options);
        ASSERT_FALSE(r.ok()) << c.name;
        EXPECT_EQ(r.error().kind, c.kind) << c.name;
        EXPECT_EQ(format_error_message(r.error()), c.message) << c.name;
    }
}

TEST(MaxiCodeErrors, NinetyThreeCodewordsFitWhateverTheirMix) {
    EXPECT_TRUE(encode_maxicode(std::string(93, 'A'), EncodeOptions{}).ok());
    EXPECT_TRUE(encode_maxicode(std::string(92, 'a'), EncodeOptions{}).ok());  // latch + 92
    // Digits go nine to six codewords: 135 take 90 codewords, 155 take 104.
    EXPECT_TRUE(encode_maxicode(std::string(135, '5'), EncodeOptions{}).ok());
    EXPECT_FALSE(encode_maxicode(std::string(155, '5'), EncodeOptions{}).ok());
}

}  // namespace
}  // namespace orvantis
