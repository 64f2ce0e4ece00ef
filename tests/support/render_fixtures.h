// Hand-built symbols of every drawing kind and the plumbing to read images back
// from third-party tools (libpng in-process; rsvg-convert, pdftoppm, Ghostscript
// as subprocesses on temporary files).
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "core/render/raster.h"
#include "core/symbol.h"
#include "tests/support/decode_oracle.h"
#include "tests/support/raster_images.h"

namespace orvantis::testing {

// A 21 x 21 grid with the three finder patterns of a version 1 QR Code and
// deterministic noise elsewhere; quiet zone 4.
Symbol qr_like_symbol();
// A Matrix grid of any size filled with deterministic noise.
Symbol noise_matrix_symbol(std::size_t width, std::size_t height, std::uint32_t quiet_zone, std::uint32_t seed);
// A Code 128 shaped linear symbol (start, a few bars, stop), `bar_rows` high, with or without bearer bars.
Symbol linear_symbol(std::uint32_t bar_rows, bool bearers, std::uint32_t quiet_zone, std::string text = "A<B&C");
// A four-state symbol of the given bar letters.
Symbol four_state_symbol(std::string letters, std::uint32_t quiet_zone);
// A Stacked grid whose rows all alternate dark and light modules, starting dark: the
// most rectangles per module a vector writer can be asked to draw.
Symbol striped_stacked_symbol(std::size_t width, std::size_t height);
// A DotGrid symbol with dots on a checkerboard.
Symbol dot_grid_symbol(std::size_t width, std::size_t height, std::uint32_t quiet_zone);

Raster to_raster(const GrayImage& image);
// The raster without `rows` pixel rows at the top and at the bottom.
Raster crop_rows(const Raster& raster, int top, int bottom);

// Decodes a PNG file with libpng to 8-bit gray; an empty raster and `error` on failure.
Raster read_png(std::string_view bytes, std::string* error = nullptr);
// Reads a binary PGM (P5, maxval 255) as written by pdftoppm and Ghostscript.
Raster read_pgm(const std::filesystem::path& path);

// A fresh directory under the system temp directory, removed with its content.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    std::filesystem::path file(std::string_view name) const { return path_ / name; }
    void write(std::string_view name, std::string_view bytes) const;
    std::string read(std::string_view name) const;

private:
    std::filesystem::path path_;
};

// Runs a shell command; returns its exit status. Its standard error goes to `stderr_text` when given.
int run_command(const std::string& command, std::string* stderr_text = nullptr);

// Number of pixels that differ, and the first one for the test message.
struct RasterDiff {
    bool same_size = false;
    std::size_t differing = 0;
    std::string first;
};
RasterDiff compare_rasters(const Raster& expected, const Raster& actual);

}  // namespace orvantis::testing
