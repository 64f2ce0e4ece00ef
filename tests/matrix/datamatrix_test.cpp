/*
 * Tests the Data Matrix ECC 200 family stage by stage. The stages are ASCII encodation to
 * codewords, size choice from DATAMATRIX_SIZES, padding with Reed–Solomon check codewords in
 * interleaved blocks, module placement into a DataMatrixMapping, and drawing the finder and clock
 * tracks around each region. Whole symbols are then checked by their fields, by their errors, and
 * by decoding with zxing-cpp and libdmtx. The lower stages get hand-built inputs, so a fault can
 * be traced to one stage. Error correction is checked twice: against reference_rs_encode and with
 * syndromes computed here from the field's exp table.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/dispatch.h"
#include "core/families.h"
#include "core/math/reed_solomon.h"
#include "core/matrix/datamatrix.h"
#include "tests/support/decode_oracle.h"
#include "tests/support/reference_routines.h"

namespace orvantis {
namespace {

using Codewords = std::vector<std::uint8_t>;

// Sets only the rectangular flag. On failure it records a non-fatal failure and returns an empty
// Symbol, so the test keeps running.
Symbol encode_ok(Symbology s, std::string_view payload, bool rectangular = false) {
    EncodeOptions options;
    options.dm_rectangular = rectangular;
    Result<Symbol> r = encode_datamatrix_family(s, payload, options);
    if (!r) {
        ADD_FAILURE() << "encode failed: " << format_error_message(r.error());
        return {};
    }
    return std::move(r).value();
}

// Returns DATAMATRIX_SIZES.size() when no entry matches the symbol's dimensions. No valid index
// has that value, so an equality check against an expected index fails.
std::size_t size_index_of(const Symbol& symbol) {
    for (std::size_t i = 0; i < DATAMATRIX_SIZES.size(); ++i)
        if (DATAMATRIX_SIZES[i].rows == symbol.modules.height && DATAMATRIX_SIZES[i].columns == symbol.modules.width)
            return i;
    return DATAMATRIX_SIZES.size();
}

// --- ASCII encodation -----------------------------------------------------------------------

struct AsciiCase {
    const char* name;
    std::string data;
    bool gs1;
    Codewords expected;
};

// The cases show the codeword rules. A digit pair is 130 plus its value, so "12" gives 142 and
// "99" gives 229. A single ASCII character is its code plus 1, so 'A' gives 66. A byte of 128 or
// more is 235 followed by the byte minus 127. FNC1 is 232, and a GS inside GS1 data also becomes
// 232.
TEST(DataMatrixAscii, EncodesDigitPairsBytesShiftsAndFnc1) {
    // clang-format off
    const AsciiCase cases[] = {
        {"digit pairs", "123456", false, {142, 164, 186}},
        {"pair bounds", "0099", false, {130, 229}},
        {"letter", "A", false, {66}},
        {"digit then letter", "1A", false, {50, 66}},
        {"last digit alone", "123", false, {142, 52}},
        {"digit split by letter", "1A2", false, {50, 66, 51}},
        {"highest ASCII", "\x7F", false, {128}},
        {"GS outside GS1", "\x1D", false, {30}},
        {"GS in GS1 mode", "10A\x1D" "21B", true, {232, 140, 66, 232, 151, 67}},
        {"byte 128 and 255", "\x80\xFF", false, {235, 1, 235, 128}},
        {"two-byte UTF-8", "\xC3\xA9", false, {235, 68, 235, 42}},
        // (01)09506000134352(17)271231 joined: FNC1 first, none after the fixed-length AI 01.
        {"GS1 element string", "010950600013435217271231", true,
         {232, 131, 139, 180, 190, 130, 143, 173, 182, 147, 157, 142, 161}},
    };
    // clang-format on
    for (const AsciiCase& c : cases) EXPECT_EQ(encode_datamatrix_ascii(c.data, c.gs1), c.expected) << c.name;
}

// --- Size choice ----------------------------------------------------------------------------

struct SizeCase {
    std::size_t codewords;
    bool rectangular;
    // Zero rows marks a count that no size can hold.
    int rows;  // 0: nothing holds it
    int columns;
};

// The cases sit on the boundaries: 3 codewords fit 10x10 and 4 need 12x12. The largest size holds
// 1558. With rectangular shapes, 50 codewords fall back to the square 32x32, because the
// rectangles stop at 49.
TEST(DataMatrixSize, ChoosesTheFirstSizeThatHolds) {
    const SizeCase cases[] = {
        {1, false, 10, 10},      {3, false, 10, 10},      {4, false, 12, 12},  {1304, false, 132, 132},
        {1305, false, 144, 144}, {1558, false, 144, 144}, {1559, false, 0, 0}, {5, true, 8, 18},
        {6, true, 8, 32},        {49, true, 16, 48},      {50, true, 32, 32},  {1559, true, 0, 0},
    };
    for (const SizeCase& c : cases) {
        const std::optional<std::size_t> index = choose_datamatrix_size(c.codewords, c.rectangular);
        if (c.rows == 0) {
            EXPECT_FALSE(index.has_value()) << c.codewords;
            continue;
        }
        ASSERT_TRUE(index.has_value()) << c.codewords;
        EXPECT_EQ(DATAMATRIX_SIZES[*index].rows, c.rows) << c.codewords << " rect " << c.rectangular;
        EXPECT_EQ(DATAMATRIX_SIZES[*index].columns, c.columns) << c.codewords << " rect " << c.rectangular;
    }
}

TEST(DataMatrixSize, TableGeometryIsConsistent) {
    for (const DataMatrixSize& s : DATAMATRIX_SIZES) {
        SCOPED_TRACE(std::to_string(s.rows) + "x" + std::to_string(s.columns));
        ASSERT_EQ(s.mapping_rows % s.region_rows, 0);
        ASSERT_EQ(s.mapping_columns % s.region_columns, 0);
        // Every region adds a finder row and a clock row. For example, 10x10 has a mapping of 8
        // and one region of 8, so 8 + 2 = 10.
        EXPECT_EQ(s.rows, s.mapping_rows + 2 * (s.mapping_rows / s.region_rows));
        EXPECT_EQ(s.columns, s.mapping_columns + 2 * (s.mapping_columns / s.region_columns));
        EXPECT_EQ(s.ec_codewords % s.blocks, 0);
        // Eight cells a codeword; four sizes leave a 2x2 corner over.
        const int cells = s.mapping_rows * s.mapping_columns;
        const int placed = 8 * (s.data_codewords + s.ec_codewords);
        // For example, 10x10 has 64 mapping cells, and 3 data plus 5 check codewords take exactly
        // 64 bits.
        EXPECT_TRUE(cells == placed || cells == placed + 4);
    }
}

// --- Padding, Reed-Solomon and interleave -----------------------------------------------------

TEST(DataMatrixStream, PadsAndAppendsCheckCodewords) {
    // Three data codewords fill 10x10, so no pad is added, and five check codewords follow.
    EXPECT_EQ(build_datamatrix_codeword_stream({142, 164, 186}, DATAMATRIX_SIZES[0]),
              (Codewords{142, 164, 186, 114, 25, 5, 88, 102}));
    const Codewords one_letter = build_datamatrix_codeword_stream({66}, DATAMATRIX_SIZES[0]);
    // A single letter is followed by a first pad of 129 and a second, randomised pad of 70.
    EXPECT_EQ(Codewords(one_letter.begin(), one_letter.begin() + 3), (Codewords{66, 129, 70}));
    // 12x12: pads at positions 2 to 5, randomised from position 3 on.
    const Codewords padded = build_datamatrix_codeword_stream({66}, DATAMATRIX_SIZES[1]);
    EXPECT_EQ(Codewords(padded.begin(), padded.begin() + 5), (Codewords{66, 129, 70, 220, 115}));
}

// Value of the block polynomial (first coefficient highest) at alpha^i, for i = 1..e:
// all zero exactly when the check codewords belong to that block's data.
bool block_is_codeword(const Codewords& block, std::size_t e) {
    for (std::size_t i = 1; i <= e; ++i) {
        std::uint8_t sum = 0;
        // alpha^i is read from the field's exp table. The loop below evaluates the polynomial by
        // Horner's rule.
        const std::uint8_t x = GF256_12D.exp[i];
        for (std::uint8_t c : block) sum = static_cast<std::uint8_t>(GF256_12D.mul(sum, x) ^ c);
        if (sum != 0) return false;
    }
    return true;
}

TEST(DataMatrixStream, EveryInterleavedBlockIsAReedSolomonCodeword) {
    for (const DataMatrixSize& s : DATAMATRIX_SIZES) {
        SCOPED_TRACE(std::to_string(s.rows) + "x" + std::to_string(s.columns));
        Codewords data(s.data_codewords);
        // Data values run from 1 to 250 and are never zero, so a block of all zeros cannot pass
        // the checks trivially.
        for (std::size_t i = 0; i < data.size(); ++i) data[i] = static_cast<std::uint8_t>(1 + (i * 97) % 250);
        const Codewords stream = build_datamatrix_codeword_stream(data, s);
        ASSERT_EQ(stream.size(), std::size_t{s.data_codewords} + s.ec_codewords);
        const std::size_t b = s.blocks;
        const std::size_t e = s.ec_codewords / b;
        for (std::size_t k = 0; k < b; ++k) {
            Codewords block;
            // Data codeword i belongs to block i mod b.
            for (std::size_t i = k; i < s.data_codewords; i += b) block.push_back(stream[i]);
            if (s.data_codewords == 1558) {
                // On the largest size the codewords do not divide evenly, so the first eight
                // blocks take one extra codeword each.
                EXPECT_EQ(block.size(), k < 8 ? 156u : 155u) << "block " << k;
            }
            const Codewords expected_checks = testing::reference_rs_encode(GF256_12D, block, e, 1);
            // Check codeword j of block k is interleaved the same way, at data_codewords + k +
            // j*b.
            for (std::size_t j = 0; j < e; ++j) block.push_back(stream[s.data_codewords + k + j * b]);
            EXPECT_TRUE(block_is_codeword(block, e)) << "block " << k;
            // The check codewords in the stream must equal the reference routine's output, not
            // only make a valid codeword.
            EXPECT_TRUE(std::equal(expected_checks.begin(), expected_checks.end(), block.end() - e)) << "block " << k;
        }
    }
}

// --- Placement and frame --------------------------------------------------------------------

TEST(DataMatrixPlacement, FillsEveryCellAndSetsTheFixedCornerOnlyWhereLeftOver) {
    for (const DataMatrixSize& s : DATAMATRIX_SIZES) {
        SCOPED_TRACE(std::to_string(s.rows) + "x" + std::to_string(s.columns));
        // All-zero codewords leave only the fixed corner dark.
        const Codewords stream(std::size_t{s.data_codewords} + s.ec_codewords, 0);
        const DataMatrixMapping m = place_datamatrix_stream(stream, s);
        std::size_t dark = 0;
        for (std::uint8_t cell : m.cells) {
            ASSERT_NE(cell, DataMatrixMapping::UNSET);
            dark += cell == DataMatrixMapping::DARK;
        }
        // These four square sizes are the ones whose mapping area leaves 4 cells over, as in
        // TableGeometryIsConsistent.
        const bool fixed_corner = s.rows == s.columns && (s.rows == 12 || s.rows == 16 || s.rows == 20 || s.rows == 24);
        EXPECT_EQ(dark, fixed_corner ? 2u : 0u);
        if (fixed_corner) {
            // The two dark corner cells are the bottom-right one and the one diagonally inside it.
            EXPECT_EQ(m.at(m.rows - 1, m.columns - 1), DataMatrixMapping::DARK);
            EXPECT_EQ(m.at(m.rows - 2, m.columns - 2), DataMatrixMapping::DARK);
        }
        // All-ones codewords: every cell but the fixed corner's two light ones is dark.
        const DataMatrixMapping full = place_datamatrix_stream(Codewords(stream.size(), 0xFF), s);
        const std::size_t light =
            static_cast<std::size_t>(std::count(full.cells.begin(), full.cells.end(), DataMatrixMapping::LIGHT));
        EXPECT_EQ(light, fixed_corner ? 2u : 0u);
    }
}

TEST(DataMatrixPlacement, StandardShapeWrapsAcrossTheEdges) {
    // A codeword anchored at (0, 0) of an 8x8 matrix: rows above the top re-enter at the
    // bottom shifted by 4 - (12 mod 8) = 0 columns, columns left of the edge at the right.
    DataMatrixMapping m(8, 8);
    // With 0xFF every bit is dark, so only the positions of the eight cells are tested.
    place_datamatrix_codeword(m, 0, 0, 0xFF);
    const std::pair<int, int> cells[] = {{6, 6}, {6, 7}, {7, 6}, {7, 7}, {7, 0}, {0, 6}, {0, 7}, {0, 0}};
    for (auto [r, c] : cells) EXPECT_EQ(m.at(r, c), DataMatrixMapping::DARK) << r << "," << c;
    // Exactly eight cells are dark, so no bit landed twice or outside the listed positions.
    EXPECT_EQ(std::count(m.cells.begin(), m.cells.end(), DataMatrixMapping::DARK), 8);
}

TEST(DataMatrixSymbol, EveryRegionIsFramedByFinderAndClockTracks) {
    for (std::size_t i = 0; i < DATAMATRIX_SIZES.size(); ++i) {
        const DataMatrixSize& s = DATAMATRIX_SIZES[i];
        SCOPED_TRACE(std::to_string(s.rows) + "x" + std::to_string(s.columns));
        const DataMatrixMapping m =
            place_datamatrix_stream(Codewords(std::size_t{s.data_codewords} + s.ec_codewords, 0), s);
        const BitMatrix grid = draw_datamatrix_grid(m, s);
        ASSERT_EQ(grid.width, s.columns);
        ASSERT_EQ(grid.height, s.rows);
        // A drawn region is its mapping area plus 2 modules in each direction, for the finder and
        // the clock.
        const std::size_t fr = s.region_rows + 2u;
        const std::size_t fc = s.region_columns + 2u;
        for (std::size_t y = 0; y < s.rows; ++y)
            for (std::size_t x = 0; x < s.columns; ++x) {
                const std::size_t ry = y % fr;
                const std::size_t rx = x % fc;
                bool expected;
                if (ry == fr - 1 || rx == 0) expected = true;   // finder L
                else if (ry == 0) expected = rx % 2 == 0;       // top clock
                else if (rx == fc - 1) expected = ry % 2 == 1;  // right clock
                else
                    expected = m.at(static_cast<int>(y / fr * s.region_rows + ry - 1),
                                    static_cast<int>(x / fc * s.region_columns + rx - 1)) == DataMatrixMapping::DARK;
                ASSERT_EQ(grid.get(x, y), expected) << x << "," << y;
            }
        // Bits past the width stay clear.
        for (std::size_t y = 0; y < s.rows; ++y)
            if (s.columns % 64) {
                // With 10 columns, for example, bits 10 to 63 of the row's last 64-bit word must
                // be zero.
                EXPECT_EQ(grid.row(y)[grid.words_per_row - 1] >> (s.columns % 64), 0u);
            }
    }
}

// --- Symbol fields and errors ---------------------------------------------------------------

TEST(DataMatrixSymbol, CarriesLabelQuietZoneIdentifierAndText) {
    const Symbol plain = encode_ok(Symbology::Datamatrix, "123456");
    EXPECT_EQ(plain.kind, SymbologyKind::Matrix);
    // The label gives columns by rows, as the 48x16 rectangle below shows.
    EXPECT_EQ(plain.version_label, "DataMatrix ECC 200 (10x10)");
    EXPECT_EQ(plain.quiet_zone, 1u);
    EXPECT_STREQ(plain.iso15424, "]d1");
    EXPECT_EQ(plain.human_readable, "123456");
    EXPECT_FALSE(plain.bar_states.has_value());

    // Forty-nine lower-case letters are 49 codewords, the 16x48 boundary from the size table test.
    const Symbol rect = encode_ok(Symbology::Datamatrix, std::string(49, 'x'), true);
    EXPECT_EQ(rect.version_label, "DataMatrix ECC 200 (48x16)");
    EXPECT_EQ(rect.modules.width, 48u);
    EXPECT_EQ(rect.modules.height, 16u);

    EncodeOptions quiet;
    quiet.quiet_zone = 4;
    EXPECT_EQ(encode_datamatrix_family(Symbology::Datamatrix, "A", quiet)->quiet_zone, 4u);

    // GS1 input in square brackets is shown with parentheses and carries the identifier "]d2".
    const Symbol gs1 = encode_ok(Symbology::Gs1Datamatrix, "[01]09506000134352[17]271231");
    EXPECT_STREQ(gs1.iso15424, "]d2");
    EXPECT_EQ(gs1.human_readable, "(01)09506000134352(17)271231");
    EXPECT_EQ(gs1.symbology, Symbology::Gs1Datamatrix);

    const Symbol hibc = encode_ok(Symbology::HibcDm, "A123BJC5D6E71");
    EXPECT_STREQ(hibc.iso15424, "]d1");
    // HIBC adds a leading '+' and a check character to the human-readable text.
    EXPECT_EQ(hibc.human_readable, "+A123BJC5D6E71G");

    // The dispatcher reaches the family.
    Result<Symbol> dispatched = encode_symbology(Symbology::Datamatrix, "123456", EncodeOptions{});
    ASSERT_TRUE(dispatched.ok());
    // The dispatcher must produce the same modules as a direct call to the family.
    EXPECT_EQ(dispatched->modules, plain.modules);
}

TEST(DataMatrixErrors, ReportsEmptyTooLargeAndPayloadFaults) {
    EXPECT_EQ(encode_datamatrix_family(Symbology::Datamatrix, "", {}).error().kind, EncodeError::Kind::EmptyInput);
    // Whitespace-only GS1 input counts as empty.
    EXPECT_EQ(encode_datamatrix_family(Symbology::Gs1Datamatrix, "  ", {}).error().kind, EncodeError::Kind::EmptyInput);

    // 1558 codewords fit; one more does not, counted in codewords whatever the id.
    EXPECT_TRUE(encode_datamatrix_family(Symbology::Datamatrix, std::string(3116, '7'), {}).ok());
    struct TooLarge {
        Symbology id;
        std::string payload;
        std::size_t codewords;
    };
    // 3117 digits are 1558 pairs plus a lone digit, giving 1559. 780 bytes of 0xE9 cost two
    // codewords each, giving 1560.
    const TooLarge too_large[] = {
        {Symbology::Datamatrix, std::string(3117, '7'), 1559},
        {Symbology::Datamatrix, std::string(780, '\xE9'), 1560},
        {Symbology::Gs1Datamatrix, "(10)" + std::string(1557, 'A'), 1559},  // FNC1, the pair 10, 1557 letters
        {Symbology::HibcDm, std::string(1557, 'A'), 1559},                  // '+' and check character added
    };
    for (const TooLarge& c : too_large) {
        Result<Symbol> r = encode_datamatrix_family(c.id, c.payload, {});
        ASSERT_FALSE(r.ok());
        EXPECT_EQ(r.error().kind, EncodeError::Kind::DataTooLarge);
        EXPECT_STREQ(r.error().symbology, "Data Matrix ECC 200");
        EXPECT_EQ(r.error().max_capacity, 1558u);
        EXPECT_EQ(r.error().actual, c.codewords);
    }
    EncodeOptions rectangular;
    rectangular.dm_rectangular = true;
    // The rectangular option still reports the same codeword count, 1559 for 1559 letters.
    EXPECT_EQ(encode_datamatrix_family(Symbology::Datamatrix, std::string(1559, 'A'), rectangular).error().actual,
              1559u);

    // The check digit error carries the character found in the input.
    Result<Symbol> gs1 = encode_datamatrix_family(Symbology::Gs1Datamatrix, "(01)09501101530004", {});
    ASSERT_FALSE(gs1.ok());
    EXPECT_EQ(gs1.error().kind, EncodeError::Kind::InvalidCheckDigit);
    EXPECT_EQ(gs1.error().ch, U'3');
    EXPECT_EQ(encode_datamatrix_family(Symbology::Gs1Datamatrix, "01)123", {}).error().text,
              "GS1 input must use [AI]value or (AI)value syntax");

    Result<Symbol> hibc = encode_datamatrix_family(Symbology::HibcDm, "a1", {});
    ASSERT_FALSE(hibc.ok());
    EXPECT_EQ(hibc.error().kind, EncodeError::Kind::InvalidCharacter);
    EXPECT_STREQ(hibc.error().symbology, "HIBC");
    // The index counts from 1, so the first character has index 1.
    EXPECT_EQ(hibc.error().index, 1u);

    Result<Symbol> other = encode_datamatrix_family(Symbology::Qr, "A", {});
    ASSERT_FALSE(other.ok());
    EXPECT_EQ(other.error().kind, EncodeError::Kind::UnsupportedSymbology);
    // An id from outside the family is refused, and its number is reported.
    EXPECT_EQ(other.error().id, 200u);
}

// --- Decode round trips -----------------------------------------------------------------------

enum class Content { Text, Digits, HighBytes };

// A payload for size `s` near its capacity: text fills it exactly, digits leave one pad,
// bytes of 128 and above (two codewords each) fill it, with one letter when the capacity is odd.
std::string payload_for(const DataMatrixSize& s, Content content) {
    const std::size_t cap = s.data_codewords;
    std::string p;
    switch (content) {
    case Content::Text:
        // Cycles through a 30-character sentence, one input character for each data codeword.
        for (std::size_t i = 0; i < cap; ++i) p += static_cast<char>("Orvantis Data Matrix, ECC 200!"[i % 30]);
        break;
    case Content::Digits:
        // 2 * (cap - 1) digits pack into cap - 1 pair codewords, leaving one codeword for a pad.
        for (std::size_t i = 0; i < 2 * (cap - 1); ++i) p += static_cast<char>('0' + (i * 7 + i / 10) % 10);
        // 10x10: four digits make two pairs, and '5' alone takes the third codeword.
        if (cap == 3) p += '5';  // 10x10: three codewords, the last a lone digit
        break;
    case Content::HighBytes:
        // Each byte costs 235 plus one codeword. cap / 2 such bytes, plus one letter when cap is
        // odd, fill the size.
        for (std::size_t i = 0; i < cap / 2; ++i) p += static_cast<char>(128 + (i * 53) % 128);
        if (cap % 2) p += 'z';
        break;
    }
    return p;
}

const char* content_name(Content c) {
    return c == Content::Text ? "text" : c == Content::Digits ? "digits" : "bytes>=128";
}

TEST(DataMatrixRoundTrip, EverySizeNearCapacityReadsBackWithZxingAndLibdmtx) {
    for (std::size_t i = 0; i < DATAMATRIX_SIZES.size(); ++i) {
        const DataMatrixSize& s = DATAMATRIX_SIZES[i];
        // Entries from DATAMATRIX_SQUARE_SIZES onward are rectangles, so the rectangular option is
        // set for them.
        const bool rectangular = i >= DATAMATRIX_SQUARE_SIZES;
        for (Content content : {Content::Text, Content::Digits, Content::HighBytes}) {
            SCOPED_TRACE(std::to_string(s.rows) + "x" + std::to_string(s.columns) + " " + content_name(content));
            const std::string payload = payload_for(s, content);
            const Symbol symbol = encode_ok(Symbology::Datamatrix, payload, rectangular);
            // The payload must land on exactly size i, which also checks that payload_for is near
            // that size's capacity.
            ASSERT_EQ(size_index_of(symbol), i);

            // zxing-cpp 1.4 reads the check codewords of 144x144 in another order than
            // ISO/IEC 16022 places them; libdmtx reads that size.
            if (s.rows != 144) {
                const testing::Decoded z = testing::decode_with_zxing(symbol, 2);
                ASSERT_TRUE(z.found) << z.error;
                EXPECT_EQ(z.bytes, payload);
                EXPECT_EQ(z.symbology_identifier, "]d1");
            }
            // Below 3 pixels a module libdmtx misses the edges of some symbols.
            const testing::Decoded d = testing::decode_with_dmtx(symbol, 3);
            ASSERT_TRUE(d.found) << d.error;
            EXPECT_EQ(d.bytes, payload);
        }
    }
}

struct Gs1Case {
    const char* payload;
    // The expected zxing output for the case.
    std::string data;  // with GS after each variable-length element but the last
};

TEST(DataMatrixRoundTrip, Gs1ReadsBackAsD2WithGroupSeparators) {
    // clang-format off
    const Gs1Case cases[] = {
        {"(01)09506000134352(17)271231", "0109506000134352" "17271231"},
        {"(01)09506000134352(17)271231(10)ABC123(21)XYZ", "0109506000134352" "17271231" "10ABC123\x1D" "21XYZ"},
        {"[10]A1(B)[21]12345[240]PART-77[91]0123456789",
         "10A1(B)\x1D" "2112345\x1D" "240PART-77\x1D" "910123456789"},
    };
    // clang-format on
    for (const Gs1Case& c : cases) {
        SCOPED_TRACE(c.payload);
        for (bool rectangular : {false, true}) {
            const Symbol symbol = encode_ok(Symbology::Gs1Datamatrix, c.payload, rectangular);
            const testing::Decoded z = testing::decode_with_zxing(symbol, 3);
            ASSERT_TRUE(z.found) << z.error;
            EXPECT_EQ(z.symbology_identifier, "]d2");
            EXPECT_EQ(z.bytes, c.data);
            // libdmtx reports every FNC1 as GS, the leading one included.
            const testing::Decoded d = testing::decode_with_dmtx(symbol, 3);
            ASSERT_TRUE(d.found) << d.error;
            // libdmtx's output starts with one more GS than zxing's.
            EXPECT_EQ(d.bytes, "\x1D" + c.data);
        }
    }
    // A GS1 symbol filling 144x144: FNC1, then element after element of variable length.
    std::string payload;
    std::string data;
    // Keeps adding variable-length (10) elements until the payload is at least 1500 characters.
    // data mirrors them with a GS before each element after the first.
    for (int e = 0; payload.size() < 1500; ++e) {
        const std::string value = "LOT" + std::to_string(1000 + e) + "-ABCDEFGHIJKLM";
        payload += "(10)" + value;
        if (!data.empty()) data += '\x1D';
        data += "10" + value;
    }
    const Symbol big = encode_ok(Symbology::Gs1Datamatrix, payload);
    EXPECT_GE(size_index_of(big), 22u);
    // Only libdmtx reads this symbol back.
    const testing::Decoded d = testing::decode_with_dmtx(big, 2);
    ASSERT_TRUE(d.found) << d.error;
    EXPECT_EQ(d.bytes, "\x1D" + data);
}

TEST(DataMatrixRoundTrip, HibcReadsBackWithPlusAndCheckCharacter) {
    // A leading '+' in the input is not doubled. An empty payload still gets the '+' and a check
    // character.
    const std::pair<const char*, const char*> cases[] = {
        {"A123BJC5D6E71", "+A123BJC5D6E71G"},
        {"+A123BJC5D6E71", "+A123BJC5D6E71G"},
        {"A%1", "+A%18"},
        {"", "++"},
    };
    for (auto [payload, expected] : cases) {
        SCOPED_TRACE(payload);
        const Symbol symbol = encode_ok(Symbology::HibcDm, payload);
        EXPECT_EQ(symbol.human_readable, expected);
        const testing::Decoded z = testing::decode_with_zxing(symbol, 3);
        ASSERT_TRUE(z.found) << z.error;
        EXPECT_EQ(z.bytes, expected);
        EXPECT_EQ(z.symbology_identifier, "]d1");
        const testing::Decoded d = testing::decode_with_dmtx(symbol, 3);
        ASSERT_TRUE(d.found) << d.error;
        EXPECT_EQ(d.bytes, expected);
    }
}

}  // namespace
}  // namespace orvantis
