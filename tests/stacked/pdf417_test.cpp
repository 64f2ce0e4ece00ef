/*
 * Tests the PDF417, PDF417 Compact and MicroPDF417 encoders: byte compaction codewords, size and
 * label choice, symbol fields and module layout, error reports, the cluster tables, and round
 * trips. Full and Compact symbols are read back with zxing-cpp. MicroPDF417 symbols are read back
 * by the local helpers bits_at, cluster_of and read_micro, which map each 17-module pattern to its
 * codeword through the cluster tables. Those codewords are then checked with Reed-Solomon
 * syndromes and byte_decompact. ascii_of_codewords builds a payload from a wanted codeword count,
 * so the size and error tables can be written in codewords.
 */
#include <gtest/gtest.h>

#define ZX_USE_UTF8  // ecLevel() as std::string
#include <ZXing/ReadBarcode.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "core/catalogue.h"
#include "core/families.h"
#include "core/stacked/pdf417.h"
#include "tests/support/decode_oracle.h"
#include "tests/support/encode_cases.h"

namespace orvantis {
namespace {

using Codewords = std::vector<std::uint16_t>;

// Only the error correction level is set; every other field keeps its default, which the size test
// relies on for three module rows per symbol row.
EncodeOptions with_level(std::uint8_t level) {
    EncodeOptions o;
    o.ecc_level = level;
    return o;
}

// Reads byte-compacted codewords back into bytes (ISO/IEC 15438, 5.4.3), skipping the ECI.
std::string byte_decompact(const Codewords& cw) {
    std::size_t i = 0;
    // An ECI prefix is two codewords (927, then the ECI number), so the latch sits at index 2 when
    // the prefix is present.
    if (cw.size() >= 2 && cw[0] == PDF417_ECI) i = 2;
    // cw.at throws on a vector too short to hold a latch instead of reading past it; a wrong latch
    // is reported but the read goes on.
    EXPECT_TRUE(cw.at(i) == PDF417_LATCH_BYTE || cw.at(i) == PDF417_LATCH_BYTE_6);
    ++i;
    // Under 924 every codeword is in a group of five; under 901 the last one to five
    // codewords are single bytes (fewer than six bytes remain after the whole groups).
    const std::size_t rest = cw.size() - i;
    // Example: "ABCDEFG" under 901 leaves rest = 6, so one group and one single; "ABCDE" leaves
    // rest = 5, and all five are read as singles rather than as a group.
    const std::size_t singles = cw[i - 1] == PDF417_LATCH_BYTE_6 ? 0 : (rest % 5 == 0 ? 5 : rest % 5);
    std::string out;
    for (std::size_t g = 0; g < (rest - singles) / 5; ++g, i += 5) {
        std::uint64_t v = 0;
        // Five base-900 digits, most significant first; 900^5 is above 2^48, so the value fits in
        // 64 bits.
        for (std::size_t k = 0; k < 5; ++k) v = v * 900 + cw[i + k];
        // Unpacks the group into six bytes, big-endian, bits 47..40 first.
        for (int k = 5; k >= 0; --k) out += static_cast<char>((v >> (8 * k)) & 0xFF);
    }
    // Everything after the whole groups is one byte per codeword.
    for (; i < cw.size(); ++i) out += static_cast<char>(cw[i]);
    return out;
}

TEST(Pdf417ByteCompaction, LatchGroupsAndSingleBytes) {
    struct Case {
        std::string bytes;
        std::size_t size;
        std::uint16_t first;
        std::uint16_t latch;
    };
    // Sizes: under 924, 6q bytes give 1 + 5q codewords; under 901 each leftover byte adds one, so
    // "ABCDEFG" is 1 + 5 + 1 = 7. The UTF-8 case is 927, 26, 901 and five singles, 8 in all.
    const Case cases[] = {
        {"ABCDEF", 6, 924, 924},             // one whole group
        {"ABCDEFG", 7, 901, 901},            // a group and one byte
        {"ABCDE", 6, 901, 901},              // five single bytes
        {"A", 2, 901, 901},                  //
        {"ABCDEFGHIJKL", 11, 924, 924},      // two groups
        {"\xC3\xA9t\xC3\xA9", 8, 927, 901},  // UTF-8: ECI 26 first
    };
    for (const Case& c : cases) {
        const Codewords cw = encode_pdf417_byte_compaction(c.bytes);
        ASSERT_EQ(cw.size(), c.size) << c.bytes;
        EXPECT_EQ(cw[0], c.first) << c.bytes;
        // With an ECI the latch moves to index 2, so it is only checked there.
        if (c.first == PDF417_ECI) {
            EXPECT_EQ(cw[1], PDF417_ECI_UTF8);
            EXPECT_EQ(cw[2], c.latch);
        }
        // Codeword values run from 0 to 928.
        for (std::uint16_t v : cw) EXPECT_LT(v, 929);
    }
    // The group value is the 48-bit big-endian number in base 900.
    EXPECT_EQ(encode_pdf417_byte_compaction("\xFF\xFF\xFF\xFF\xFF\xFF"),
              (Codewords{927, 26, 924, 429, 11, 71, 222, 855}));  // 2^48 - 1
    EXPECT_EQ(encode_pdf417_byte_compaction("alcool"), (Codewords{924, 163, 238, 432, 766, 244}));
    EXPECT_EQ(encode_pdf417_byte_compaction(std::string(6, '\0')), (Codewords{924, 0, 0, 0, 0, 0}));
}

TEST(Pdf417ByteCompaction, ReadsBackToTheBytes) {
    std::string all;
    for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
    // n runs 1, 8, 15, ... 253 over the tail of bytes 0..255, so every payload holds a byte of
    // 0x80 or more and takes the ECI; n = 36, 78, 120, ... are multiples of six and take latch
    // 924, the others 901.
    for (std::size_t n = 1; n <= all.size(); n += 7) {
        const std::string bytes = all.substr(all.size() - n);
        EXPECT_EQ(byte_decompact(encode_pdf417_byte_compaction(bytes)), bytes) << n;
    }
}

// Payload lengths whose byte compaction gives a chosen codeword count.
std::string ascii_of_codewords(std::size_t count) {
    // count = 1 + 5q + r with r < 6 (r = 0 uses latch 924 with n = 6q).
    const std::size_t body = count - 1;
    // Example: count 10 gives body 9, q = 1, r = 4, so 10 bytes: latch 901, one group of five,
    // four singles. count 261 gives q = 52, r = 0 and 312 bytes under 924.
    std::size_t q = body / 5, r = body % 5;
    return std::string(6 * q + r, 'x');
}

TEST(Pdf417, SizeChoiceAndLabel) {
    struct Case {
        std::size_t data_codewords;
        std::uint8_t ecc_level;
        std::size_t columns;
        std::size_t rows;
        const char* label;
    };
    // N is data codewords plus check words plus one, and rows are N over columns rounded up. The
    // cases match the fewest columns from three up that keep rows at most 90: 271 over 4 columns
    // needs 68 rows, and 924 over 10 columns would need 93, so 11 columns. ecc_level 3 and 4 carry
    // 32 and 64 check words and the labels L4 and L5.
    const Case cases[] = {
        {10, 2, 3, 7, "PDF417 (3x7, EC L2)"},       // N = 19
        {2, 1, 3, 3, "PDF417 (3x3, EC L1)"},        // N = 7: at least three rows
        {261, 2, 3, 90, "PDF417 (3x90, EC L2)"},    // N = 270: still 3 columns
        {262, 2, 4, 68, "PDF417 (4x68, EC L2)"},    // N = 271
        {352, 2, 5, 73, "PDF417 (5x73, EC L2)"},    // N = 361
        {40, 3, 3, 25, "PDF417 (3x25, EC L4)"},     // 32 check words
        {40, 4, 3, 35, "PDF417 (3x35, EC L5)"},     // 64 check words
        {859, 4, 11, 84, "PDF417 (11x84, EC L5)"},  // N = 924, the largest
    };
    for (const Case& c : cases) {
        const std::string payload = ascii_of_codewords(c.data_codewords);
        // The helper is checked first, so a failure below points at the encoder rather than at the
        // payload.
        ASSERT_EQ(encode_pdf417_byte_compaction(payload).size(), c.data_codewords);
        auto s = encode_pdf417_family(Symbology::Pdf417, payload, with_level(c.ecc_level));
        ASSERT_TRUE(s.ok()) << c.label;
        EXPECT_EQ(s->version_label, c.label);
        // 17 modules per data column plus 69 for the start pattern, both row indicators and the
        // 18-module stop: 3 columns give 120.
        EXPECT_EQ(s->modules.width, 17 * c.columns + 69) << c.label;
        EXPECT_EQ(s->modules.height, 3 * c.rows) << c.label;
    }
}

TEST(Pdf417, SymbolFields) {
    // Ten digits give 10 data codewords (901, a group, four singles); at the default level that is
    // 3x7, as the Compact label below shows.
    auto s = encode_pdf417_family(Symbology::Pdf417, "0123456789", EncodeOptions{});
    ASSERT_TRUE(s.ok());
    EXPECT_EQ(s->symbology, Symbology::Pdf417);
    EXPECT_EQ(s->kind, SymbologyKind::Stacked);
    EXPECT_EQ(s->quiet_zone, 2u);
    EXPECT_EQ(s->human_readable, "0123456789");
    EXPECT_STREQ(s->iso15424, "]L0");
    EXPECT_FALSE(s->bar_states.has_value());

    EncodeOptions q;
    // A quiet zone of 0 is kept as given rather than replaced by the default 2.
    q.quiet_zone = 0;
    EXPECT_EQ(encode_pdf417_family(Symbology::Pdf417, "x", q)->quiet_zone, 0u);

    auto c = encode_pdf417_family(Symbology::Pdf417Compact, "0123456789", EncodeOptions{});
    ASSERT_TRUE(c.ok());
    EXPECT_EQ(c->version_label, "PDF417 Compact / Truncated (3x7, EC L2)");
    // Compact drops the right row indicator and the stop pattern (17 + 18 modules) for one closing
    // dark module: 34 fewer.
    EXPECT_EQ(c->modules.width + 34, s->modules.width);
    EXPECT_STREQ(c->iso15424, "]L0");
}

TEST(Pdf417, StartStopAndRowRepeat) {
    for (std::uint32_t h : {0u, 1u, 2u, 3u, 5u}) {
        EncodeOptions o = with_level(1);  // "abc": 4 data codewords + 4 check words + 1: 3 rows
        o.row_height = h;
        auto s = encode_pdf417_family(Symbology::Pdf417, "abc", o);
        ASSERT_TRUE(s.ok());
        // Row heights below 3 give two module rows per symbol row; 3 and up are used as given.
        const std::size_t k = h < 3 ? 2 : h;
        ASSERT_EQ(s->modules.height, 3 * k) << h;
        // Each module row must equal the first module row of its symbol row, so every symbol row
        // is k identical copies.
        for (std::size_t y = 0; y < s->modules.height; ++y)
            for (std::size_t x = 0; x < s->modules.width; ++x)
                ASSERT_EQ(s->modules.get(x, y), s->modules.get(x, (y / k) * k)) << h;
    }
    auto s = encode_pdf417_family(Symbology::Pdf417, "start", EncodeOptions{});
    // The 17-module start pattern and the 18-module stop pattern are checked on the first module
    // row.
    const std::string row = testing::module_row(*s);
    EXPECT_EQ(row.substr(0, 17), "11111111010101000");
    EXPECT_EQ(row.substr(row.size() - 18), "111111101000101001");
    auto c = encode_pdf417_family(Symbology::Pdf417Compact, "start", EncodeOptions{});
    EXPECT_TRUE(c->modules.get(c->modules.width - 1, 0));  // the closing dark module
}

TEST(Pdf417, LevelsAboveFourReadAsZero) {
    auto zero = encode_pdf417_family(Symbology::Pdf417, "levels", with_level(0));
    // Out-of-range levels must give the same modules and label as level 0, not an error.
    for (std::uint8_t level : {5, 9, 255}) {
        auto s = encode_pdf417_family(Symbology::Pdf417, "levels", with_level(level));
        ASSERT_TRUE(s.ok());
        EXPECT_EQ(s->modules, zero->modules);
        EXPECT_EQ(s->version_label, zero->version_label);
    }
}

TEST(Pdf417, Errors) {
    for (Symbology id : {Symbology::Pdf417, Symbology::Pdf417Compact, Symbology::MicroPdf417}) {
        // An empty payload fails with EmptyInput for all three symbologies.
        auto e = encode_pdf417_family(id, "", EncodeOptions{});
        ASSERT_FALSE(e.ok());
        EXPECT_EQ(e.error().kind, EncodeError::Kind::EmptyInput);
    }
    struct Case {
        Symbology id;
        std::size_t data_codewords;
        std::uint8_t ecc_level;
        const char* symbology;
        std::size_t max;
        std::size_t actual;
    };
    // The full forms report codeword counts: 860 data codewords at ecc_level 4 make 860 + 64 + 1 =
    // 925 and fail, while 924 fits; 2000 at ecc_level 0 report 2009 = 2000 + 8 + 1. Compact
    // reports as "PDF417". MicroPDF417 reports bytes: 127 codewords come from 151 bytes, one over
    // 150.
    const Case cases[] = {
        {Symbology::Pdf417, 860, 4, "PDF417", 925, 925},         // N = 925
        {Symbology::Pdf417Compact, 860, 4, "PDF417", 925, 925},  //
        {Symbology::Pdf417, 2000, 0, "PDF417", 925, 2009},       //
        {Symbology::MicroPdf417, 127, 2, "MicroPDF417", 150, 151},
    };
    for (const Case& c : cases) {
        const std::string payload = ascii_of_codewords(c.data_codewords);
        auto e = encode_pdf417_family(c.id, payload, with_level(c.ecc_level));
        ASSERT_FALSE(e.ok()) << c.data_codewords;
        EXPECT_EQ(e.error().kind, EncodeError::Kind::DataTooLarge);
        EXPECT_STREQ(e.error().symbology, c.symbology);
        EXPECT_EQ(e.error().max_capacity, c.max);
        EXPECT_EQ(e.error().actual, c.actual);
    }
    // With the ECI: 927, 26, 924/901 and the bytes. 1028 bytes give 860 codewords, N = 925;
    // 150 bytes give 128 codewords, over MicroPDF417's 126 though 150 is its byte limit.
    const std::string utf8_1028 = "\xC3\xA9" + std::string(1026, 'u');
    auto eci = encode_pdf417_family(Symbology::Pdf417, utf8_1028, with_level(4));
    ASSERT_FALSE(eci.ok());
    EXPECT_EQ(eci.error().actual, 925u);
    // Dropping one byte leaves 171 groups and one single: 3 + 855 + 1 = 859 codewords, N = 924,
    // which fits.
    EXPECT_TRUE(encode_pdf417_family(Symbology::Pdf417, utf8_1028.substr(0, 1027), with_level(4)).ok());
    // 150 bytes are 25 whole groups under 924: 3 + 125 = 128 codewords, over the 126 limit; the
    // error still reports the byte count, 150.
    auto micro = encode_pdf417_family(Symbology::MicroPdf417, utf8_1028.substr(0, 150), EncodeOptions{});
    ASSERT_FALSE(micro.ok());
    EXPECT_EQ(micro.error().actual, 150u);

    auto big = encode_pdf417_family(Symbology::Pdf417, std::string(100000, 'z'), EncodeOptions{});
    ASSERT_FALSE(big.ok());
    EXPECT_EQ(big.error().kind, EncodeError::Kind::DataTooLarge);
}

// Every pattern is four bars and four spaces of 1 to 6 modules over 17, in its own
// cluster ((b1 - b2 + b3 - b4) mod 9 = 0, 3, 6), and no pattern repeats in a cluster.
TEST(Pdf417, ClusterTablesAreWellFormed) {
    for (int c = 0; c < 3; ++c) {
        std::map<std::uint16_t, int> seen;
        for (std::uint16_t v = 0; v < PDF417_CODEWORD_COUNT; ++v) {
            // The tables hold the middle 15 modules; the leading dark and trailing light module
            // are added back to make the full 17-module pattern.
            const std::uint32_t p = (1u << 16) | (std::uint32_t{PDF417_CLUSTERS[c][v]} << 1);
            int widths[9] = {};
            int e = 0;
            bool dark = true;
            // Walks the 17 modules from the left, one element per run; the ninth slot keeps a
            // pattern with too many elements in bounds, and the count check below then fails it.
            for (int i = 16; i >= 0; --i) {
                const bool d = (p >> i) & 1u;
                if (d != dark) ++e, dark = d;
                if (e < 9) ++widths[e];
            }
            // Seven transitions mean exactly eight elements.
            ASSERT_EQ(e, 7) << c << ' ' << v;
            for (int k = 0; k < 8; ++k) EXPECT_TRUE(widths[k] >= 1 && widths[k] <= 6) << c << ' ' << v;
            // The +9 keeps the remainder non-negative: for bars 1, 5, 1, 1 the sum is -4, C++ %
            // gives -4, and the correction yields 5.
            EXPECT_EQ(((widths[0] - widths[2] + widths[4] - widths[6]) % 9 + 9) % 9, 3 * c) << v;
            // Keyed by pattern, so a second value with the same pattern in one cluster makes
            // emplace return false.
            EXPECT_TRUE(seen.emplace(PDF417_CLUSTERS[c][v], v).second) << c << ' ' << v;
        }
    }
}

// ---------------------------------------------------------------------------------------
// Decode round trips: zxing-cpp reads PDF417 and PDF417 Compact.

struct RoundTrip {
    std::string payload;
    std::uint8_t ecc_level;
};

std::vector<RoundTrip> round_trip_cases() {
    std::string binary;
    for (int b = 0; b < 256; ++b) binary += static_cast<char>(b);
    // The last case: 1029 bytes are 171 groups and three singles, 1 + 855 + 3 = 859 codewords;
    // with 64 check words N = 924, the largest symbol.
    return {
        {"Hello, PDF417!", 2},                            // text
        {"0123456789012345678901234567890123456789", 1},  // digits
        {"ABCDEF", 0},                                    // one whole group (924)
        {"A", 3},                                         //
        {"Gr\xC3\xBC\xC3\x9F"
         "e aus K\xC3\xB6ln",
         2},                                        // UTF-8 with the ECI
        {std::string("nul\0and\ttab\r\n", 13), 4},  // control bytes
        {std::string(271, 'q'), 2},                 // 4 columns
        {std::string(600, '7') + "end", 3},         // many columns
        {std::string(1029, 'w'), 4},                // the largest: 11 x 84
    };
}

TEST(Pdf417, DecodesWithZxing) {
    for (Symbology id : {Symbology::Pdf417, Symbology::Pdf417Compact}) {
        for (const RoundTrip& c : round_trip_cases()) {
            auto s = encode_pdf417_family(id, c.payload, with_level(c.ecc_level));
            ASSERT_TRUE(s.ok()) << c.payload;
            const testing::Decoded d = testing::decode_with_zxing(*s, 2);
            ASSERT_TRUE(d.found) << s->version_label << ": " << d.error;
            std::string expected = c.payload;
            EXPECT_EQ(d.bytes, expected) << s->version_label;
            // Only the ]L prefix is compared; the modifier digit after it is not checked.
            EXPECT_EQ(d.symbology_identifier.substr(0, 2), "]L") << s->version_label;
        }
    }
    // The binary range without ECI (no byte of 0x80 or more).
    std::string ascii;
    // Bytes 0 to 127 include NUL and every control byte but need no ECI.
    for (int b = 0; b < 128; ++b) ascii += static_cast<char>(b);
    auto s = encode_pdf417_family(Symbology::Pdf417, ascii, EncodeOptions{});
    const testing::Decoded d = testing::decode_with_zxing(*s, 2);
    ASSERT_TRUE(d.found) << d.error;
    EXPECT_EQ(d.bytes, ascii);
}

TEST(Pdf417, DecoderReadsTheLevelFromTheRowIndicators) {
    for (std::uint8_t level = 0; level <= 4; ++level) {
        auto s = encode_pdf417_family(Symbology::Pdf417, "indicators", with_level(level));
        ASSERT_TRUE(s.ok());
        const testing::Raster r = testing::rasterize(*s, 2);
        ZXing::DecodeHints hints;
        hints.setFormats(ZXing::BarcodeFormat::PDF417);
        const ZXing::Result result =
            ZXing::ReadBarcode(ZXing::ImageView(r.pixels.data(), r.width, r.height, ZXing::ImageFormat::Lum), hints);
        ASSERT_TRUE(result.isValid()) << int{level};
        // The decoder reports the security level as text, so the encoder's table entry for each
        // option level is compared as a string.
        EXPECT_EQ(result.ecLevel(), std::to_string(PDF417_SECURITY_LEVELS[level]));
    }
}

// ---------------------------------------------------------------------------------------
// MicroPDF417: no decoder at hand reads it, so the examples below and a reader written
// here (row address patterns, codewords, Reed-Solomon syndromes, byte compaction) prove it.

struct MicroRead {
    // Codewords of every row in reading order, left to right, top to bottom.
    Codewords codewords;
    // Raw 10-module row address patterns, one per row; centre is filled only for three and four
    // columns.
    std::vector<std::uint16_t> left, centre, right;
    // Cluster number, 0, 3 or 6, of each row's first codeword.
    std::vector<int> clusters;
};

std::uint32_t bits_at(const BitMatrix& m, std::size_t y, std::size_t x, std::size_t count) {
    std::uint32_t v = 0;
    // Reads count modules of row y from x, with the leftmost module as the most significant bit;
    // reads here take at most 17.
    for (std::size_t i = 0; i < count; ++i) v = (v << 1) | (m.get(x + i, y) ? 1u : 0u);
    return v;
}

// The cluster of a 17-module pattern from its bar widths (ISO/IEC 15438, 5.3.1).
int cluster_of(std::uint32_t pattern17) {
    int widths[8] = {};
    int e = 0;
    bool dark = true;
    // The same element walk as the table test; each run of equal modules widens the current
    // element.
    for (int i = 16; i >= 0; --i) {
        const bool d = (pattern17 >> i) & 1u;
        if (d != dark) ++e, dark = d;
        ++widths[e];
    }
    return ((widths[0] - widths[2] + widths[4] - widths[6]) % 9 + 9) % 9;
}

MicroRead read_micro(const Symbol& s, std::size_t columns, std::size_t rows, std::size_t repeat) {
    // Reverse lookup from the full 17-module pattern to the codeword value, one map per cluster,
    // with patterns rebuilt as in the table test.
    std::map<std::uint32_t, std::uint16_t> values[3];
    for (int c = 0; c < 3; ++c)
        for (std::uint16_t v = 0; v < PDF417_CODEWORD_COUNT; ++v)
            values[c][(1u << 16) | (std::uint32_t{PDF417_CLUSTERS[c][v]} << 1)] = v;
    MicroRead out;
    for (std::size_t r = 0; r < rows; ++r) {
        // Only the first module row of each symbol row is sampled.
        const std::size_t y = r * repeat;
        std::size_t x = 0;
        out.left.push_back(static_cast<std::uint16_t>(bits_at(s.modules, y, x, 10)));
        x += 10;
        for (std::size_t c = 0; c < columns; ++c) {
            // The centre pattern sits before the second column of a three-column symbol and before
            // the third of a four-column one; widths come to 10 + 17c + 10 + 1, plus 10 with a
            // centre: 38, 55, 82 and 99.
            if ((columns == 3 && c == 1) || (columns == 4 && c == 2)) {
                out.centre.push_back(static_cast<std::uint16_t>(bits_at(s.modules, y, x, 10)));
                x += 10;
            }
            const std::uint32_t p = bits_at(s.modules, y, x, 17);
            const int cluster = cluster_of(p);
            if (c == 0) out.clusters.push_back(cluster);
            // cluster / 3 picks the map; an unknown pattern or an off cluster is reported and read
            // as 0, so the rest of the symbol is still checked.
            const auto it = values[cluster / 3].find(p);
            EXPECT_TRUE(cluster % 3 == 0 && it != values[cluster / 3].end()) << "row " << r;
            out.codewords.push_back(it == values[cluster / 3].end() ? 0 : it->second);
            x += 17;
        }
        out.right.push_back(static_cast<std::uint16_t>(bits_at(s.modules, y, x, 10)));
        x += 10;
        // After the right address pattern comes one dark module, and it must be the last column.
        EXPECT_TRUE(s.modules.get(x, y));
        EXPECT_EQ(x + 1, s.modules.width);
    }
    return out;
}

// The codeword polynomial vanishes at 3^1 .. 3^k when the k check words are right.
void expect_zero_syndromes(const Codewords& cw, std::size_t k) {
    // Horner's rule with the first codeword as the highest power, at roots 3, 9, 27, ...; acc and
    // root stay below 929, so their product fits in 32 bits.
    std::uint32_t root = 1;
    for (std::size_t j = 1; j <= k; ++j) {
        root = root * 3 % 929;
        std::uint32_t acc = 0;
        for (std::uint16_t v : cw) acc = (acc * root + v) % 929;
        EXPECT_EQ(acc, 0u) << "syndrome " << j;
    }
}

TEST(MicroPdf417, VariantTable) {
    std::size_t previous = 0;
    for (const MicroPdf417Variant& v : MICROPDF417_VARIANTS) {
        EXPECT_GE(v.capacity(), previous);  // ascending: the search takes the first fit
        previous = v.capacity();
        EXPECT_LE(v.rows, MICROPDF417_MAX_ROWS);
        EXPECT_GE(v.columns, 1);
        EXPECT_LE(v.columns, 4);
    }
    EXPECT_EQ(MICROPDF417_VARIANTS.front().capacity(), 4u);
    EXPECT_EQ(MICROPDF417_VARIANTS.back().capacity(), 126u);
    // Variant 0 (1 x 11): left RAPs from position 0, right RAPs from position 8.
    EXPECT_EQ(MICROPDF417_VARIANTS[0].left_raps[0], 802);
    EXPECT_EQ(MICROPDF417_VARIANTS[0].left_raps[10], 970);
    EXPECT_EQ(MICROPDF417_VARIANTS[0].right_raps[0], 922);
    // Variant 21 (3 x 44): the centre cycle from 24 wraps past 51.
    EXPECT_EQ(MICROPDF417_VARIANTS[21].centre_raps[0], 706);
    EXPECT_EQ(MICROPDF417_VARIANTS[21].centre_raps[28], 718);
    EXPECT_EQ(MICROPDF417_VARIANTS[21].right_raps[4], 802);
}

TEST(MicroPdf417, ExamplesAndReadBack) {
    // Capacity is columns times rows minus ec: "abc" fills 1x11 exactly, 11 - 7 = 4; "abcd" is 901
    // and four singles, 5 codewords, so 3x6 holds 18 - 12 = 6 with one pad; the euro case is 927,
    // 26, 924 and a group, 8 codewords in 16 - 8.
    struct Case {
        std::string payload;
        std::size_t columns, rows, ec;
        std::size_t width;
        const char* label;
    };
    // clang-format off
    const Case cases[] = {
        {"abc", 1, 11, 7, 38, "MicroPDF417 (1x11, EC=7)"},           // 4 codewords
        {"abcd", 3, 6, 12, 82, "MicroPDF417 (3x6, EC=12)"},          // 5 codewords
        {"abcdef", 3, 6, 12, 82, "MicroPDF417 (3x6, EC=12)"},        // 6: 924 and a group
        {"abcdefg", 1, 14, 7, 38, "MicroPDF417 (1x14, EC=7)"},       // 7
        {"abcdefgh", 2, 8, 8, 55, "MicroPDF417 (2x8, EC=8)"},        // 8
        {std::string(30, '5'), 2, 20, 11, 55, "MicroPDF417 (2x20, EC=11)"},  // 26
        {std::string(60, 'k'), 4, 20, 26, 99, "MicroPDF417 (4x20, EC=26)"},  // 51
        {"\xE2\x82\xAC" "100", 2, 8, 8, 55, "MicroPDF417 (2x8, EC=8)"},      // 927 26 924 + 5
        {std::string(150, 'M'), 4, 44, 50, 99, "MicroPDF417 (4x44, EC=50)"},  // 126 codewords
    };
    // clang-format on
    for (const Case& c : cases) {
        // Picks the first variant whose capacity holds the data, the first fit that the ascending
        // table order allows, for its address patterns and first cluster.
        const Codewords data = encode_pdf417_byte_compaction(c.payload);
        auto s = encode_pdf417_family(Symbology::MicroPdf417, c.payload, EncodeOptions{});
        ASSERT_TRUE(s.ok()) << c.label;
        const MicroPdf417Variant* v = nullptr;
        for (const MicroPdf417Variant& x : MICROPDF417_VARIANTS)
            if (x.capacity() >= data.size()) {
                v = &x;
                break;
            }
        ASSERT_NE(v, nullptr);
        // A wrong variant would make the read below use the wrong grid, so the case stops at the
        // label.
        if (s->version_label != c.label) {
            ADD_FAILURE() << "label " << s->version_label << " expected " << c.label << " for " << data.size();
            continue;
        }
        EXPECT_EQ(s->modules.width, c.width);
        EXPECT_EQ(s->modules.height, 3 * c.rows);
        EXPECT_EQ(s->symbology, Symbology::MicroPdf417);
        EXPECT_EQ(s->kind, SymbologyKind::Stacked);
        EXPECT_EQ(s->quiet_zone, 2u);
        EXPECT_STREQ(s->iso15424, "]L3");
        EXPECT_EQ(s->human_readable, c.payload);

        // Repeat 3 matches the height check of three module rows per symbol row.
        const MicroRead read = read_micro(*s, c.columns, c.rows, 3);
        for (std::size_t r = 0; r < c.rows; ++r) {
            EXPECT_EQ(read.left[r], v->left_raps[r]) << r;
            EXPECT_EQ(read.right[r], v->right_raps[r]) << r;
            if (c.columns >= 3) {
                EXPECT_EQ(read.centre[r], v->centre_raps[r]) << r;
            }
            // Row clusters rotate from the variant's first cluster: row r uses 3 * ((first_cluster
            // + r) mod 3).
            EXPECT_EQ(read.clusters[r], 3 * static_cast<int>((v->first_cluster + r) % 3)) << r;
        }
        // Syndromes run over data, pads and check words together.
        expect_zero_syndromes(read.codewords, c.ec);
        // The last ec codewords are the check words; trailing pads are stripped before the
        // comparison with the compaction.
        Codewords data_area(read.codewords.begin(), read.codewords.end() - static_cast<std::ptrdiff_t>(c.ec));
        while (!data_area.empty() && data_area.back() == PDF417_PAD) data_area.pop_back();
        EXPECT_EQ(data_area, data) << c.label;
        // Decompacting proves that the bytes themselves come back.
        EXPECT_EQ(byte_decompact(data_area), c.payload);
    }
}

}  // namespace
}  // namespace orvantis
