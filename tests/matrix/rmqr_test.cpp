#include "core/matrix/rmqr.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/dispatch.h"
#include "core/families.h"
#include "core/math/reed_solomon.h"
#include "tests/support/reference_routines.h"
#include "tests/support/zxing_wasm_oracle.h"

namespace orvantis {
namespace {

std::size_t size_index(const char* name) {
    for (std::size_t i = 0; i < RMQR_SIZES.size(); ++i)
        if (std::string(RMQR_SIZES[i].name) == name) return i;
    ADD_FAILURE() << "no size " << name;
    return 0;
}

// A payload of n bytes running through every byte value, digits and letters included.
std::string payload_of(std::size_t n, unsigned seed = 0) {
    std::string s;
    for (std::size_t i = 0; i < n; ++i) s += static_cast<char>((i * 37 + seed * 11 + 48) % 256);
    return s;
}

// The symbol of one size and level, whatever size the search would pick: the encoder's
// stages run on a size of our choosing, so sizes the search never reaches are read too.
Symbol symbol_at(const RmqrSize& size, bool level_h, std::string_view payload) {
    const std::vector<std::uint8_t> data = build_rmqr_data_codewords(payload, size, level_h);
    const std::vector<std::uint8_t> stream = build_rmqr_codeword_stream(data, size, level_h);
    BitMatrix modules(size.width, size.height), function_modules(size.width, size.height);
    draw_rmqr_function_patterns(modules, function_modules, size, level_h);
    place_rmqr_codewords(modules, function_modules, stream);
    Symbol s;
    s.symbology = Symbology::Rmqr;
    s.kind = SymbologyKind::Matrix;
    s.modules = std::move(modules);
    s.quiet_zone = 2;
    return s;
}

std::size_t max_bytes(const RmqrSize& size, bool level_h) {
    return (8 * std::size_t{size.data_codewords(level_h)} - 3 - size.count_bits) / 8;
}

// Bit i of a format copy read back from the grid, by the placement rules of each side.
std::uint32_t read_finder_side(const BitMatrix& m) {
    std::uint32_t v = 0;
    for (unsigned i = 0; i < 18; ++i) v |= std::uint32_t{m.get(8 + i / 5, 1 + i % 5)} << i;
    return v;
}
std::uint32_t read_sub_finder_side(const BitMatrix& m) {
    const std::size_t h = m.height, w = m.width;
    std::uint32_t v = 0;
    for (unsigned i = 0; i < 15; ++i) v |= std::uint32_t{m.get(w - 8 + i / 5, h - 6 + i % 5)} << i;
    for (unsigned i = 15; i < 18; ++i) v |= std::uint32_t{m.get(w - 5 + (i - 15), h - 6)} << i;
    return v;
}

EncodeOptions at_level(std::uint8_t ecc_level) {
    EncodeOptions o;
    o.ecc_level = ecc_level;
    return o;
}

TEST(Rmqr, SizeFollowsTheByteCountAtEachLevel) {
    struct Range {
        bool level_h;
        std::size_t first, last;
        const char* name;
    };
    const Range ranges[] = {
        {false, 1, 5, "R7x43"},      {false, 6, 6, "R11x27"},   {false, 7, 11, "R7x59"},   {false, 12, 18, "R11x43"},
        {false, 19, 20, "R9x59"},    {false, 21, 30, "R11x59"}, {false, 31, 36, "R13x59"}, {false, 37, 41, "R11x77"},
        {false, 42, 51, "R13x77"},   {false, 52, 65, "R15x77"}, {false, 66, 86, "R15x99"}, {false, 87, 98, "R17x99"},
        {false, 99, 150, "R17x139"}, {true, 1, 2, "R7x43"},     {true, 3, 4, "R11x27"},    {true, 5, 6, "R7x59"},
        {true, 7, 10, "R11x43"},     {true, 11, 14, "R11x59"},  {true, 15, 18, "R13x59"},  {true, 19, 21, "R11x77"},
        {true, 22, 27, "R13x77"},    {true, 28, 29, "R15x77"},  {true, 30, 46, "R15x99"},  {true, 47, 54, "R17x99"},
        {true, 55, 74, "R17x139"},
    };
    for (const Range& r : ranges) {
        const std::size_t want = size_index(r.name);
        for (std::size_t n = r.first; n <= r.last; ++n)
            EXPECT_EQ(choose_rmqr_size(n, r.level_h), want) << n << " bytes, level " << (r.level_h ? 'H' : 'M');
        for (std::size_t n : {r.first, r.last}) {
            Result<Symbol> s = encode_rmqr(payload_of(n), at_level(r.level_h ? 3 : 2));
            ASSERT_TRUE(s.ok());
            EXPECT_EQ(s->version_label, std::string("rMQR ") + r.name + (r.level_h ? " (H)" : " (M)"));
            EXPECT_EQ(s->modules.height, RMQR_SIZES[want].height);
            EXPECT_EQ(s->modules.width, RMQR_SIZES[want].width);
        }
    }
    EXPECT_EQ(choose_rmqr_size(151, false), std::nullopt);
    EXPECT_EQ(choose_rmqr_size(75, true), std::nullopt);
    EXPECT_EQ(choose_rmqr_size(SIZE_MAX / 4, false), std::nullopt);
}

TEST(Rmqr, RefusesWhatNoSizeHolds) {
    struct Case {
        std::size_t bytes;
        std::uint8_t ecc_level;
        std::size_t max_capacity;
    };
    for (const Case& c : {Case{151, 0, 150}, Case{151, 2, 150}, Case{75, 3, 74}, Case{75, 4, 74}, Case{4000, 4, 74}}) {
        Result<Symbol> s = encode_symbology(Symbology::Rmqr, payload_of(c.bytes), at_level(c.ecc_level));
        ASSERT_FALSE(s.ok());
        EXPECT_EQ(s.error().kind, EncodeError::Kind::DataTooLarge);
        EXPECT_STREQ(s.error().symbology, "rMQR");
        EXPECT_EQ(s.error().max_capacity, c.max_capacity);
        EXPECT_EQ(s.error().actual, c.bytes);
    }
    Result<Symbol> empty = encode_symbology(Symbology::Rmqr, "", {});
    ASSERT_FALSE(empty.ok());
    EXPECT_EQ(empty.error().kind, EncodeError::Kind::EmptyInput);
}

TEST(Rmqr, EccLevelsZeroToTwoAreMAndThreeUpAreH) {
    const char* labels[] = {"rMQR R7x59 (M)", "rMQR R7x59 (M)", "rMQR R7x59 (M)", "rMQR R15x99 (H)", "rMQR R15x99 (H)"};
    for (std::uint8_t level = 0; level <= 4; ++level) {
        Result<Symbol> s = encode_rmqr("0123456789", at_level(level));
        ASSERT_TRUE(s.ok());
        if (level >= 3) s = encode_rmqr(payload_of(30), at_level(level));
        EXPECT_EQ(s->version_label, labels[level]) << int{level};
    }
}

TEST(Rmqr, SymbolFields) {
    Result<Symbol> s = encode_symbology(Symbology::Rmqr, "0123456789", {});
    ASSERT_TRUE(s.ok());
    EXPECT_EQ(s->symbology, Symbology::Rmqr);
    EXPECT_EQ(s->kind, SymbologyKind::Matrix);
    EXPECT_EQ(s->version_label, "rMQR R7x59 (M)");
    EXPECT_EQ(s->human_readable, "0123456789");
    EXPECT_STREQ(s->iso15424, "]Q1");
    EXPECT_EQ(s->quiet_zone, 2u);
    EXPECT_FALSE(s->bar_states.has_value());
    EncodeOptions wide;
    wide.quiet_zone = 7;
    EXPECT_EQ(encode_rmqr("A", wide)->quiet_zone, 7u);
    wide.quiet_zone = 0;
    EXPECT_EQ(encode_rmqr("A", wide)->quiet_zone, 0u);
}

TEST(Rmqr, DataCodewordsAreByteModeWithTerminatorAndPads) {
    struct Case {
        std::string_view payload;
        const char* size;
        bool level_h;
        std::vector<std::uint8_t> codewords;
    };
    const Case cases[] = {
        // 011 001 00110001 000, zero bits to the byte, then pads.
        {"1", "R7x43", false, {0x64, 0xC4, 0x00, 236, 17, 236}},
        // Digits stay bytes: 011 1010 then "0123456789" and 3 zero bits fill 90 of 96 bits: no pads.
        {"0123456789", "R7x59", false, {0x74, 0x60, 0x62, 0x64, 0x66, 0x68, 0x6A, 0x6C, 0x6E, 0x70, 0x72, 0x00}},
        // A full R7x43 at H: 011 010 then two bytes leaves 2 bits, too few for the whole terminator.
        {std::string_view("\xFF\x00", 2), "R7x43", true, {0x6B, 0xFC, 0x00}},
    };
    for (const Case& c : cases) {
        const RmqrSize& size = RMQR_SIZES[size_index(c.size)];
        EXPECT_EQ(build_rmqr_data_codewords(c.payload, size, c.level_h), c.codewords) << c.payload;
    }
    // A payload at the count field's limit fails loudly rather than writing a wrong count.
    EXPECT_THROW((void)build_rmqr_data_codewords(payload_of(8), RMQR_SIZES[0], false), InternalError);
}

TEST(Rmqr, BlocksAreShorterFirstAndInterleaved) {
    // R17x139 at H: 76 data codewords in 6 blocks of 12, 12, 13, 13, 13, 13 with 26 check codewords each.
    const RmqrSize& size = RMQR_SIZES[size_index("R17x139")];
    std::vector<std::uint8_t> data(76);
    for (std::size_t i = 0; i < data.size(); ++i) data[i] = static_cast<std::uint8_t>(i);
    const std::vector<std::uint8_t> stream = build_rmqr_codeword_stream(data, size, true);
    ASSERT_EQ(stream.size(), 232u);
    const std::size_t starts[] = {0, 12, 24, 37, 50, 63};
    for (std::size_t i = 0; i < 12; ++i)
        for (std::size_t b = 0; b < 6; ++b) EXPECT_EQ(stream[6 * i + b], starts[b] + i);
    EXPECT_EQ((std::vector<std::uint8_t>(stream.begin() + 72, stream.begin() + 76)),
              (std::vector<std::uint8_t>{36, 49, 62, 75}));
    const std::vector<std::uint8_t> last_block(data.begin() + 63, data.end());
    const std::vector<std::uint8_t> checks = testing::reference_rs_encode(GF256_11D, last_block, 26, 0);
    for (std::size_t i = 0; i < 26; ++i) EXPECT_EQ(stream[76 + 6 * i + 5], checks[i]) << i;
}

TEST(Rmqr, FormatCopiesCarryLevelAndSizeUnderTheirMasks) {
    // R7x43 at M has data bits 0: the copies are the masks themselves.
    Result<Symbol> smallest = encode_rmqr("A", {});
    ASSERT_TRUE(smallest.ok());
    EXPECT_EQ(read_finder_side(smallest->modules), 0x1FAB2u);
    EXPECT_EQ(read_sub_finder_side(smallest->modules), 0x20A7Bu);
    for (std::size_t i = 0; i < RMQR_SIZES.size(); ++i)
        for (bool level_h : {false, true}) {
            const Symbol s = symbol_at(RMQR_SIZES[i], level_h, "A");
            const std::uint32_t word = rmqr_format_word(level_h, RMQR_SIZES[i].version_indicator);
            EXPECT_EQ(word >> 12, (level_h ? 32u : 0u) + RMQR_SIZES[i].version_indicator);
            // A BCH code word is a multiple of its generator over GF(2).
            std::uint32_t r = word;
            for (int bit = 17; bit >= 12; --bit)
                if ((r >> bit) & 1u) r ^= 0x1F25u << (bit - 12);
            EXPECT_EQ(r, 0u) << RMQR_SIZES[i].name;
            EXPECT_EQ(read_finder_side(s.modules), word ^ 0x1FAB2u) << RMQR_SIZES[i].name;
            EXPECT_EQ(read_sub_finder_side(s.modules), word ^ 0x20A7Bu) << RMQR_SIZES[i].name;
        }
}

// The grid as text, '#' dark, '.' light, one line a row.
std::vector<std::string> picture(const BitMatrix& m) {
    std::vector<std::string> rows(m.height, std::string(m.width, '.'));
    for (std::size_t y = 0; y < m.height; ++y)
        for (std::size_t x = 0; x < m.width; ++x)
            if (m.get(x, y)) rows[y][x] = '#';
    return rows;
}

TEST(Rmqr, FrameOfSevenNineAndElevenRows) {
    // Columns 0 to 7 and the last five columns; '?' is a data or format module.
    struct Case {
        const char* size;
        std::vector<std::string> left;
        std::vector<std::string> right;
    };
    const std::vector<std::string> finder = {"#######.", "#.....#.", "#.###.#.", "#.###.#.",
                                             "#.###.#.", "#.....#.", "#######."};
    const std::vector<std::string> sub_finder = {"#####", "#...#", "#.#.#", "#...#", "#####"};
    auto join = [](std::vector<std::string> a, const std::vector<std::string>& b) {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    };
    const Case cases[] = {
        // No separator row, no bottom-left corner; format bits 15-17 above the sub-finder.
        {"R7x43", finder, join({"#.###", "..#.#"}, sub_finder)},  // 0x20A7B: bits 15-17 are 0, 0, 1
        // The bottom row of the corner pattern only.
        {"R9x43", join(finder, {"........", "###.#.#."}), join({"#.###", "???.#", "????#", "????."}, sub_finder)},
        {"R11x27", join(finder, {"........", "#???????", "#.??????", "###.#.#."}),
         join({"#.###", "???.#", "????#", "????.", "????#", "????."}, sub_finder)},
    };
    for (const Case& c : cases) {
        const RmqrSize& size = RMQR_SIZES[size_index(c.size)];
        BitMatrix m(size.width, size.height), f(size.width, size.height);
        draw_rmqr_function_patterns(m, f, size, false);
        ASSERT_EQ(c.left.size(), size.height);
        ASSERT_EQ(c.right.size(), size.height);
        const std::vector<std::string> rows = picture(m);
        const std::vector<std::string> marked = picture(f);
        for (std::size_t y = 0; y < size.height; ++y) {
            SCOPED_TRACE(std::string(c.size) + " row " + std::to_string(y));
            for (const auto& [want, x0] :
                 {std::pair{c.left[y], std::size_t{0}}, std::pair{c.right[y], std::size_t{size.width} - 5}})
                for (std::size_t k = 0; k < want.size(); ++k) {
                    if (want[k] == '?') continue;
                    EXPECT_EQ(rows[y][x0 + k], want[k]) << "column " << x0 + k;
                    EXPECT_EQ(marked[y][x0 + k], '#') << "column " << x0 + k;
                }
        }
    }
}

TEST(Rmqr, AlignmentPatternsAndTheirTimingColumn) {
    const RmqrSize& size = RMQR_SIZES[size_index("R17x139")];
    BitMatrix m(size.width, size.height), f(size.width, size.height);
    draw_rmqr_function_patterns(m, f, size, false);
    for (std::size_t x : size.alignment_columns) {
        SCOPED_TRACE(x);
        for (std::size_t y = 0; y < size.height; ++y) {
            EXPECT_TRUE(f.get(x, y));
            const bool in_pattern = y < 3 || y + 3 >= size.height;
            const bool centre = y == 1 || y + 2 == size.height;
            EXPECT_EQ(m.get(x, y), in_pattern ? !centre : y % 2 == 0) << y;
            if (in_pattern) {
                EXPECT_TRUE(m.get(x - 1, y) && m.get(x + 1, y));
            } else {
                EXPECT_FALSE(f.get(x - 1, y) || f.get(x + 1, y)) << y;
            }
        }
    }
}

TEST(Rmqr, DataModulesLeaveTheStatedRemainder) {
    const std::size_t remainder[] = {0, 2, 3, 2, 1, 3, 0, 6, 2, 4, 6, 7, 3, 4};
    for (std::size_t i = 0; i < RMQR_SIZES.size(); ++i) {
        const RmqrSize& size = RMQR_SIZES[i];
        BitMatrix m(size.width, size.height), f(size.width, size.height);
        draw_rmqr_function_patterns(m, f, size, true);
        std::size_t free = 0;
        for (std::size_t y = 0; y < size.height; ++y)
            for (std::size_t x = 0; x < size.width; ++x) free += !f.get(x, y);
        EXPECT_EQ(free, 8 * std::size_t{size.total_codewords} + remainder[i]) << size.name;
    }
}

TEST(Rmqr, RemainderModulesCarryOnlyTheMask) {
    // R13x59 has 6 remainder modules; with the whole sequence zero every data module is the mask.
    const RmqrSize& size = RMQR_SIZES[size_index("R13x59")];
    BitMatrix m(size.width, size.height), f(size.width, size.height);
    draw_rmqr_function_patterns(m, f, size, false);
    const BitMatrix frame = m;
    place_rmqr_codewords(m, f, std::vector<std::uint8_t>(size.total_codewords, 0));
    for (std::size_t y = 0; y < size.height; ++y)
        for (std::size_t x = 0; x < size.width; ++x)
            EXPECT_EQ(m.get(x, y), f.get(x, y) ? frame.get(x, y) : (y / 2 + x / 3) % 2 == 0) << x << "," << y;
    // The first codeword goes up the two columns left of the right timing column, right
    // module first, from the first free row above the sub-finder (row 12 - 5 = 7, where
    // column 56 holds a format bit); the ninth module is past the sequence.
    place_rmqr_codewords(m, f, std::vector<std::uint8_t>{0xFF});
    const std::pair<std::size_t, std::size_t> first_codeword[] = {{57, 7}, {57, 6}, {56, 6}, {57, 5},
                                                                  {56, 5}, {57, 4}, {56, 4}, {57, 3}};
    ASSERT_TRUE(f.get(56, 7));
    for (const auto& [x, y] : first_codeword) EXPECT_EQ(m.get(x, y), (y / 2 + x / 3) % 2 != 0) << x << "," << y;
    EXPECT_EQ(m.get(56, 3), (3 / 2 + 56 / 3) % 2 == 0);
}

TEST(Rmqr, ZxingWasmReadsEverySizeAtBothLevels) {
    // Each size at each level full to the last byte (a short terminator leaves the reader no
    // slack about the data capacity) and with one byte, then the encoder's own picks.
    // The reader also refuses each size with one check codeword fewer a block: with the
    // full reads this pins every block structure. One node run for all.
    struct Read {
        std::string label;
        std::string payload;  // empty: must not be read
    };
    std::vector<Read> reads;
    std::vector<testing::Raster> rasters;
    for (std::size_t i = 0; i < RMQR_SIZES.size(); ++i) {
        for (bool level_h : {false, true}) {
            const RmqrSize& size = RMQR_SIZES[i];
            const std::string label = std::string(size.name) + (level_h ? " H" : " M");
            for (std::size_t n : {max_bytes(size, level_h), std::size_t{1}}) {
                reads.push_back({label + " " + std::to_string(n) + " bytes", payload_of(n, static_cast<unsigned>(i))});
                rasters.push_back(testing::rasterize(symbol_at(size, level_h, reads.back().payload), 3));
            }
            RmqrSize thinner = size;
            (level_h ? thinner.h_data_codewords : thinner.m_data_codewords) += size.blocks(level_h);
            (level_h ? thinner.h_ec_codewords : thinner.m_ec_codewords) -= size.blocks(level_h);
            reads.push_back({label + " with fewer check codewords", ""});
            rasters.push_back(testing::rasterize(symbol_at(thinner, level_h, "Q"), 3));
        }
    }
    for (const char* text : {"0123456789", "HELLO WORLD", "https://example.com/r", "\xC3\xA9t\xC3\xA9 \xE2\x82\xAC"}) {
        for (std::uint8_t level : {0, 4}) {
            Result<Symbol> s = encode_symbology(Symbology::Rmqr, text, at_level(level));
            ASSERT_TRUE(s.ok());
            reads.push_back({s->version_label, text});
            rasters.push_back(testing::rasterize(*s, 3));
        }
    }
    const std::vector<testing::Decoded> read = testing::decode_with_zxing_wasm(rasters, "rMQRCode");
    ASSERT_EQ(read.size(), rasters.size());
    for (std::size_t k = 0; k < read.size(); ++k) {
        SCOPED_TRACE(reads[k].label);
        if (reads[k].payload.empty()) {
            EXPECT_FALSE(read[k].found) << read[k].bytes;
            EXPECT_EQ(read[k].error.find("oracle failed"), std::string::npos) << read[k].error;
            continue;
        }
        if (!read[k].found) {
            ADD_FAILURE() << read[k].error;
            continue;
        }
        EXPECT_EQ(read[k].format, "rMQRCode");
        EXPECT_EQ(read[k].bytes, reads[k].payload);
        EXPECT_EQ(read[k].symbology_identifier, "]Q1");
    }
}

}  // namespace
}  // namespace orvantis
