/*
 * Tests the MaxiCode encoder through each stage it exposes, using fixed expected values and the
 * zxing readers as independent checks. The stages are code set tables, message codewords with
 * latches, the primary and secondary layout with padding, the Reed-Solomon checks, cell placement,
 * raster drawing and the error reports. A payload flows through build_maxicode_codewords into a
 * codeword stream, build_maxicode_grid turns the stream into hex cells, and draw_maxicode_raster
 * turns the cells into pixels. Some helpers start from a raw stream rather than a payload, so
 * tests can edit or corrupt codewords before drawing and then see whether a reader still recovers
 * the payload.
 */
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>
#include <string_view>
#include <vector>

#include "core/dispatch.h"
#include "core/families.h"
#include "core/math/reed_solomon.h"
#include "core/matrix/maxicode.h"
#include "tests/support/decode_oracle.h"
#include "tests/support/zxing_wasm_oracle.h"

namespace orvantis {
namespace {

using Codewords = std::vector<std::uint8_t>;
using Stream = std::array<std::uint8_t, MAXICODE_CODEWORDS>;

// Every byte of Code Set A (a = true) or B that stands for a character, in value order.
std::string characters_of_set(bool a) {
    std::string s;
    // The value loop is the outer one, so the string comes out ordered by codeword value. If a
    // value had several bytes, all of them would appear. Bytes with no value in the set match no v
    // and are skipped.
    for (int v = 0; v < 64; ++v)
        for (int b = 0; b < 256; ++b) {
            const auto byte = static_cast<std::uint8_t>(b);
            if ((a ? lookup_maxicode_set_a_value(byte) : lookup_maxicode_set_b_value(byte)) == v)
                s += static_cast<char>(b);
        }
    return s;
}

// Builds a symbol straight from a stream, skipping payload encoding and its checks. Only the four
// fields shown are set; every other field keeps its default.
Symbol symbol_of(const Stream& stream) {
    Symbol s;
    s.symbology = Symbology::Maxicode;
    s.kind = SymbologyKind::Hexagonal;
    s.quiet_zone = MAXICODE_QUIET_ZONE;
    s.modules = draw_maxicode_raster(build_maxicode_grid(stream));
    return s;
}

Stream codewords_of(std::string_view payload) {
    Result<Stream> s = build_maxicode_codewords(payload);
    // A failed build records a non-fatal failure and yields an all-zero stream, so the test goes
    // on and its later comparisons fail too.
    if (!s) ADD_FAILURE() << format_error_message(s.error());
    return s ? *s : Stream{};
}

// --- Code sets ----------------------------------------------------------------------------

TEST(MaxiCodeSets, SetsAAndBHoldTheirCharactersAtTheStandardValues) {
    struct Case {
        int byte;
        int a;  // -1: not in the set
        int b;
    };
    // clang-format off
    const Case cases[] = {
        {'\r', 0, -1}, {'A', 1, -1},   {'Z', 26, -1},  {0x1C, 28, -1}, {0x1D, 29, -1}, {0x1E, 30, -1},
        {0x1F, -1, -1}, {' ', 32, 47}, {'"', 34, -1},  {'/', 47, 50},  {'0', 48, -1},  {'9', 57, -1},
        {':', 58, 51}, {'`', -1, 0},   {'a', -1, 1},   {'z', -1, 26},  {';', -1, 37},  {'_', -1, 46},
        {',', 44, 48}, {'.', 46, 49},  {'@', -1, 52},  {'!', -1, 53},  {'|', -1, 54},  {'{', -1, -1},
        {'}', -1, -1}, {'~', -1, -1},  {0x7F, -1, -1}, {0x1B, -1, -1}, {0x00, -1, -1}, {0x80, -1, -1},
        {0xFF, -1, -1},
    };
    // clang-format on
    for (const Case& c : cases) {
        const auto byte = static_cast<std::uint8_t>(c.byte);
        // Both sides use 255 for an absent value: value_or turns a missing lookup into 255, and
        // the table's -1 is mapped to 255.
        EXPECT_EQ(lookup_maxicode_set_a_value(byte).value_or(255), c.a < 0 ? 255 : c.a) << "byte " << c.byte;
        EXPECT_EQ(lookup_maxicode_set_b_value(byte).value_or(255), c.b < 0 ? 255 : c.b) << "byte " << c.byte;
    }
    // Values never given to a character: 27 ECI, 31 numeric shift, 33 pad, the shifts and
    // latches from 59 up; in B also 27 to 36 and 55 up.
    EXPECT_EQ(characters_of_set(true).size(), 56u);
    // Worked count: set A has 64 values minus 8 unassigned (27, 31, 33, 59 to 63), giving 56. Set
    // B has 64 minus 10 (27 to 36) minus 9 (55 to 63), giving 45.
    EXPECT_EQ(characters_of_set(false).size(), 45u);
}

// --- Message codewords --------------------------------------------------------------------

TEST(MaxiCodeMessage, SetAOneCodewordAByteAndLatchesToB) {
    // characters_of_set returns bytes in value order, so the expected codewords run upward.
    // Starting in set A, the encoder must emit them with no latch at all.
    Codewords all_a;
    for (char ch : characters_of_set(true))
        all_a.push_back(*lookup_maxicode_set_a_value(static_cast<std::uint8_t>(ch)));
    struct Case {
        const char* name;
        std::string data;
        Codewords expected;
    };
    // Value 63 latches to the other set in either direction. For "aBc" that gives 63 then 1, 63
    // then 2, 63 then 3: six codewords for three bytes. Bytes held by both sets (space , . / :)
    // stay in the current set.
    const Case cases[] = {
        {"all of set A, one codeword a byte", characters_of_set(true), all_a},
        {"capitals, digits and punctuation", "A B.C/D:E-1,2", {1, 32, 2, 46, 3, 47, 4, 58, 5, 45, 49, 44, 50}},
        {"lower case start costs 63", "abc", {63, 1, 2, 3}},
        {"each change of case latches", "aBc", {63, 1, 63, 2, 63, 3}},
        {"space , . / : never latch from B", "a b,c.d/e:f", {63, 1, 47, 2, 48, 3, 49, 4, 50, 5, 51, 6}},
        {"space , . / : never latch from A", "A b,C", {1, 32, 63, 2, 48, 63, 3}},
        {"FS GS RS are 28 29 30", "\x1C\x1D\x1E", {28, 29, 30}},
        {"GS from B latches back to A", "a\x1D", {63, 1, 63, 29}},
        {"digits after lower case latch to A", "x12", {63, 24, 63, 49, 50}},
    };
    for (const Case& c : cases) {
        Result<Codewords> r = encode_maxicode_message(c.data);
        // ASSERT ends the test at the first case that fails to encode, since dereferencing r would
        // be invalid.
        ASSERT_TRUE(r.ok()) << c.name;
        EXPECT_EQ(*r, c.expected) << c.name;
    }
}

// Stream layout as indexed here: 0 is the mode, 1 to 9 the primary data, 10 to 19 the primary
// checks (not compared), and 20 to 103 the 84 secondary data codewords.
TEST(MaxiCodeMessage, PrimaryTakesNineCodewordsAndPadsWith33) {
    struct Case {
        std::string payload;
        Codewords primary;    // codewords 1 to 9 after the mode
        Codewords secondary;  // its first codewords; the rest up to 84 must be 33
    };
    // In "ABCDEFGHij" the latch 63 takes the ninth primary slot, and 'i' and 'j' then continue in
    // set B in the secondary message. The set state carries across the boundary.
    const Case cases[] = {
        {"ABC", {1, 2, 3, 33, 33, 33, 33, 33, 33}, {}},
        {"ABCDEFGHI", {1, 2, 3, 4, 5, 6, 7, 8, 9}, {}},
        {"ABCDEFGHIJ", {1, 2, 3, 4, 5, 6, 7, 8, 9}, {10}},
        {"ABCDEFGHij", {1, 2, 3, 4, 5, 6, 7, 8, 63}, {9, 10}},
    };
    for (const Case& c : cases) {
        const Stream s = codewords_of(c.payload);
        EXPECT_EQ(s[0], MAXICODE_MODE) << c.payload;
        EXPECT_EQ(Codewords(s.begin() + 1, s.begin() + 10), c.primary) << c.payload;
        Codewords secondary = c.secondary;
        // Fills the rest of the 84 secondary slots with the pad value, so any stray codeword after
        // the payload is caught.
        secondary.resize(84, MAXICODE_PAD);
        EXPECT_EQ(Codewords(s.begin() + 20, s.begin() + 104), secondary) << c.payload;
    }
}

TEST(MaxiCodeMessage, ChecksAreReedSolomonOverGf64) {
    // Each check block, appended to its data, is a codeword of the code with roots
    // alpha^1 .. alpha^n: the syndromes vanish.
    const Stream s = codewords_of("Check THE checks 0123456789");
    const ConstantGaloisField<6>& gf = GF64_43;
    auto syndromes_vanish = [&](const std::vector<std::uint16_t>& block, std::size_t n) {
        for (std::size_t root = 1; root <= n; ++root) {
            std::uint16_t acc = 0;
            // Horner evaluation at alpha^root: the first element of the block is the
            // highest-degree coefficient. A zero result at every root 1..n means the block is a
            // codeword of that code.
            for (std::uint16_t v : block) acc = static_cast<std::uint16_t>(gf.mul(acc, gf.exp[root]) ^ v);
            if (acc != 0) return false;
        }
        return true;
    };
    // Primary block: 10 data codewords plus 10 checks, tested against 10 roots.
    EXPECT_TRUE(syndromes_vanish(std::vector<std::uint16_t>(s.begin(), s.begin() + 20), 10));
    for (std::size_t parity = 0; parity < 2; ++parity) {
        std::vector<std::uint16_t> block;
        // The secondary message is split by index parity into two interleaved blocks. Each takes
        // 42 of the data codewords 20 to 103 and 20 of the checks from 104 on, and is tested
        // against 20 roots.
        for (std::size_t k = 0; k < 42; ++k) block.push_back(s[20 + 2 * k + parity]);
        for (std::size_t k = 0; k < 20; ++k) block.push_back(s[104 + 2 * k + parity]);
        EXPECT_TRUE(syndromes_vanish(block, 20)) << "parity " << parity;
    }
}

// --- Grid and raster ----------------------------------------------------------------------

TEST(MaxiCodeRaster, HexagonCentresFollowTheGridGeometry) {
    // These pin the top and bottom row centres and the first and last centres of even and odd
    // rows. Odd rows start half a step right of even ones.
    EXPECT_EQ(maxicode_centre_y(0), 2u);
    EXPECT_EQ(maxicode_centre_y(32), 131u);
    EXPECT_EQ(maxicode_centre_x(0, 0), 2u);
    EXPECT_EQ(maxicode_centre_x(1, 0), 5u);  // 4.5 rounds away from zero
    EXPECT_EQ(maxicode_centre_x(0, 29), 145u);
    EXPECT_EQ(maxicode_centre_x(1, 28), 142u);

    MaxiCodeGrid grid{};
    // Grid index is row * MAXICODE_COLUMNS + column, for every row. Odd rows leave their last
    // index unused.
    grid[0] = 1;                          // (0, 0)
    grid[32 * MAXICODE_COLUMNS + 5] = 1;  // (32, 5): its last pixel row falls off the raster
    grid[1 * MAXICODE_COLUMNS + 29] = 1;  // column 29 of an odd row is never drawn
    const BitMatrix m = draw_maxicode_raster(grid);
    ASSERT_EQ(m.width, MAXICODE_WIDTH);
    ASSERT_EQ(m.height, MAXICODE_HEIGHT);
    // The cell at (0, 0) has its centre at pixel (2, 2). Its hexagon is five pixel rows deep, 3,
    // 5, 5, 5 and 3 pixels wide, and the sixth row and column stay light.
    const char* hexagon[] = {".###..", "#####.", "#####.", "#####.", ".###..", "......"};
    for (std::size_t y = 0; y < 6; ++y)
        for (std::size_t x = 0; x < 6; ++x) EXPECT_EQ(m.get(x, y), hexagon[y][x] == '#') << x << "," << y;
    // Row 32's centre is at y 131, so its hexagon spans rows 129 to 133. Row 132 is dark and row
    // 133 lies outside the 133-pixel height. The top row is 3 wide, so x - 1 is dark and x - 2 is
    // light.
    const std::size_t x = maxicode_centre_x(32, 5);
    EXPECT_TRUE(m.get(x, 132));
    EXPECT_TRUE(m.get(x - 1, 129));
    EXPECT_FALSE(m.get(x - 2, 129));
    // Cell (0, 29) is light, so any dark pixel here could only come from the odd row's column 29.
    for (std::size_t y = 0; y < 10; ++y)
        for (std::size_t px = 140; px < MAXICODE_WIDTH; ++px) EXPECT_FALSE(m.get(px, y)) << px << "," << y;
}

TEST(MaxiCodeRaster, BullseyeRingsAroundTheCentre) {
    // An empty grid leaves only the bullseye, centred at (74, 66).
    const BitMatrix m = draw_maxicode_raster(MaxiCodeGrid{});
    struct Pixel {
        int dx, dy;
        bool dark;
    };
    // Along +x: light 0 to 3, dark 4 to 7, light 8 to 11, dark 12 to 14, light 16, dark 19 to 22,
    // light 23. Diagonals check the radius, not the offset: (3, 3) is 4.24 and dark, (-6, -6) is
    // 8.49 and light, (16, 16) is 22.6, past the outer ring, and light.
    const Pixel pixels[] = {{0, 0, false},    {3, 0, false},   {4, 0, true},  {7, 0, true},    {8, 0, false},
                            {11, 0, false},   {12, 0, true},   {14, 0, true}, {16, 0, false},  {19, 0, true},
                            {22, 0, true},    {0, -22, true},  {0, 22, true}, {-22, 0, true},  {16, 16, false},
                            {23, 0, false},   {2, 2, false},   {3, 3, true},  {-6, -6, false}, {-8, -8, true},
                            {-10, -10, true}, {-15, -15, true}};
    for (const Pixel& p : pixels)
        EXPECT_EQ(m.get(static_cast<std::size_t>(74 + p.dx), static_cast<std::size_t>(66 + p.dy)), p.dark)
            << p.dx << "," << p.dy;
}

TEST(MaxiCodeRaster, CellsTheBullseyeReachesKeepTheirOwnValue) {
    // With rows 129/32 pixels apart, the centres of four data cells lie within 22.8 pixels
    // of the bullseye's centre; the rings must not overwrite them.
    for (const MaxiCodeCell c :
         {MaxiCodeCell{11, 16}, MaxiCodeCell{12, 18}, MaxiCodeCell{13, 18}, MaxiCodeCell{14, 19}}) {
        const std::size_t x = maxicode_centre_x(c.row, c.column), y = maxicode_centre_y(c.row);
        MaxiCodeGrid grid{};
        // On an empty grid each of these centres is light, so the rings paint no dark pixel there.
        // Setting the cell must then darken it.
        EXPECT_FALSE(draw_maxicode_raster(grid).get(x, y)) << int{c.row} << "," << int{c.column};
        grid[c.row * MAXICODE_COLUMNS + c.column] = 1;
        EXPECT_TRUE(draw_maxicode_raster(grid).get(x, y)) << int{c.row} << "," << int{c.column};
    }
}

// The raster drawn pixel by pixel: every dark hexagon, then the bullseye rings over every
// pixel within 22.8 of (74, 66) except those of codeword cells' hexagons.
BitMatrix reference_raster(const MaxiCodeGrid& grid) {
    // kept marks the pixels of every hexagon that holds a codeword bit, whatever the bit's value.
    // Ring painting skips them, while the hexagons of fixed cells can be overwritten.
    BitMatrix m(MAXICODE_WIDTH, MAXICODE_HEIGHT);
    std::vector<bool> kept(MAXICODE_WIDTH * MAXICODE_HEIGHT);
    auto hexagon = [&](int row, int column, auto&& visit) {
        const std::size_t x = maxicode_centre_x(row, column), y = maxicode_centre_y(row);
        for (std::size_t dy = 0; dy < 5; ++dy) {
            // The half-width is 1 on the top and bottom pixel rows and 2 on the three middle ones,
            // giving the 3-5-5-5-3 shape.
            const std::size_t half = dy == 0 || dy == 4 ? 1 : 2;
            for (std::size_t px = x - half; px <= x + half; ++px)
                if (px < MAXICODE_WIDTH && y + dy - 2 < MAXICODE_HEIGHT) visit(px, y + dy - 2);
        }
    };
    // Odd rows stop one column short, so their last grid entry is never drawn, even in the
    // all-dark grid.
    for (int r = 0; r < MAXICODE_ROWS; ++r)
        for (int k = 0; k < (r % 2 == 0 ? MAXICODE_COLUMNS : MAXICODE_COLUMNS - 1); ++k)
            if (grid[r * MAXICODE_COLUMNS + k]) hexagon(r, k, [&](std::size_t x, std::size_t y) { m.set(x, y); });
    for (std::size_t cw = 0; cw < MAXICODE_CODEWORDS; ++cw)
        for (unsigned bit = 0; bit < 6; ++bit) {
            const MaxiCodeCell c = maxicode_bit_cell(cw, bit);
            hexagon(c.row, c.column, [&](std::size_t x, std::size_t y) { kept[y * MAXICODE_WIDTH + x] = true; });
        }
    for (std::size_t y = 0; y < MAXICODE_HEIGHT; ++y)
        for (std::size_t x = 0; x < MAXICODE_WIDTH; ++x) {
            const double d = std::hypot(static_cast<double>(x) - 74.0, static_cast<double>(y) - 66.0);
            if (d > 22.8 || kept[y * MAXICODE_WIDTH + x]) continue;
            // Rings both set and clear pixels within radius 22.8. Because this runs after the
            // hexagons, a gap between rings clears any hexagon pixels that are not kept.
            m.set(x, y, (d >= 3.67 && d <= 7.34) || (d >= 11.01 && d <= 14.68) || (d >= 18.35 && d <= 22.02));
        }
    return m;
}

TEST(MaxiCodeRaster, MatchesThePixelByPixelDrawing) {
    // All light, all dark, and the grids of real payloads. The fixed cells next to the
    // bullseye ((13, 10), (21, 12), ...) are drawn over; codeword cells never are.
    MaxiCodeGrid all_dark{};
    all_dark.fill(1);
    std::vector<MaxiCodeGrid> grids = {MaxiCodeGrid{}, all_dark};
    for (const char* payload : {"HELLO WORLD", "Mixed Case 0123456789 abc", "a|b"})
        if (Result<Stream> s = build_maxicode_codewords(payload)) grids.push_back(build_maxicode_grid(*s));
    for (std::size_t g = 0; g < grids.size(); ++g) {
        const BitMatrix expected = reference_raster(grids[g]);
        // Pixels are compared one by one, and the ASSERT stops at the first mismatch so a bad grid
        // reports one pixel, not thousands.
        const BitMatrix actual = draw_maxicode_raster(grids[g]);
        for (std::size_t y = 0; y < MAXICODE_HEIGHT; ++y)
            for (std::size_t x = 0; x < MAXICODE_WIDTH; ++x)
                ASSERT_EQ(actual.get(x, y), expected.get(x, y)) << "grid " << g << " pixel " << x << "," << y;
    }
}

TEST(MaxiCodeGrid, PlacementCoversEachCellOnceAndKeepsTheOrientationCells) {
    std::array<int, MAXICODE_ROWS * MAXICODE_COLUMNS> uses{};
    for (std::size_t cw = 0; cw < MAXICODE_CODEWORDS; ++cw)
        for (unsigned bit = 0; bit < 6; ++bit) {
            const MaxiCodeCell c = maxicode_bit_cell(cw, bit);
            ASSERT_LT(c.row, MAXICODE_ROWS);
            ASSERT_LT(c.column, c.row % 2 == 0 ? MAXICODE_COLUMNS : MAXICODE_COLUMNS - 1);
            // Codeword bits and fixed dark cells together may claim a cell at most once; a count
            // of 2 would mean two bits share one hexagon.
            ++uses[c.row * MAXICODE_COLUMNS + c.column];
        }
    for (const MaxiCodeCell c : MAXICODE_FIXED_DARK_CELLS) ++uses[c.row * MAXICODE_COLUMNS + c.column];
    for (int u : uses) EXPECT_LE(u, 1);
    // (10, 16) is the mode codeword's bit of weight 4, not an orientation cell.
    EXPECT_EQ(maxicode_bit_cell(0, 3).row, 10);
    EXPECT_EQ(maxicode_bit_cell(0, 3).column, 16);
    // Rules of the secondary message: codeword 20 at B(0, 0), 34 at B(1, 13), 136 down the right edge.
    EXPECT_EQ(maxicode_bit_cell(20, 0).column, 1);
    EXPECT_EQ(maxicode_bit_cell(34, 0).column, 27);
    EXPECT_EQ(maxicode_bit_cell(34, 0).row, 3);
    EXPECT_EQ(maxicode_bit_cell(136, 1).row, 2);
    EXPECT_EQ(maxicode_bit_cell(136, 1).column, 29);

    // A stream of zero codewords leaves 23 dark cells, which pins how many cells the grid darkens
    // on its own.
    const MaxiCodeGrid grid = build_maxicode_grid(Stream{});
    int dark = 0;
    for (std::uint8_t v : grid) dark += v;
    EXPECT_EQ(dark, 23);
}

// --- Round trips --------------------------------------------------------------------------

struct RoundTrip {
    const char* name;
    std::string payload;
};

std::vector<RoundTrip> round_trips() {
    std::string alternating;
    // Each byte needs a latch first, giving 60 codewords. The last one is 'B', so the 33 'Z's that
    // follow need no latch, making 93 codewords in all.
    for (int k = 0; k < 30; ++k) alternating += k % 2 == 0 ? 'a' : 'B';  // 60 codewords, ends in A
    return {
        {"capitals", "HELLO WORLD"},
        {"mixed case, digits and punctuation", "Hello, World! 123 abc_def|g@h; [x] <y> =z? \\^"},
        {"all of set A", characters_of_set(true)},
        {"all of set B", characters_of_set(false)},
        {"FS GS RS",
         "[)>\x1E"
         "01\x1D"
         "96ABC\x1C"
         "END"},
        {"long number", "012345678901234567890123456789012345678901234567890123456789"},
        {"93 codewords of A", std::string(93, 'Q')},
        {"93 codewords with latches", alternating + std::string(33, 'Z')},
        {"ends in set B", "ABC def"},
    };
}

// Both readers: zxing-cpp 1.4 in-process, and zxing-wasm in one node run for the lot.
TEST(MaxiCodeRoundTrip, ZxingReadsTheSymbolBackByteForByte) {
    // zxing-cpp reads each raster as it is built. The rasters are also kept and sent to zxing-wasm
    // in one batch afterwards, whose results must come back in the same order.
    const std::vector<RoundTrip> cases = round_trips();
    std::vector<testing::Raster> rasters;
    for (const RoundTrip& c : cases) {
        Result<Symbol> r = encode_maxicode(c.payload, EncodeOptions{});
        ASSERT_TRUE(r.ok()) << c.name << ": " << format_error_message(r.error());
        rasters.push_back(testing::rasterize(*r, 3));
        const testing::Decoded d = testing::decode_with_zxing(rasters.back(), *r);
        ASSERT_TRUE(d.found) << c.name << ": " << d.error;
        // zxing-cpp 1.4 reads value 0 of set A as LF; ISO/IEC 16023 and zxing-wasm have CR.
        std::string expected = c.payload;
        // The first byte of the set A string has value 0, which is '\r' by the set table test.
        if (c.name == std::string_view("all of set A")) expected[0] = '\n';
        EXPECT_EQ(d.bytes, expected) << c.name;
        EXPECT_EQ(d.symbology_identifier, "]U0") << c.name;
    }
    const std::vector<testing::Decoded> wasm = testing::decode_with_zxing_wasm(rasters, "MaxiCode");
    ASSERT_EQ(wasm.size(), cases.size());
    for (std::size_t k = 0; k < cases.size(); ++k) {
        ASSERT_TRUE(wasm[k].found) << cases[k].name << ": " << wasm[k].error;
        EXPECT_EQ(wasm[k].bytes, cases[k].payload) << cases[k].name;
        EXPECT_EQ(wasm[k].symbology_identifier, "]U0") << cases[k].name;
    }
}

// Flips every bit of codewords that Reed-Solomon can just correct: five in the primary
// message (from `primary_from` on) and ten in each half of the secondary one, early or late.
Stream at_full_error_load(Stream s, std::size_t primary_from, bool early) {
    for (std::size_t k = 0; k < 5; ++k) s[early ? primary_from + k : 19 - k] ^= 0x3F;
    for (std::size_t parity = 0; parity < 2; ++parity)
        for (std::size_t k = 0; k < 10; ++k)
            s[early ? 20 + 2 * k + parity : MAXICODE_CODEWORDS - 2 - 2 * k + parity] ^= 0x3F;
    return s;
}

TEST(MaxiCodeRoundTrip, EveryCodewordIsReadWhereItIsPlaced) {
    // Reed-Solomon would hide a misplaced codeword; with each block corrupted up to its
    // capacity, one more wrong codeword anywhere makes the symbol unreadable.
    for (const std::string payload : {"CAPACITY TEST 0123456789 abcdefghij", "Short"}) {
        const Stream stream = codewords_of(payload);
        for (bool early : {true, false}) {
            // Early runs test where data codewords sit and late runs test where checks sit. A
            // codeword read from the wrong cell would add an error past capacity.
            const testing::Decoded d = testing::decode_with_zxing(symbol_of(at_full_error_load(stream, 0, early)));
            EXPECT_TRUE(d.found) << payload << (early ? " early" : " late") << ": " << d.error;
            EXPECT_EQ(d.bytes, payload) << payload;
        }
    }
}

TEST(MaxiCodeRoundTrip, ModeCodewordCellsAreTheOnesReadersUse) {
    // Mode 4 leaves five of the six mode bits light. The reader takes the mode from the low
    // four bits, so the two high bits may carry anything: set them, recompute the primary
    // checks and load the primary message with five errors elsewhere; a mode cell misplaced
    // would be a sixth.
    const std::string payload = "MODE CELLS";
    const ConstantGaloisField<6>& gf = GF64_43;
    for (std::uint8_t high : {0x10, 0x20, 0x30}) {
        // Bits 4 and 5 are set while the low four mode bits stay as encoded.
        Stream s = codewords_of(payload);
        s[0] = static_cast<std::uint8_t>(MAXICODE_MODE | high);
        const std::vector<std::uint16_t> primary(s.begin(), s.begin() + 10);
        // The ten primary checks are recomputed over the edited mode and the nine data codewords,
        // so the edited stream is consistent again.
        const std::vector<std::uint16_t> checks = rs_encode_gf2m(gf, primary, 10, 1);
        std::copy(checks.begin(), checks.end(), s.begin() + 10);
        // Errors start at codeword 1, so the mode codeword is read clean only if its cells are the
        // ones the reader samples.
        const testing::Decoded d = testing::decode_with_zxing(symbol_of(at_full_error_load(s, 1, true)));
        EXPECT_TRUE(d.found) << "mode codeword " << int{s[0]} << ": " << d.error;
        EXPECT_EQ(d.bytes, payload) << "mode codeword " << int{s[0]};
    }
}

// --- Symbol and errors --------------------------------------------------------------------

TEST(MaxiCodeSymbol, FieldsAndQuietZone) {
    // Going through the dispatcher must give the same fields as encode_maxicode.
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
    // The quiet zone option overrides the default of 6, while modules and label must not change.
    options.quiet_zone = 2;
    options.ecc_level = 4;  // read by no MaxiCode path
    Result<Symbol> other = encode_maxicode("ABC", options);
    ASSERT_TRUE(other.ok());
    EXPECT_EQ(other->quiet_zone, 2u);
    EXPECT_EQ(other->version_label, "MaxiCode Mode 4 (30x33 hex)");
    EXPECT_EQ(other->modules, r->modules);
}

TEST(MaxiCodeErrors, RejectsWithTheExactFields) {
    struct Case {
        const char* name;
        std::string payload;
        EncodeError::Kind kind;
        char32_t ch;         // InvalidCharacter
        std::size_t index;   // InvalidCharacter
        std::size_t actual;  // DataTooLarge, max 93
    };
    using K = EncodeError::Kind;
    // 201 bytes would be too large, but the brace at index 200 must be reported instead: the
    // character check wins over capacity.
    std::string long_then_brace(200, 'A');
    long_then_brace += '{';
    // actual counts codewords, latches included. 93 'a' is 1 latch plus 93 bytes, 94 in all; 60
    // 'a' then 60 'A' is 1 + 60 + 1 + 60 = 122. A UTF-8 byte pair is reported by its first byte
    // and that byte's offset.
    const Case cases[] = {
        {"empty", "", K::EmptyInput, 0, 0, 0},
        {"left brace", "ab{", K::InvalidCharacter, '{', 2, 0},
        {"right brace", "}", K::InvalidCharacter, '}', 0, 0},
        {"tilde", "A~", K::InvalidCharacter, '~', 1, 0},
        {"DEL", "AB\x7F", K::InvalidCharacter, 0x7F, 2, 0},
        {"US", "A\x1F", K::InvalidCharacter, 0x1F, 1, 0},
        {"ESC", "\x1B", K::InvalidCharacter, 0x1B, 0, 0},
        {"NUL", std::string("A\0B", 3), K::InvalidCharacter, 0, 1, 0},
        {"0x80", "\x80", K::InvalidCharacter, 0x80, 0, 0},
        {"0xFF", "abc\xFF", K::InvalidCharacter, 0xFF, 3, 0},
        {"UTF-8 reported by its first byte", "caf\xC3\xA9", K::InvalidCharacter, 0xC3, 3, 0},
        {"94 codewords", std::string(94, 'A'), K::DataTooLarge, 0, 0, 94},
        {"a latch makes 94", std::string(93, 'a'), K::DataTooLarge, 0, 0, 94},
        {"many latches", std::string(60, 'a') + std::string(60, 'A'), K::DataTooLarge, 0, 0, 122},
        {"too long and a rejected byte: the byte", long_then_brace, K::InvalidCharacter, '{', 200, 0},
    };
    for (const Case& c : cases) {
        Result<Symbol> r = encode_maxicode(c.payload, EncodeOptions{});
        ASSERT_FALSE(r.ok()) << c.name;
        const EncodeError& e = r.error();
        EXPECT_EQ(e.kind, c.kind) << c.name;
        if (c.kind == K::InvalidCharacter) {
            EXPECT_STREQ(e.symbology, "MaxiCode") << c.name;
            EXPECT_EQ(e.ch, c.ch) << c.name;
            EXPECT_EQ(e.index, c.index) << c.name;
        } else if (c.kind == K::DataTooLarge) {
            EXPECT_STREQ(e.symbology, "MaxiCode") << c.name;
            EXPECT_EQ(e.max_capacity, 93u) << c.name;
            EXPECT_EQ(e.actual, c.actual) << c.name;
        }
    }
    EXPECT_EQ(format_error_message(encode_maxicode(std::string(94, 'A'), EncodeOptions{}).error()),
              "MaxiCode: payload too large (94 > max 93)");
    EXPECT_EQ(format_error_message(encode_maxicode("a{", EncodeOptions{}).error()),
              "MaxiCode: invalid character '{' at index 1");
}

TEST(MaxiCodeErrors, NinetyThreeCodewordsFitWhateverTheirMix) {
    std::string alternating;
    // The last byte, at k = 45, is 'B', so the string ends in set A.
    for (int k = 0; k < 46; ++k) alternating += k % 2 == 0 ? 'a' : 'B';  // 92 codewords
    for (const std::string& payload :
         {std::string(93, 'A'), std::string(92, 'a'), alternating + "C", alternating + " "})
        EXPECT_TRUE(encode_maxicode(payload, EncodeOptions{}).ok()) << payload;
    EXPECT_FALSE(encode_maxicode(alternating + "a", EncodeOptions{}).ok());  // latch + 'a' = 94
}

}  // namespace
}  // namespace orvantis
