/*
 * Builds small test symbols of each drawing kind, from fixed patterns or a seeded generator. It
 * also gives tests the tools around them: reading PNG and PGM images back into gray rasters, a
 * temporary directory for files exchanged with outside programs, a shell runner that captures
 * standard error, and a pixel-by-pixel raster comparison. Each generated symbol depends only on
 * its arguments, so the same call draws the same modules on every run. Images read back and images
 * rendered in-process meet as Raster values, which compare_rasters checks.
 */
#include "tests/support/render_fixtures.h"

#include <png.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <vector>

namespace orvantis::testing {

namespace {

// This is a linear congruential step. The upper 16 bits are returned because the low bits of such
// a generator repeat with short periods.
std::uint32_t next_noise(std::uint32_t& state) {
    state = state * 1664525u + 1013904223u;
    return state >> 16;
}

// A 7 by 7 finder: a dark outer ring, a light ring and a dark 3 by 3 core. Every cell is written,
// so whatever was there before is replaced.
void draw_finder(BitMatrix& m, std::size_t left, std::size_t top) {
    for (std::size_t y = 0; y < 7; ++y)
        for (std::size_t x = 0; x < 7; ++x) {
            const bool ring = x == 0 || x == 6 || y == 0 || y == 6;
            const bool core = x >= 2 && x <= 4 && y >= 2 && y <= 4;
            m.set(left + x, top + y, ring || core);
        }
}

}  // namespace

Symbol striped_stacked_symbol(std::size_t width, std::size_t height) {
    Symbol s;
    s.symbology = Symbology::CodablockF;
    s.kind = SymbologyKind::Stacked;
    s.modules = BitMatrix(width, height);
    // Filling every word with alternating bits puts a dark module at each even x, starting at x =
    // 0. For width 70 the last word of each row is then masked to its low 6 bits; a width that is
    // a multiple of 64 needs no mask.
    for (std::uint64_t& word : s.modules.words) word = 0x5555555555555555u;
    // Bits past the width stay light.
    if (const std::size_t rem = width % 64)
        for (std::size_t y = 0; y < height; ++y)
            s.modules.row(y)[s.modules.words_per_row - 1] &= (std::uint64_t{1} << rem) - 1;
    return s;
}

// The generator is called once per module in row-major order, and bit 0 of each value decides
// dark, so the grid depends only on the size and the seed.
Symbol noise_matrix_symbol(std::size_t width, std::size_t height, std::uint32_t quiet_zone, std::uint32_t seed) {
    Symbol s;
    s.symbology = Symbology::Qr;
    s.kind = SymbologyKind::Matrix;
    s.modules = BitMatrix(width, height);
    s.quiet_zone = quiet_zone;
    std::uint32_t state = seed;
    for (std::size_t y = 0; y < height; ++y)
        for (std::size_t x = 0; x < width; ++x)
            if (next_noise(state) & 1) s.modules.set(x, y);
    return s;
}

Symbol qr_like_symbol() {
    // A fixed seed keeps the noise the same on every run.
    Symbol s = noise_matrix_symbol(21, 21, 4, 2024);
    BitMatrix& m = s.modules;
    // Finder patterns with their light separators.
    for (std::size_t y = 0; y < 8; ++y)
        for (std::size_t x = 0; x < 8; ++x) {
            // Clearing the 8 by 8 corner blocks empties each finder and its one-module separator;
            // 20 - x and 20 - y mirror into the other corners of the 21-module grid.
            m.clear(x, y);
            m.clear(20 - x, y);
            m.clear(x, 20 - y);
        }
    // The finders start at 0 and at 14, since 21 - 7 = 14, which leaves the separator row or
    // column of each cleared block light.
    draw_finder(m, 0, 0);
    draw_finder(m, 14, 0);
    draw_finder(m, 0, 14);
    s.version_label = "1-M";
    return s;
}

Symbol linear_symbol(std::uint32_t bar_rows, bool bearers, std::uint32_t quiet_zone, std::string text) {
    // Start B, "A", stop, as widths of bars and spaces (ISO/IEC 15417 patterns).
    static const char* widths =
        "211214"
        "111323"
        "2331112";
    std::vector<std::uint8_t> modules;
    bool dark = true;
    // The digits alternate dark and light widths, starting dark. The three groups add up to 11, 11
    // and 13, which gives 35 modules.
    for (const char* p = widths; *p; ++p) {
        modules.insert(modules.end(), static_cast<std::size_t>(*p - '0'), dark ? 1 : 0);
        dark = !dark;
    }
    EncodeOptions options;
    options.bar_height = bar_rows;
    options.bearer_bars = bearers;
    options.quiet_zone = quiet_zone;
    return build_linear_symbol(Symbology::Code128, modules, std::move(text), options).value();
}

Symbol four_state_symbol(std::string letters, std::uint32_t quiet_zone) {
    EncodeOptions options;
    options.quiet_zone = quiet_zone;
    // text is copied before letters is moved into the call, so both arguments carry the same
    // letters.
    std::string text = letters;
    return build_four_state_symbol(Symbology::Rm4scc, std::move(letters), std::move(text), options);
}

Symbol dot_grid_symbol(std::size_t width, std::size_t height, std::uint32_t quiet_zone) {
    Symbol s;
    s.symbology = Symbology::Dotcode;
    s.kind = SymbologyKind::DotGrid;
    s.modules = BitMatrix(width, height);
    s.quiet_zone = quiet_zone;
    for (std::size_t y = 0; y < height; ++y)
        for (std::size_t x = 0; x < width; ++x)
            if ((x + y) % 2 == 0) s.modules.set(x, y);
    return s;
}

Raster to_raster(const GrayImage& image) {
    Raster r;
    r.width = static_cast<int>(image.width);
    r.height = static_cast<int>(image.height);
    r.pixels = image.pixels;
    return r;
}

// Rows from top to height - bottom are copied; the width is unchanged.
Raster crop_rows(const Raster& raster, int top, int bottom) {
    Raster r;
    r.width = raster.width;
    r.height = raster.height - top - bottom;
    const auto begin = raster.pixels.begin() + static_cast<std::ptrdiff_t>(top) * raster.width;
    r.pixels.assign(begin, begin + static_cast<std::ptrdiff_t>(r.height) * r.width);
    return r;
}

// Uses libpng's simplified API. The header is read first, then the format is switched to 8-bit
// gray so that libpng converts colour and bit depth itself.
Raster read_png(std::string_view bytes, std::string* error) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    Raster r;
    if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) {
        if (error) *error = image.message;
        return r;
    }
    image.format = PNG_FORMAT_GRAY;
    std::vector<std::uint8_t> pixels(PNG_IMAGE_SIZE(image));
    // Transparent pixels are composited onto this white background rather than kept as alpha.
    png_color background{255, 255, 255};
    // A row stride of 0 lets libpng use the packed width. After a failed finish the image is
    // released and the raster stays empty, with width and height 0.
    if (!png_image_finish_read(&image, &background, pixels.data(), 0, nullptr)) {
        if (error) *error = image.message;
        png_image_free(&image);
        return r;
    }
    r.width = static_cast<int>(image.width);
    r.height = static_cast<int>(image.height);
    r.pixels = std::move(pixels);
    return r;
}

Raster read_pgm(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    Raster r;
    // Header fields separated by white space, with '#' comments to the end of a line.
    auto next_field = [&in]() {
        std::string field;
        while (in >> field && field[0] == '#') {
            std::string ignored;
            std::getline(in, ignored);
        }
        return field;
    };
    const std::string magic = next_field();
    // atoi yields 0 for a token that is not a number.
    r.width = std::atoi(next_field().c_str());
    r.height = std::atoi(next_field().c_str());
    const int maxval = std::atoi(next_field().c_str());
    // A stream failure anywhere in the header, a magic other than P5 or a maxval other than 255
    // gives an empty raster.
    if (!in || magic != "P5" || maxval != 255) return Raster{};
    in.get();  // the one white-space byte before the pixels
    r.pixels.resize(static_cast<std::size_t>(r.width) * r.height);
    in.read(reinterpret_cast<char*>(r.pixels.data()), static_cast<std::streamsize>(r.pixels.size()));
    // A file holding fewer than width * height pixels leaves the stream failed and also yields an
    // empty raster.
    if (!in) return Raster{};
    return r;
}

TempDir::TempDir() {
    // mkdtemp replaces the XXXXXX in place and creates the directory. If it fails, the constructor
    // throws rather than leave path_ unset.
    std::string pattern = (std::filesystem::temp_directory_path() / "orvantis-render-XXXXXX").string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
}

TempDir::~TempDir() {
    // The error_code overload keeps the destructor from throwing when removal fails.
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

void TempDir::write(std::string_view name, std::string_view bytes) const {
    std::ofstream out(file(name), std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string TempDir::read(std::string_view name) const {
    std::ifstream in(file(name), std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

int run_command(const std::string& command, std::string* stderr_text) {
    TempDir dir;
    // The shell redirects standard error into a file in a fresh directory. The file is read back
    // after the command ends and is removed with the directory when dir goes out of scope.
    const std::string full = command + " 2>" + dir.file("stderr").string();
    // On POSIX std::system returns a wait status from the shell, not a plain exit code.
    const int status = std::system(full.c_str());
    if (stderr_text) *stderr_text = dir.read("stderr");
    return status;
}

// A size mismatch returns at once with differing left at 0, so same_size must be checked first.
RasterDiff compare_rasters(const Raster& expected, const Raster& actual) {
    RasterDiff d;
    d.same_size = expected.width == actual.width && expected.height == actual.height;
    if (!d.same_size) {
        d.first = "size " + std::to_string(actual.width) + "x" + std::to_string(actual.height) + ", expected " +
                  std::to_string(expected.width) + "x" + std::to_string(expected.height);
        return d;
    }
    for (std::size_t i = 0; i < expected.pixels.size(); ++i) {
        if (expected.pixels[i] == actual.pixels[i]) continue;
        // Every differing pixel is counted, but only the first is described. Index i maps to x = i
        // % width and y = i / width, so in a 10-pixel-wide raster index 23 is (3, 2).
        if (d.differing++ == 0)
            d.first = "pixel (" + std::to_string(i % expected.width) + ", " + std::to_string(i / expected.width) +
                      ") is " + std::to_string(actual.pixels[i]) + ", expected " + std::to_string(expected.pixels[i]);
    }
    return d;
}

}  // namespace orvantis::testing
