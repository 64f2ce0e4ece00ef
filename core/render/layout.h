// Geometry shared by the writers: checked output sizes, the dark runs of a module
// row read word by word, and the rectangles the vector writers draw.
#pragma once

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>

#include "core/error.h"
#include "core/symbol.h"
#include "core/text.h"

namespace orvantis::render {

// Module sizes, quiet zones and bar heights come from the caller's options, so
// every size is computed in 64 bits with overflow checks. An output that cannot be
// represented is an internal failure, which the C boundary turns into status -99.
inline std::uint64_t checked_add(std::uint64_t a, std::uint64_t b) {
    std::uint64_t r;
    if (__builtin_add_overflow(a, b, &r)) internal_failure("output size out of range");
    return r;
}

inline std::uint64_t checked_mul(std::uint64_t a, std::uint64_t b) {
    std::uint64_t r;
    if (__builtin_mul_overflow(a, b, &r)) internal_failure("output size out of range");
    return r;
}

// Image dimensions are 32-bit fields that hosts read as signed; keep them there.
inline constexpr std::uint64_t MAX_DIMENSION = std::numeric_limits<std::int32_t>::max();

inline std::uint64_t checked_dimension(std::uint64_t value) {
    if (value > MAX_DIMENSION) internal_failure("output dimension above 2^31-1");
    return value;
}

// A byte count the process can address in one block.
inline std::size_t checked_total(std::uint64_t bytes) {
    if (bytes > static_cast<std::uint64_t>(std::numeric_limits<std::ptrdiff_t>::max()))
        internal_failure("output too large to address");
    return static_cast<std::size_t>(bytes);
}

// Modules plus the quiet zone on both sides.
inline std::uint64_t span_with_quiet_zone(std::size_t modules, std::uint32_t quiet_zone) {
    return checked_add(modules, checked_mul(2, quiet_zone));
}

// Pixel grid of a raster writer: n pixels per module (0 read as 1), quiet zone on all four sides.
struct RasterGeometry {
    std::uint32_t n = 1;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::uint64_t quiet_px = 0;  // pixels of quiet zone before the first module column and row
};

inline RasterGeometry raster_geometry(const Symbol& symbol, std::uint32_t n) {
    RasterGeometry g;
    g.n = n == 0 ? 1 : n;
    g.width = static_cast<std::uint32_t>(
        checked_dimension(checked_mul(g.n, span_with_quiet_zone(symbol.modules.width, symbol.quiet_zone))));
    g.height = static_cast<std::uint32_t>(
        checked_dimension(checked_mul(g.n, span_with_quiet_zone(symbol.modules.height, symbol.quiet_zone))));
    g.quiet_px = std::uint64_t{g.n} * symbol.quiet_zone;
    return g;
}

// Calls visit(i, j) for every maximal run of dark modules [i, j) of row y, left to right.
template <typename Visit>
void for_each_dark_run(const BitMatrix& m, std::size_t y, Visit&& visit) {
    const std::uint64_t* row = m.row(y);
    bool in_run = false;
    std::size_t start = 0;
    for (std::size_t k = 0; k < m.words_per_row; ++k) {
        const std::uint64_t word = row[k];
        unsigned bit = 0;
        while (bit < 64) {
            // Look for the next set bit outside a run, the next clear bit inside one.
            const std::uint64_t rest = (in_run ? ~word : word) >> bit;
            if (rest == 0) break;
            bit += static_cast<unsigned>(std::countr_zero(rest));
            const std::size_t x = k * 64 + bit;
            if (x >= m.width) break;
            if (in_run) {
                visit(start, x);
            } else {
                start = x;
            }
            in_run = !in_run;
        }
    }
    if (in_run) visit(start, m.width);
}

inline bool row_all_dark(const BitMatrix& m, std::size_t y) {
    const std::uint64_t* row = m.row(y);
    const std::size_t full = m.width / 64;
    for (std::size_t k = 0; k < full; ++k)
        if (row[k] != ~std::uint64_t{0}) return false;
    if (const std::size_t rem = m.width % 64) {
        const std::uint64_t mask = (std::uint64_t{1} << rem) - 1;
        if ((row[full] & mask) != mask) return false;
    }
    return true;
}

inline std::uint64_t count_dark_modules(const BitMatrix& m) {
    std::uint64_t count = 0;
    const std::size_t rem = m.width % 64;
    for (std::size_t y = 0; y < m.height; ++y) {
        const std::uint64_t* row = m.row(y);
        for (std::size_t k = 0; k < m.words_per_row; ++k) {
            std::uint64_t word = row[k];
            if (rem != 0 && k + 1 == m.words_per_row) word &= (std::uint64_t{1} << rem) - 1;
            count += static_cast<std::uint64_t>(std::popcount(word));
        }
    }
    return count;
}

// A dark rectangle in module coordinates of the symbol without its quiet zone:
// columns x0..x1 and rows r0..r1, both ends exclusive.
struct Mark {
    std::size_t x0, x1, r0, r1;
    bool bottom_bearer;
};

// The rectangles of the vector writers. Linear symbols of three or more rows are
// drawn as whole bars (one per run of the middle row) between the bearer bars, if
// any; everything else as runs of each row.
template <typename Emit>
void for_each_mark(const Symbol& symbol, Emit&& emit) {
    const BitMatrix& m = symbol.modules;
    const std::size_t w = m.width, h = m.height;
    if (symbol.kind == SymbologyKind::Linear && h >= 3) {
        const std::size_t mid = h / 2;
        std::size_t top = 0, bottom = h;
        if (row_all_dark(m, 0) && !row_all_dark(m, mid)) {
            while (top < mid && row_all_dark(m, top)) ++top;
            while (bottom > mid + 1 && row_all_dark(m, bottom - 1)) --bottom;
            if (top > 0) emit(Mark{0, w, 0, top, false});
            if (bottom < h) emit(Mark{0, w, bottom, h, true});
        }
        for_each_dark_run(m, mid, [&](std::size_t i, std::size_t j) { emit(Mark{i, j, top, bottom, false}); });
        return;
    }
    for (std::size_t y = 0; y < h; ++y)
        for_each_dark_run(m, y, [&](std::size_t i, std::size_t j) { emit(Mark{i, j, y, y + 1, false}); });
}

inline void append_decimal(std::string& out, std::uint64_t value) {
    char buf[24];
    auto r = std::to_chars(buf, buf + sizeof buf, value);
    out.append(buf, r.ptr);
}

// "x y w h " with two decimals each, as EPS and PDF write a rectangle's operands.
inline void append_rect_operands(std::string& out, float x, float y, float w, float h) {
    for (float v : {x, y, w, h}) {
        append_fixed(out, v, 2);
        out += ' ';
    }
}

// Vector module size in points: at least 0.5, and 0.5 for NaN and infinities.
inline float clamp_module_points(float module_pt) {
    if (!(module_pt >= 0.5f) || module_pt == std::numeric_limits<float>::infinity()) return 0.5f;
    return module_pt;
}

// The page extent in points, (2q + modules) * s. A host's module size can be finite
// yet push this past the float range; infinity has no place in a PostScript or PDF
// number, so such a document fails instead of being written with "inf" in it.
inline float checked_page_extent(std::uint64_t span, float module_pt) {
    const float extent = static_cast<float>(span) * module_pt;
    if (!std::isfinite(extent)) internal_failure("page size out of range");
    return extent;
}

// Bytes reserved up front by the vector writers: 16 per module column for linear
// symbols, otherwise 2 per module, plus the document's fixed part.
inline std::size_t vector_reserve(const Symbol& symbol, std::size_t fixed) {
    const BitMatrix& m = symbol.modules;
    std::uint64_t guess;
    if (symbol.kind == SymbologyKind::Linear) {
        guess = std::uint64_t{m.width} * 16;
    } else if (m.height != 0 && m.width > std::numeric_limits<std::uint64_t>::max() / 2 / m.height) {
        guess = std::numeric_limits<std::uint64_t>::max();
    } else {
        guess = std::uint64_t{m.width} * m.height * 2;
    }
    // Only a hint: never ask for more than a modest block in advance.
    return static_cast<std::size_t>(std::min<std::uint64_t>(guess, std::uint64_t{1} << 28)) + fixed;
}

}  // namespace orvantis::render
