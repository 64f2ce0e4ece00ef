// PNG writer: 8-bit grayscale, one IDAT holding a zlib stream (RFC 1950) of stored
// deflate blocks (RFC 1951, 3.2.4). Nothing is compressed, so no library is needed;
// the CRC-32 of the chunks and the Adler-32 of the stream are computed here.
#include <array>
#include <cstring>
#include <limits>

#include "core/render/layout.h"
#include "core/render/output.h"
#include "core/render/raster.h"
#include "core/render/raster_rows.h"

namespace orvantis {

namespace {

// The reflected CRC-32 table of polynomial 0xEDB88320 (ISO 3309, as PNG uses it).
constexpr std::array<std::uint32_t, 256> make_crc32_table() {
    std::array<std::uint32_t, 256> table{};
    for (std::uint32_t k = 0; k < 256; ++k) {
        std::uint32_t c = k;
        for (int i = 0; i < 8; ++i) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        table[k] = c;
    }
    return table;
}

constexpr std::array<std::uint32_t, 256> CRC32_TABLE = make_crc32_table();
static_assert(CRC32_TABLE[1] == 0x77073096u);

// Slicing by 8: table k advances a byte through k further zero bytes, so eight
// input bytes cost eight independent look-ups instead of a chain of eight.
constexpr std::array<std::array<std::uint32_t, 256>, 8> make_crc32_slices() {
    std::array<std::array<std::uint32_t, 256>, 8> t{};
    t[0] = CRC32_TABLE;
    for (std::size_t k = 1; k < 8; ++k)
        for (std::size_t i = 0; i < 256; ++i) t[k][i] = (t[k - 1][i] >> 8) ^ CRC32_TABLE[t[k - 1][i] & 0xFFu];
    return t;
}

constexpr auto CRC32_SLICES = make_crc32_slices();

std::uint32_t load_u32_le(const unsigned char* p) {
    return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
           static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

// Register update without the initial and final inversion.
std::uint32_t crc32_update(std::uint32_t crc, const char* data, std::size_t len) {
    const auto* p = reinterpret_cast<const unsigned char*>(data);
    const auto& t = CRC32_SLICES;
    for (; len >= 8; len -= 8, p += 8) {
        const std::uint32_t lo = load_u32_le(p) ^ crc, hi = load_u32_le(p + 4);
        crc = t[7][lo & 0xFFu] ^ t[6][(lo >> 8) & 0xFFu] ^ t[5][(lo >> 16) & 0xFFu] ^ t[4][lo >> 24] ^
              t[3][hi & 0xFFu] ^ t[2][(hi >> 8) & 0xFFu] ^ t[1][(hi >> 16) & 0xFFu] ^ t[0][hi >> 24];
    }
    for (; len > 0; --len, ++p) crc = CRC32_TABLE[(crc ^ *p) & 0xFFu] ^ (crc >> 8);
    return crc;
}

// Adler-32 (RFC 1950, 9): the sums stay below 2^32 for 5552 bytes between reductions.
struct Adler32 {
    std::uint32_t a = 1, b = 0;
    void update(const std::uint8_t* data, std::size_t len) {
        while (len > 0) {
            const std::size_t chunk = len < 5552 ? len : 5552;
            std::size_t i = 0;
            // Four bytes at a time: b gains 4a plus the bytes weighted 4, 3, 2, 1.
            for (; i + 4 <= chunk; i += 4) {
                b += 4 * a + 4u * data[i] + 3u * data[i + 1] + 2u * data[i + 2] + data[i + 3];
                a += std::uint32_t{data[i]} + data[i + 1] + data[i + 2] + data[i + 3];
            }
            for (; i < chunk; ++i) {
                a += data[i];
                b += a;
            }
            a %= 65521;
            b %= 65521;
            data += chunk;
            len -= chunk;
        }
    }
    std::uint32_t value() const { return (b << 16) | a; }
};

void put_u32_be(render::Cursor& out, std::uint32_t v) {
    const char bytes[4] = {static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8),
                           static_cast<char>(v)};
    out.put(std::string_view(bytes, 4));
}

// PNG limits a chunk's length to 2^31-1 bytes.
constexpr std::uint64_t MAX_CHUNK_LENGTH = std::numeric_limits<std::int32_t>::max();
constexpr std::string_view PNG_SIGNATURE = "\x89PNG\r\n\x1A\n";
// A chunk's length, type and CRC-32 around its data.
constexpr std::uint64_t CHUNK_FRAMING = 4 + 4 + 4;
constexpr std::size_t IHDR_LENGTH = 13;
// The zlib stream: its two header bytes, the stored blocks of at most 65535 bytes,
// each behind a 5-byte header, and the Adler-32 at the end.
constexpr std::string_view ZLIB_HEADER = "\x78\x01";
constexpr std::uint64_t STORED_BLOCK_MAX = 65535;
constexpr std::uint64_t STORED_BLOCK_HEADER = 5;
constexpr std::uint64_t ADLER32_LENGTH = 4;

// Length, type, data and the CRC-32 of type and data.
void put_png_chunk(render::Cursor& out, std::string_view type, std::string_view data) {
    if (type.size() != 4) internal_failure("PNG chunk type must be 4 bytes");
    if (data.size() > MAX_CHUNK_LENGTH) internal_failure("PNG chunk too long");
    put_u32_be(out, static_cast<std::uint32_t>(data.size()));
    out.put(type);
    if (!data.empty()) out.put(data);  // an empty view may carry a null pointer, which memcpy must not get
    std::uint32_t crc = crc32_update(0xFFFFFFFFu, type.data(), 4);
    crc = crc32_update(crc, data.data(), data.size());
    put_u32_be(out, ~crc);
}

// The zlib stream: header 78 01, stored blocks of at most 65535 bytes over the raw
// rows (filter byte 0, then the row), Adler-32 of the raw data.
class StoredDeflate {
public:
    StoredDeflate(render::Cursor& out, std::uint64_t raw_length) : out_(out), remaining_(raw_length) {
        out_.put(ZLIB_HEADER);
        if (remaining_ == 0) start_block();  // an empty stream still needs its final block
    }
    void append(const std::uint8_t* data, std::size_t len) {
        adler_.update(data, len);
        while (len > 0) {
            if (block_left_ == 0) start_block();
            const std::size_t take = len < block_left_ ? len : block_left_;
            out_.put(std::string_view(reinterpret_cast<const char*>(data), take));
            data += take;
            len -= take;
            block_left_ -= take;
        }
    }
    void finish() { put_u32_be(out_, adler_.value()); }

private:
    void start_block() {
        const std::size_t len = remaining_ < STORED_BLOCK_MAX ? remaining_ : STORED_BLOCK_MAX;
        remaining_ -= len;
        const char header[STORED_BLOCK_HEADER] = {
            static_cast<char>(remaining_ == 0 ? 1 : 0), static_cast<char>(len & 0xFF), static_cast<char>(len >> 8),
            static_cast<char>(~len & 0xFF), static_cast<char>((~len >> 8) & 0xFF)};
        out_.put(std::string_view(header, sizeof header));
        block_left_ = len;
    }

    render::Cursor& out_;
    std::uint64_t remaining_;
    std::size_t block_left_ = 0;
    Adler32 adler_;
};

}  // namespace

template <typename Bytes>
Bytes render_png(const Symbol& symbol, std::uint32_t module_px) {
    // Sizes first, so an impossible file fails before any pixel is drawn.
    const render::RasterGeometry g = render::raster_geometry(symbol, module_px);
    const std::uint64_t raw_length = std::uint64_t{g.height} * (std::uint64_t{g.width} + 1);
    const std::uint64_t blocks = raw_length == 0 ? 1 : (raw_length + STORED_BLOCK_MAX - 1) / STORED_BLOCK_MAX;
    const std::uint64_t zlib_length =
        render::checked_add(raw_length, ZLIB_HEADER.size() + STORED_BLOCK_HEADER * blocks + ADLER32_LENGTH);
    if (zlib_length > MAX_CHUNK_LENGTH) internal_failure("PNG image data above the chunk limit");
    // The signature, then IHDR, IDAT and the empty IEND.
    const std::size_t file_length =
        render::checked_output(PNG_SIGNATURE.size() + 3 * CHUNK_FRAMING + IHDR_LENGTH + zlib_length);
    // One raw row at a time, the filter byte (0, none) in front of the pixels; the
    // image as a whole is never held beside the file.
    std::vector<std::uint8_t> row(g.height > 0 ? std::uint64_t{g.width} + 1 : 0);

    return render::fill_output<Bytes>("PNG", file_length, [&](render::Cursor& out) {
        out.put(PNG_SIGNATURE);
        char ihdr[IHDR_LENGTH] = {};
        for (int i = 0; i < 4; ++i) {
            ihdr[i] = static_cast<char>(g.width >> (24 - 8 * i));
            ihdr[4 + i] = static_cast<char>(g.height >> (24 - 8 * i));
        }
        ihdr[8] = 8;  // bit depth; colour type 0 (grayscale), compression, filter and interlace 0
        put_png_chunk(out, "IHDR", std::string_view(ihdr, sizeof ihdr));

        // IDAT is written in place rather than through put_png_chunk, so no row is
        // copied a second time; the CRC then runs over the finished chunk body.
        put_u32_be(out, static_cast<std::uint32_t>(zlib_length));
        const char* const type_at = out.position();
        out.put("IDAT");
        StoredDeflate stream(out, raw_length);
        render::for_each_row_band(symbol, g, [&](std::size_t module_row, std::uint64_t count) {
            render::draw_gray_row(row.data() + 1, symbol, g, module_row);
            for (std::uint64_t k = 0; k < count; ++k) stream.append(row.data(), row.size());
        });
        stream.finish();
        put_u32_be(out, ~crc32_update(0xFFFFFFFFu, type_at, static_cast<std::size_t>(out.position() - type_at)));

        put_png_chunk(out, "IEND", {});
    });
}

template std::string render_png<std::string>(const Symbol&, std::uint32_t);
template render::OutputBlock render_png<render::OutputBlock>(const Symbol&, std::uint32_t);

}  // namespace orvantis
