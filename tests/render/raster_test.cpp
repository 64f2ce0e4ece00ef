// The raster writers against the decode oracle's own rasterizer, libpng, and the
// ZPL and ESC/POS framing parsed back into bitmaps.
#include <gtest/gtest.h>

#include <cstring>
#include <limits>

#include "core/error.h"
#include "core/render/raster.h"
#include "tests/support/address_cap.h"
#include "tests/support/decode_oracle.h"
#include "tests/support/render_fixtures.h"

namespace orvantis {
namespace {

using testing::compare_rasters;
using testing::Raster;

// Pairs a fixture with the label printed in each failure message, so a mismatch names the symbol
// that caused it.
struct NamedSymbol {
    const char* name;
    Symbol symbol;
};

// One symbol of each fixture kind, rebuilt on every call. The 64-module grid with no quiet zone
// fills whole bytes at n = 1, while other widths, such as the 29-dot QR-like grid, leave padding
// bits in the last byte of each row.
std::vector<NamedSymbol> sample_symbols() {
    return {
        {"qr_like_21x21", testing::qr_like_symbol()},
        {"linear", testing::linear_symbol(10, false, 10)},
        {"linear_bearers", testing::linear_symbol(12, true, 3)},
        {"four_state", testing::four_state_symbol("FADTFDAT", 2)},
        {"dot_grid", testing::dot_grid_symbol(9, 7, 3)},
        {"noise_130x5_word_edges", testing::noise_matrix_symbol(130, 5, 1, 7)},
        {"noise_64x2_no_quiet_zone", testing::noise_matrix_symbol(64, 2, 0, 9)},
    };
}

// The 1-bit bitmap as gray pixels, checking on the way that no bit past a row's last dot is set.
Raster expand_mono(const MonoBitmap& b) {
    Raster r;
    r.width = static_cast<int>(b.width);
    r.height = static_cast<int>(b.height);
    r.pixels.reserve(std::size_t{b.width} * b.height);
    for (std::uint32_t y = 0; y < b.height; ++y) {
        const std::uint8_t* row = b.data.data() + std::size_t{y} * b.bytes_per_row;
        // The loop walks every stored bit of a row, including the padding after the last dot, so a
        // writer that leaves stray bits there is caught even though no pixel comes from them.
        for (std::uint32_t x = 0; x < b.bytes_per_row * 8; ++x) {
            // Bits are packed most significant first: dot x sits in byte x / 8 under mask 0x80 >>
            // (x % 8), so dot 9 is bit 0x40 of byte 1.
            const bool dark = row[x / 8] & (0x80 >> (x % 8));
            if (x < b.width) {
                // A set bit is a dark dot and maps to gray 0, a clear bit maps to 255, matching
                // the grayscale writer so the two compare pixel for pixel.
                r.pixels.push_back(dark ? 0 : 255);
            } else {
                EXPECT_FALSE(dark) << "padding bit set at row " << y;
            }
        }
    }
    return r;
}

// Each fixture at scales 1, 2, 3 and 5 must match the oracle's rasterizer in size and in every
// pixel.
TEST(RasterWriters, GrayscaleAgreesWithTheOracleRasterizer) {
    for (const NamedSymbol& s : sample_symbols())
        for (std::uint32_t n : {1u, 2u, 3u, 5u}) {
            const GrayImage image = render_grayscale(s.symbol, n);
            const auto diff =
                compare_rasters(testing::rasterize(s.symbol, static_cast<int>(n)), testing::to_raster(image));
            EXPECT_TRUE(diff.same_size && diff.differing == 0) << s.name << " n=" << n << ": " << diff.first;
        }
}

TEST(RasterWriters, OneBitMatchesGrayscaleDotForDot) {
    for (const NamedSymbol& s : sample_symbols())
        for (std::uint32_t n : {1u, 3u, 4u}) {
            const MonoBitmap bitmap = render_1bit(s.symbol, n);
            // Rows are padded to whole bytes and no further: 29 dots need (29 + 7) / 8 = 4 bytes.
            EXPECT_EQ(bitmap.bytes_per_row, (bitmap.width + 7) / 8);
            // Rows are stored back to back with no gap, so the buffer is exactly bytes_per_row
            // times height.
            EXPECT_EQ(bitmap.data.size(), std::size_t{bitmap.bytes_per_row} * bitmap.height);
            const auto diff = compare_rasters(testing::to_raster(render_grayscale(s.symbol, n)), expand_mono(bitmap));
            EXPECT_TRUE(diff.same_size && diff.differing == 0) << s.name << " n=" << n << ": " << diff.first;
        }
}

TEST(RasterWriters, SizesOfTheQrLikeGrid) {
    const Symbol qr = testing::qr_like_symbol();
    struct Case {
        std::uint32_t n, side, bytes_per_row;
    };
    // The grid is 29 dots a side at n = 1. At n = 4 that is 116 dots and ceil(116 / 8) = 15 bytes
    // a row; at n = 3 it is 87 dots and 11 bytes; n = 0 gives the same 29 as n = 1.
    for (const Case c : {Case{4, 116, 15}, Case{1, 29, 4}, Case{0, 29, 4}, Case{3, 87, 11}}) {
        const GrayImage gray = render_grayscale(qr, c.n);
        const MonoBitmap mono = render_1bit(qr, c.n);
        EXPECT_EQ(gray.width, c.side) << c.n;
        EXPECT_EQ(gray.height, c.side) << c.n;
        EXPECT_EQ(gray.pixels.size(), std::size_t{c.side} * c.side) << c.n;
        EXPECT_EQ(mono.width, c.side) << c.n;
        EXPECT_EQ(mono.height, c.side) << c.n;
        EXPECT_EQ(mono.bytes_per_row, c.bytes_per_row) << c.n;
    }
    // A scale of 0 is treated as 1: both the grayscale pixels and the PNG bytes are identical.
    EXPECT_EQ(render_grayscale(qr, 0).pixels, render_grayscale(qr, 1).pixels);
    EXPECT_EQ(render_png(qr, 0), render_png(qr, 1));
}

// Parses "^XA^FO{x},{y}^GFA,{T},{T},{B},{hex}^FS^XZ" back into its numbers and bytes.
struct ZplField {
    // x and y come from ^FO; total and total_again are the two byte counts of ^GFA, which must
    // agree; data holds the decoded hex payload.
    std::uint32_t x = 0, y = 0;
    std::size_t total = 0, total_again = 0, bytes_per_row = 0;
    std::vector<std::uint8_t> data;
};

// If the header does not yield all five numbers, a default field with no data is returned, so the
// caller's comparisons fail.
ZplField parse_zpl(const std::string& zpl) {
    ZplField f;
    unsigned long long x, y, t1, t2, b;
    int consumed = 0;
    // %n stores how many characters were read through the last comma, which is the offset where
    // the hex payload starts. It does not count toward sscanf's return value of 5.
    if (std::sscanf(zpl.c_str(), "^XA^FO%llu,%llu^GFA,%llu,%llu,%llu,%n", &x, &y, &t1, &t2, &b, &consumed) != 5)
        return f;
    f.x = static_cast<std::uint32_t>(x);
    f.y = static_cast<std::uint32_t>(y);
    f.total = t1;
    f.total_again = t2;
    f.bytes_per_row = b;
    // The payload ends where the six-character ^FS^XZ trailer begins.
    const std::size_t end = zpl.size() - 6;
    EXPECT_EQ(zpl.substr(end), "^FS^XZ");
    for (std::size_t i = static_cast<std::size_t>(consumed); i + 1 < end + 1; i += 2) {
        auto digit = [](char c) -> int {
            if (c >= '0' && c <= '9') return c - '0';
            if (c >= 'A' && c <= 'F') return c - 'A' + 10;
            ADD_FAILURE() << "not an upper-case hex digit: " << c;
            return 0;
        };
        // The first character is the high nibble: "A5" becomes 10 * 16 + 5 = 165.
        f.data.push_back(static_cast<std::uint8_t>(digit(zpl[i]) * 16 + digit(zpl[i + 1])));
    }
    return f;
}

TEST(RasterWriters, ZplCarriesTheOneBitBitmap) {
    const Symbol qr = testing::qr_like_symbol();
    const std::string zpl = render_zpl(qr, 4, 10, 20);
    // rfind at position 0 tests for a prefix. 1740 bytes is 15 bytes a row times the 116 rows of
    // the n = 4 image, stated twice; 15 is the row stride.
    EXPECT_EQ(zpl.rfind("^XA^FO10,20^GFA,1740,1740,15,", 0), 0u) << zpl.substr(0, 40);
    EXPECT_EQ(zpl.find('\n'), std::string::npos);
    for (const NamedSymbol& s : sample_symbols()) {
        const MonoBitmap bitmap = render_1bit(s.symbol, 3);
        // At scale 3 and origin (7, 0), the field must carry exactly the 1-bit bitmap: its size,
        // its stride and every byte.
        const ZplField f = parse_zpl(render_zpl(s.symbol, 3, 7, 0));
        EXPECT_EQ(f.x, 7u);
        EXPECT_EQ(f.total, bitmap.data.size()) << s.name;
        EXPECT_EQ(f.total_again, bitmap.data.size()) << s.name;
        EXPECT_EQ(f.bytes_per_row, bitmap.bytes_per_row) << s.name;
        EXPECT_EQ(f.data, bitmap.data) << s.name;
    }
}

// Reassembles the bitmap from a sequence of GS v 0 commands; all commands share one width.
MonoBitmap parse_escpos(const std::string& bytes, std::size_t* commands) {
    // Each GS v 0 command is the bytes 1D 76 30 00, then bytes per row and row count as 16-bit
    // little-endian numbers, then that many rows of packed dots. The rows of successive commands
    // are stacked in order.
    MonoBitmap b;
    std::size_t pos = 0;
    *commands = 0;
    while (pos < bytes.size()) {
        // A command needs its fixed prefix and its full 8-byte header before the sizes can be
        // read. A failure stops parsing and returns what was gathered so far.
        if (bytes.compare(pos, 4, std::string("\x1D\x76\x30\x00", 4)) != 0 || pos + 8 > bytes.size()) {
            ADD_FAILURE() << "no GS v 0 header at byte " << pos;
            return b;
        }
        // Low byte first: 0F 00 reads as 15, and 74 00 as 116.
        auto u16 = [&](std::size_t at) {
            return static_cast<std::uint32_t>(static_cast<std::uint8_t>(bytes[at]) |
                                              static_cast<std::uint8_t>(bytes[at + 1]) << 8);
        };
        const std::uint32_t stride = u16(pos + 4), rows = u16(pos + 6);
        // Every command after the first must repeat the stride, or the stacked rows would not line
        // up.
        if (*commands > 0) {
            EXPECT_EQ(stride, b.bytes_per_row);
        }
        b.bytes_per_row = stride;
        b.height += rows;
        pos += 8;
        const std::size_t len = std::size_t{stride} * rows;
        b.data.insert(b.data.end(), bytes.begin() + static_cast<std::ptrdiff_t>(pos),
                      bytes.begin() + static_cast<std::ptrdiff_t>(pos + len));
        pos += len;
        ++*commands;
    }
    return b;
}

TEST(RasterWriters, EscPosCarriesTheOneBitBitmap) {
    const std::string qr = render_escpos(testing::qr_like_symbol(), 4);
    // The n = 4 image is 15 bytes a row (0F 00) and 116 rows (74 00), followed by 15 x 116 = 1740
    // bytes of dots and nothing else.
    EXPECT_EQ(qr.substr(0, 8), std::string("\x1D\x76\x30\x00\x0F\x00\x74\x00", 8));
    EXPECT_EQ(qr.size(), 8u + 1740u);
    for (const NamedSymbol& s : sample_symbols()) {
        const MonoBitmap bitmap = render_1bit(s.symbol, 2);
        std::size_t commands = 0;
        const MonoBitmap parsed = parse_escpos(render_escpos(s.symbol, 2), &commands);
        // Every sample image at n = 2 is far below 65535 rows, so it fits in a single command.
        EXPECT_EQ(commands, 1u) << s.name;
        EXPECT_EQ(parsed.bytes_per_row, bitmap.bytes_per_row) << s.name;
        EXPECT_EQ(parsed.height, bitmap.height) << s.name;
        EXPECT_EQ(parsed.data, bitmap.data) << s.name;
    }
}

TEST(RasterWriters, EscPosSplitsTallImagesIntoCommandsOf65535Rows) {
    struct Case {
        std::uint32_t rows;
        std::vector<std::uint32_t> heights;
    };
    // Row counts at and just past the 65535 limit of the 16-bit row field, plus one that needs two
    // full commands: 140000 = 2 x 65535 + 8930.
    for (const Case& c : {Case{65535, {65535}}, Case{65536, {65535, 1}}, Case{140000, {65535, 65535, 8930}}}) {
        const Symbol tall = testing::linear_symbol(c.rows, false, 0);
        const std::string bytes = render_escpos(tall, 1);
        std::size_t commands = 0;
        const MonoBitmap parsed = parse_escpos(bytes, &commands);
        ASSERT_EQ(commands, c.heights.size()) << c.rows;
        std::size_t pos = 0;
        for (std::uint32_t h : c.heights) {
            // Reads each command's row count in turn from bytes 6 and 7 of its header.
            EXPECT_EQ(static_cast<std::uint8_t>(bytes[pos + 6]) | static_cast<std::uint8_t>(bytes[pos + 7]) << 8,
                      static_cast<int>(h));
            // Skips this command's 8-byte header and its h rows of data to reach the next header.
            pos += 8 + std::size_t{h} * parsed.bytes_per_row;
        }
        // Stacked back together, the commands must give the 1-bit bitmap byte for byte.
        EXPECT_EQ(parsed.data, render_1bit(tall, 1).data) << c.rows;
    }
}

TEST(RasterWriters, EscPosRefusesRowsWiderThan65535Bytes) {
    // 524280 dots are 65535 bytes, the widest row GS v 0 can state.
    EXPECT_EQ(render_escpos(testing::noise_matrix_symbol(524280, 1, 0, 1), 1).size(), 8u + 65535u);
    // 524281 dots need 65536 bytes a row, one more than the 16-bit stride can state. The width
    // overflows the same way whether it comes from modules or from the scale.
    EXPECT_THROW(render_escpos(testing::noise_matrix_symbol(524281, 1, 0, 1), 1), InternalError);
    EXPECT_THROW(render_escpos(testing::noise_matrix_symbol(1, 1, 0, 1), 524281), InternalError);
}

// Sizes come from caller options: a dimension above 2^31-1 must fail cleanly, never wrap.
TEST(RasterWriters, OversizedImagesFailInsteadOfWrapping) {
    const Symbol qr = testing::qr_like_symbol();
    Symbol wide_zone = qr;
    // With a quiet zone of 2^31 - 1 modules, the margins alone exceed 2^31 - 1 dots even at scale
    // 1.
    wide_zone.quiet_zone = std::numeric_limits<std::int32_t>::max();
    // 29 dots at scale 2^27 = 134217728 come to about 3.9 billion pixels, above 2^31 - 1, and the
    // largest 32-bit scale goes further still. Each of the five writers must throw InternalError
    // in every case.
    for (const auto& [symbol, n] : {std::pair{qr, std::numeric_limits<std::uint32_t>::max()}, std::pair{qr, 1u << 27},
                                    std::pair{wide_zone, 1u}}) {
        EXPECT_THROW(render_grayscale(symbol, n), InternalError);
        EXPECT_THROW(render_1bit(symbol, n), InternalError);
        EXPECT_THROW(render_png(symbol, n), InternalError);
        EXPECT_THROW(render_zpl(symbol, n, 0, 0), InternalError);
        EXPECT_THROW(render_escpos(symbol, n), InternalError);
    }
    // Exactly 2^31-1 pixels wide is still an image (of no rows here).
    Symbol line = testing::noise_matrix_symbol(1, 0, 0, 1);
    const GrayImage widest = render_grayscale(line, std::numeric_limits<std::int32_t>::max());
    EXPECT_EQ(widest.width, 2147483647u);
    EXPECT_TRUE(widest.pixels.empty());
    EXPECT_THROW(render_grayscale(line, 1u << 31), InternalError);
}

// A 21 x 21 symbol at 9000 pixels a module is 68 GB of grayscale and 8.5 GB of
// 1-bit dots; so is a quiet zone of 50,000 modules at one pixel. Refused before
// any pixel buffer exists.
TEST(RasterWriters, OutputsOverTheBudgetFailBeforeAllocating) {
    Symbol wide_zone = testing::qr_like_symbol();
    wide_zone.quiet_zone = 50000;
    // At 9000 dots a module, the 29-dot side becomes 261000 pixels, and 261000^2 is about 6.8 x
    // 10^10 gray bytes. A 50000-module quiet zone on each side gives a 100021-pixel side at scale
    // 1.
    for (const auto& [symbol, n] : {std::pair{testing::qr_like_symbol(), 9000u}, std::pair{wide_zone, 1u}}) {
        // The cap is constructed for each case and stays in place across all five calls.
        const testing::AddressSpaceCap cap;
        EXPECT_THROW(render_grayscale(symbol, n), InternalError);
        EXPECT_THROW(render_1bit(symbol, n), InternalError);
        EXPECT_THROW(render_png(symbol, n), InternalError);
        EXPECT_THROW(render_zpl(symbol, n, 0, 0), InternalError);
        EXPECT_THROW(render_escpos(symbol, n), InternalError);
    }
}

// --- PNG -------------------------------------------------------------------

std::uint32_t be32(const std::string& s, std::size_t at) {
    return static_cast<std::uint32_t>(static_cast<std::uint8_t>(s[at])) << 24 |
           static_cast<std::uint32_t>(static_cast<std::uint8_t>(s[at + 1])) << 16 |
           static_cast<std::uint32_t>(static_cast<std::uint8_t>(s[at + 2])) << 8 | static_cast<std::uint8_t>(s[at + 3]);
}

// libpng must decode each fixture at scales 1 and 4 without error and yield exactly the grayscale
// writer's pixels.
TEST(PngWriter, LibpngReadsBackTheGrayscaleImage) {
    for (const NamedSymbol& s : sample_symbols())
        for (std::uint32_t n : {1u, 4u}) {
            std::string error;
            const Raster decoded = testing::read_png(render_png(s.symbol, n), &error);
            ASSERT_TRUE(error.empty()) << s.name << ": " << error;
            const auto diff = compare_rasters(testing::to_raster(render_grayscale(s.symbol, n)), decoded);
            EXPECT_TRUE(diff.same_size && diff.differing == 0) << s.name << " n=" << n << ": " << diff.first;
        }
}

TEST(PngWriter, HeaderChunkOfA116By116Image) {
    const std::string png = render_png(testing::qr_like_symbol(), 4);
    EXPECT_EQ(png.substr(0, 8), "\x89PNG\r\n\x1A\n");
    // IHDR has data length 13, width and height 0x74 = 116, bit depth 8, color type 0 (grayscale),
    // and compression, filter and interlace all 0, followed by the chunk CRC.
    const std::string ihdr(
        "\x00\x00\x00\x0D"
        "IHDR\x00\x00\x00\x74\x00\x00\x00\x74\x08\x00\x00\x00\x00"
        "\x71\xF1\x49\xFB",
        25);
    EXPECT_EQ(png.substr(8, 25), ihdr);
    // IEND closes the file: zero length, then the type and its CRC.
    EXPECT_EQ(png.substr(png.size() - 12), std::string("\x00\x00\x00\x00IEND\xAE\x42\x60\x82", 12));
}

// Stored blocks hold at most 65535 bytes: the raw data (a filter byte per row plus
// the pixels) is split there, and only the last block carries the final bit.
TEST(PngWriter, StoredBlocksSplitAt65535Bytes) {
    struct Case {
        std::size_t width, height;  // modules at n 1, no quiet zone: the image size
        std::vector<std::string> headers;
    };
    // For 256 x 255, 255 rows of 1 + 256 bytes is 65535, one final block (01) of length FF FF. For
    // 255 x 256, 256 x 256 = 65536: a full non-final block (00), then a final block of one byte.
    // The last two header bytes are the one's complement of the length, so 33 = 0x21 pairs with DE
    // FF.
    const std::vector<Case> cases = {
        {256, 255, {std::string("\x01\xFF\xFF\x00\x00", 5)}},                                          // raw 65535
        {255, 256, {std::string("\x00\xFF\xFF\x00\x00", 5), std::string("\x01\x01\x00\xFE\xFF", 5)}},  // raw 65536
        {10, 3, {std::string("\x01\x21\x00\xDE\xFF", 5)}},                                             // raw 33
    };
    for (const Case& c : cases) {
        const std::string png = render_png(testing::noise_matrix_symbol(c.width, c.height, 0, 3), 1);
        const std::size_t raw = c.height * (c.width + 1);
        // Besides the raw data and 5 bytes per block header, 63 bytes are fixed: signature 8, IHDR
        // 25, IDAT length, type and CRC 12, zlib header 2, Adler-32 4, and IEND 12.
        EXPECT_EQ(png.size(), raw + 5 * c.headers.size() + 63) << c.width;
        // IDAT follows the 8-byte signature and the 25-byte IHDR.
        const std::size_t idat = 33;
        EXPECT_EQ(png.substr(idat + 4, 4), "IDAT");
        EXPECT_EQ(be32(png, idat), 2 + raw + 5 * c.headers.size() + 4);
        // The zlib header 78 01 means deflate with a 32 KiB window, and 0x7801 is a multiple of
        // 31, as the header check requires.
        EXPECT_EQ(png.substr(idat + 8, 2), "\x78\x01");
        std::size_t at = idat + 10;
        for (const std::string& header : c.headers) {
            EXPECT_EQ(png.substr(at, 5), header) << c.width << "x" << c.height << " block at " << at;
            // The block length is little-endian, in bytes 1 and 2 of its header.
            const std::size_t len = static_cast<std::uint8_t>(header[1]) | static_cast<std::uint8_t>(header[2]) << 8;
            at += 5 + len;
        }
        std::string error;
        // Decoding must still recover every pixel, so splitting at a block boundary loses no row
        // data.
        EXPECT_EQ(testing::read_png(png, &error).pixels,
                  render_grayscale(testing::noise_matrix_symbol(c.width, c.height, 0, 3), 1).pixels)
            << error;
    }
}

TEST(PngWriter, EmptyImageStillEndsTheZlibStream) {
    // A 0 x 0 image has no rows, and so no raw bytes.
    const std::string png = render_png(testing::noise_matrix_symbol(0, 0, 0, 1), 1);
    // One final stored block of length 0, then the Adler-32 of nothing (1).
    const std::string idat(
        "\x00\x00\x00\x0B"
        "IDAT\x78\x01\x01\x00\x00\xFF\xFF\x00\x00\x00\x01",
        19);
    // IDAT length 11 is the 2-byte zlib header, the 5-byte empty block and the 4-byte Adler-32.
    // The block header 01 00 00 FF FF marks a final stored block of length 0.
    EXPECT_EQ(png.substr(33, 19), idat);
    // 68 bytes: the 63 fixed bytes plus the single 5-byte block header.
    EXPECT_EQ(png.size(), 63u + 5u);
}

}  // namespace
}  // namespace orvantis
