// Geometry shared by the writers: checked output sizes, the dark runs of a module
// row read word by word, and the rectangles the vector writers draw and bound.
#pragma once

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <string_view>

#include "core/error.h"
#include "core/limits.h"
#include "core/render/output.h"
#include "core/symbol.h"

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

// The size of an output or working buffer, refused above the budget. Writers call it
// with an upper bound worked out from the symbol and the options before they
// allocate or draw anything, so an oversized request fails at once. The budget is
// below 2^31, so an accepted size is addressable on every host.
inline std::size_t checked_output(std::uint64_t bytes) {
    if (bytes > MAX_OUTPUT_BYTES) internal_failure("output above the size budget");
    return static_cast<std::size_t>(bytes);
}

// Modules plus the quiet zone on both sides.
inline std::uint64_t span_with_quiet_zone(std::size_t modules, std::uint32_t quiet_zone) {
    return checked_add(modules, checked_mul(2, quiet_zone));
}

// Calls visit(i, j) for every maximal run of dark modules [i, j) of row y, left to
// right. A word's edges (columns that differ from their left neighbour) alternate
// between run starts and run ends, so a run costs two bit scans; its end is found in
// the same word unless the run reaches past it. The edge after the last module of a
// row that does not fill its last word is in that word (the bits past the width are
// clear), so only a row ending on a word boundary can end inside a run.
template <typename Visit>
void for_each_dark_run(const BitMatrix& m, std::size_t y, Visit&& visit) {
    // Copied out of the matrix first: visit() writes through char pointers, which
    // could alias the matrix's fields for all the compiler knows.
    const std::uint64_t* row = m.row(y);
    const std::size_t width = m.width, words = m.words_per_row, rem = width % 64;
    constexpr std::size_t NO_RUN = static_cast<std::size_t>(-1);
    std::size_t open = NO_RUN;  // the first column of a run that reached past its word
    std::uint64_t carry = 0;    // the previous word's last module
    for (std::size_t k = 0; k < words; ++k) {
        std::uint64_t word = row[k];
        if (rem != 0 && k + 1 == words) word &= (std::uint64_t{1} << rem) - 1;
        std::uint64_t edges = word ^ ((word << 1) | carry);
        carry = word >> 63;
        const std::size_t base = k * 64;
        // One call site in the loop: a writer's flattened body is inlined there once.
        while (edges != 0) {
            std::size_t start = open;
            if (start == NO_RUN) {
                start = base + static_cast<std::size_t>(std::countr_zero(edges));
                edges &= edges - 1;
                if (edges == 0) {
                    open = start;
                    break;
                }
            }
            visit(start, base + static_cast<std::size_t>(std::countr_zero(edges)));
            edges &= edges - 1;
            open = NO_RUN;
        }
    }
    if (open != NO_RUN) visit(open, width);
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

// Number of maximal dark runs in row y: its dark modules whose left neighbour is light.
inline std::uint64_t count_dark_runs(const BitMatrix& m, std::size_t y) {
    const std::uint64_t* row = m.row(y);
    const std::size_t rem = m.width % 64;
    std::uint64_t runs = 0, carry = 0;
    for (std::size_t k = 0; k < m.words_per_row; ++k) {
        std::uint64_t word = row[k];
        if (rem != 0 && k + 1 == m.words_per_row) word &= (std::uint64_t{1} << rem) - 1;
        runs += static_cast<std::uint64_t>(std::popcount(word & ~((word << 1) | carry)));
        carry = word >> 63;
    }
    return runs;
}

// Stands for no module row: a raster's quiet-zone rows, or no row seen yet.
inline constexpr std::size_t NO_MODULE_ROW = static_cast<std::size_t>(-1);

// A dark rectangle in module coordinates of the symbol without its quiet zone:
// columns x0..x1 and rows r0..r1, both ends exclusive.
struct Mark {
    std::size_t x0, x1, r0, r1;
    bool bottom_bearer;
};

// Linear symbols of three or more rows are drawn as whole bars (one per run of the
// middle row) between the bearer bars, if any; everything else as runs of each row.
inline bool draws_whole_bars(const Symbol& symbol) {
    return symbol.kind == SymbologyKind::Linear && symbol.modules.height >= 3;
}

// The rows of a whole-bar drawing: bars span rows top..bottom; rows above `top`
// form the top bearer, rows from `bottom` on the bottom bearer.
struct BarRows {
    std::size_t mid, top, bottom;
};

inline BarRows bar_rows(const BitMatrix& m) {
    const std::size_t h = m.height;
    BarRows b{h / 2, 0, h};
    if (row_all_dark(m, 0) && !row_all_dark(m, b.mid)) {
        while (b.top < b.mid && row_all_dark(m, b.top)) ++b.top;
        while (b.bottom > b.mid + 1 && row_all_dark(m, b.bottom - 1)) --b.bottom;
    }
    return b;
}

// The rectangles of the vector writers, top bearer, bottom bearer, then bars, or
// the runs of each row from the top.
template <typename Emit>
void for_each_mark(const Symbol& symbol, Emit&& emit) {
    const BitMatrix& m = symbol.modules;
    const std::size_t w = m.width, h = m.height;
    if (draws_whole_bars(symbol)) {
        const BarRows b = bar_rows(m);
        if (b.top > 0) emit(Mark{0, w, 0, b.top, false});
        if (b.bottom < h) emit(Mark{0, w, b.bottom, h, true});
        for_each_dark_run(m, b.mid, [&](std::size_t i, std::size_t j) { emit(Mark{i, j, b.top, b.bottom, false}); });
        return;
    }
    for (std::size_t y = 0; y < h; ++y)
        for_each_dark_run(m, y, [&](std::size_t i, std::size_t j) { emit(Mark{i, j, y, y + 1, false}); });
}

// How many rectangles for_each_mark emits, counted without drawing: one pass of
// word popcounts over the rows it reads, so a writer can size its output first.
inline std::uint64_t count_marks(const Symbol& symbol) {
    const BitMatrix& m = symbol.modules;
    if (draws_whole_bars(symbol)) {
        const BarRows b = bar_rows(m);
        return (b.top > 0 ? 1 : 0) + (b.bottom < m.height ? 1 : 0) + count_dark_runs(m, b.mid);
    }
    std::uint64_t marks = 0;
    for (std::size_t y = 0; y < m.height; ++y) marks += count_dark_runs(m, y);
    return marks;
}

inline void append_decimal(std::string& out, std::uint64_t value) {
    char digits[20];
    Cursor cursor(digits, digits + sizeof digits, "decimal");
    cursor.put_decimal(value);
    out.append(digits, cursor.position());
}

// The text of a row's marks that EPS and PDF lines share: "{y} " after x, and
// "{h} {op}" after the width. Formatted once per row and copied into every mark
// (counted, for a Counter).
struct RectRowTexts {
    NumberText y_text, h_text;
};

template <OutputSink Out>
RectRowTexts rect_row_texts(float y, float h, std::string_view op) {
    return {saved_text_for<Out, NumberText>([&](OutputSink auto& t) {
                t.template put_fixed<2>(y);
                t.put(' ');
            }),
            saved_text_for<Out, NumberText>([&](OutputSink auto& t) {
                t.template put_fixed<2>(h);
                t.put(' ');
                t.put(op);
            })};
}

// One EPS or PDF line "x y w h {op}\n", numbers with two decimals.
template <OutputSink Out>
void put_rect_line(Out& out, float x, float w, const RectRowTexts& row) {
    out.template put_fixed<2>(x);
    out.put(' ');
    out.put(row.y_text);
    out.template put_fixed<2>(w);
    out.put(' ');
    out.put(row.h_text);
}

// The marks as EPS and PDF lines, where y_of(mark) gives a mark's y, and nothing else:
// the writers' size bounds allow only marks here. Flattened, with the cursor in and
// out by value, for the same reason as the SVG path.
template <OutputSink Out, typename YOf>
[[gnu::flatten]] Out put_rect_lines(Out out, const Symbol& symbol, float module_pt, YOf y_of, std::string_view op) {
    const std::uint32_t q = symbol.quiet_zone;
    Mark rows{NO_MODULE_ROW, NO_MODULE_ROW, NO_MODULE_ROW, NO_MODULE_ROW, false};
    RectRowTexts row_texts{};
    for_each_mark(symbol, [&](const Mark& r) {
        if (r.r0 != rows.r0 || r.r1 != rows.r1 || r.bottom_bearer != rows.bottom_bearer) {
            rows = r;
            row_texts = rect_row_texts<Out>(y_of(r), static_cast<float>(r.r1 - r.r0) * module_pt, op);
        }
        put_rect_line(out, static_cast<float>(std::uint64_t{r.x0} + q) * module_pt,
                      static_cast<float>(r.x1 - r.x0) * module_pt, row_texts);
    });
    return out;
}

// The length of a mark's line with the numbers x, y, w and h. A number's text never
// gets shorter as its size grows, so the numbers of the largest size a page allows
// give the longest line, and the smallest the shortest.
inline std::uint64_t rect_line_size(float x, float y, float w, float h, std::string_view op) {
    const RectRowTexts row = rect_row_texts<Counter>(y, h, op);
    return counted_size([&](Counter& out) { put_rect_line(out, x, w, row); });
}

// The tallest mark of a symbol, in points: a whole bar, or one module row.
inline float tallest_mark(const Symbol& symbol, float page_h, float module_pt) {
    return draws_whole_bars(symbol) ? page_h : module_pt;
}

// Vector module size in points: at least 0.5, and 0.5 for NaN and infinities.
inline float clamp_module_points(float module_pt) {
    if (!(module_pt >= 0.5f) || module_pt == std::numeric_limits<float>::infinity()) return 0.5f;
    return module_pt;
}

// The page extent in points, (2q + modules) * module_pt. A host's module size can be finite
// yet push this past the float range; infinity has no place in a PostScript or PDF
// number, so such a document fails instead of being written with "inf" in it.
inline float checked_page_extent(std::uint64_t span, float module_pt) {
    const float extent = static_cast<float>(span) * module_pt;
    if (!std::isfinite(extent)) internal_failure("page size out of range");
    return extent;
}

// Documents whose bound from the grid's size alone stays below this take that bound;
// the rows are not read twice for the few bytes a smaller block would save.
inline constexpr std::uint64_t SMALL_DOCUMENT_BYTES = 64 * 1024;

// Lower and upper bounds of a vector document: `rest` bytes plus, for each
// rectangle, from shortest() to `longest` bytes. A row of w modules holds at most
// (w + 1) / 2 runs, and whole bars two bearers besides; a document that could be
// larger counts its rectangles, and only such a document needs its lower bound.
template <typename Shortest>
SizeBounds vector_output_bounds(const Symbol& symbol, Shortest&& shortest, std::uint64_t longest, std::uint64_t rest) {
    const BitMatrix& m = symbol.modules;
    const std::uint64_t runs_per_row = (std::uint64_t{m.width} + 1) / 2;
    const std::uint64_t most_marks =
        draws_whole_bars(symbol) ? checked_add(runs_per_row, 2) : checked_mul(runs_per_row, m.height);
    const std::uint64_t most_bytes = checked_add(checked_mul(most_marks, longest), rest);
    if (most_bytes <= SMALL_DOCUMENT_BYTES) return {rest, most_bytes};
    const std::uint64_t marks = count_marks(symbol);
    return {checked_add(checked_mul(marks, shortest()), rest), checked_add(checked_mul(marks, longest), rest)};
}

}  // namespace orvantis::render
