// The mask penalty of ISO/IEC 18004, 7.8.3, scored on the packed rows of the grid, with
// the population-count instruction chosen at run time where the target's baseline lacks it.
#include "core/matrix/qr_mask_penalty.h"

#include <algorithm>
#include <array>
#include <cstdlib>

#include "core/error.h"

namespace orvantis {

namespace {

// Bits set in a word, by the population-count instruction or, where the target may lack it,
// by inline arithmetic (the library call would dominate mask scoring).
template <bool Instruction>
[[gnu::always_inline]] inline std::uint32_t count_ones(std::uint64_t x) {
    if constexpr (Instruction) {
        return static_cast<std::uint32_t>(__builtin_popcountll(x));
    } else {
        x = x - ((x >> 1) & 0x5555555555555555u);
        x = (x & 0x3333333333333333u) + ((x >> 2) & 0x3333333333333333u);
        x = (x + (x >> 4)) & 0x0F0F0F0F0F0F0F0Fu;
        return static_cast<std::uint32_t>((x * 0x0101010101010101u) >> 56);
    }
}

// Bit x of the result is bit x + k of the row (1 <= k <= 63); bits past the row are 0.
template <std::size_t W>
std::array<std::uint64_t, W> shift_down(const std::array<std::uint64_t, W>& r, unsigned k) {
    std::array<std::uint64_t, W> out;
    for (std::size_t i = 0; i < W; ++i) out[i] = (r[i] >> k) | (i + 1 < W ? r[i + 1] << (64 - k) : 0);
    return out;
}

// Bits x with x + n - 1 < size: the window starts that lie wholly inside a row.
template <std::size_t W>
std::array<std::uint64_t, W> window_starts(std::size_t size, std::size_t n) {
    std::array<std::uint64_t, W> v{};
    const std::size_t limit = size >= n ? size - n + 1 : 0;
    for (std::size_t i = 0; i < W; ++i) {
        const std::size_t lo = 64 * i;
        if (limit >= lo + 64) v[i] = ~std::uint64_t{0};
        else if (limit > lo) v[i] = (std::uint64_t{1} << (limit - lo)) - 1;
    }
    return v;
}

// ISO/IEC 18004, 7.8.3. Sixty-four rows or columns are scored at once: along a row by
// shifting the packed row against itself, down the columns by combining whole rows.
// Inlined into each scorer below, so that its counts compile for that scorer's target.
template <std::size_t W, bool Popcnt>
[[gnu::always_inline]] inline std::uint32_t score_packed(const BitMatrix& grid) {
    const std::size_t size = grid.width;
    using Words = std::array<std::uint64_t, W>;
    const Words starts2 = window_starts<W>(size, 2);
    const Words starts5 = window_starts<W>(size, 5);
    const Words starts11 = window_starts<W>(size, 11);
    const Words columns = window_starts<W>(size, 1);
    std::uint32_t n1 = 0, n2 = 0, n3 = 0, dark = 0;

    auto load = [&](std::size_t y) {
        Words r;
        std::copy_n(grid.row(y), W, r.begin());
        return r;
    };

    Words r = load(0);
    for (std::size_t y = 0; y < size; ++y) {
        const Words s1 = shift_down<W>(r, 1), s2 = shift_down<W>(r, 2), s3 = shift_down<W>(r, 3);
        // 1011101 is 101 at x and at x + 4 with dark at x + 3: one more shift instead of three.
        Words same, dark_light_dark, light;
        for (std::size_t i = 0; i < W; ++i) {
            same[i] = ~(r[i] ^ s1[i]) & starts2[i];
            dark_light_dark[i] = r[i] & ~s1[i] & s2[i];
            light[i] = ~(r[i] | s1[i] | s2[i] | s3[i]);
            dark += count_ones<Popcnt>(r[i]);
        }
        const Words dld4 = shift_down<W>(dark_light_dark, 4);
        Words core;
        for (std::size_t i = 0; i < W; ++i) core[i] = dark_light_dark[i] & s3[i] & dld4[i];
        // N1: a run of L >= 5 has L - 4 five-module windows of one colour and one start; four
        // equal neighbours in a row are two pairs of pairs.
        const Words same_1 = shift_down<W>(same, 1);
        Words pairs;
        for (std::size_t i = 0; i < W; ++i) pairs[i] = same[i] & same_1[i];
        const Words pairs_2 = shift_down<W>(pairs, 2);
        const Words light7 = shift_down<W>(light, 7), core4 = shift_down<W>(core, 4);
        Words five;
        for (std::size_t i = 0; i < W; ++i) five[i] = pairs[i] & pairs_2[i] & starts5[i];
        for (std::size_t i = 0; i < W; ++i) {
            const std::uint64_t before = (five[i] << 1) | (i > 0 ? five[i - 1] >> 63 : 0);
            n1 += count_ones<Popcnt>(five[i]) + 2 * count_ones<Popcnt>(five[i] & ~before);
            // N3: 1011101 followed by four light, or four light followed by 1011101.
            const std::uint64_t hits_a = core[i] & light7[i] & starts11[i];
            const std::uint64_t hits_b = light[i] & core4[i] & starts11[i];
            if (hits_a | hits_b) n3 += count_ones<Popcnt>(hits_a) + count_ones<Popcnt>(hits_b);
        }
        if (y + 1 == size) break;
        // N2: 2x2 blocks whose top-left corner is on this row.
        const Words next = load(y + 1);
        Words vertical;
        for (std::size_t i = 0; i < W; ++i) vertical[i] = ~(r[i] ^ next[i]);
        const Words v1 = shift_down<W>(vertical, 1);
        for (std::size_t i = 0; i < W; ++i) n2 += count_ones<Popcnt>(vertical[i] & v1[i] & same[i]);
        r = next;
    }

    // Columns: the same tests with the rows below in place of the shifted row.
    for (std::size_t i = 0; i < W; ++i) {
        auto at = [&](std::size_t y) { return grid.row(y)[i]; };
        std::uint64_t previous_five = 0;
        for (std::size_t y = 0; y + 5 <= size; ++y) {
            const std::uint64_t a = at(y), b = at(y + 1), c = at(y + 2), d = at(y + 3), e = at(y + 4);
            const std::uint64_t five = ~(a ^ b) & ~(b ^ c) & ~(c ^ d) & ~(d ^ e) & columns[i];
            n1 += count_ones<Popcnt>(five) + 2 * count_ones<Popcnt>(five & ~previous_five);
            previous_five = five;
        }
        // N3 down the column: the 1011101 core and the four-light run starting at each row.
        std::array<std::uint64_t, 177> core, light;  // rows past the last window stay unread
        for (std::size_t y = 0; y + 7 <= size; ++y)
            core[y] = at(y) & ~at(y + 1) & at(y + 2) & at(y + 3) & at(y + 4) & ~at(y + 5) & at(y + 6);
        for (std::size_t y = 0; y + 4 <= size; ++y) light[y] = ~(at(y) | at(y + 1) | at(y + 2) | at(y + 3));
        for (std::size_t y = 0; y + 11 <= size; ++y) {
            const std::uint64_t hits_a = core[y] & light[y + 7] & columns[i];
            const std::uint64_t hits_b = light[y] & core[y + 4] & columns[i];
            if (hits_a | hits_b) n3 += count_ones<Popcnt>(hits_a) + count_ones<Popcnt>(hits_b);
        }
    }

    // N4: 10 points for each full 5 % step away from half dark, the first step free.
    const long long total = static_cast<long long>(size) * static_cast<long long>(size);
    const long long deviation = std::llabs(20 * static_cast<long long>(dark) - 10 * total);
    const long long k = std::max(0LL, (deviation + total - 1) / total - 1);
    return n1 + 3 * n2 + 40 * n3 + static_cast<std::uint32_t>(10 * k);
}

template <bool Popcnt>
[[gnu::always_inline]] inline std::uint32_t score_any_width(const BitMatrix& grid) {
    switch (grid.words_per_row) {
    case 1: return score_packed<1, Popcnt>(grid);
    case 2: return score_packed<2, Popcnt>(grid);
    case 3: return score_packed<3, Popcnt>(grid);
    default: internal_failure("QR grid wider than version 40");
    }
}

// x86-64 leaves the population-count instruction out of its baseline: a second scorer is
// compiled for it and chosen at run time, with about 40 % fewer instructions.
#if (defined(__x86_64__) || defined(__i386__)) && !defined(__POPCNT__)
#define ORVANTIS_QR_PENALTY_CHOOSES_POPCNT 1
std::uint32_t score_without_popcnt(const BitMatrix& grid) { return score_any_width<false>(grid); }

[[gnu::target("popcnt")]] std::uint32_t score_with_popcnt(const BitMatrix& grid) { return score_any_width<true>(grid); }
#endif

}  // namespace

std::uint32_t score_qr_penalty(const BitMatrix& grid) {
#ifdef ORVANTIS_QR_PENALTY_CHOOSES_POPCNT
    // The processor is asked on every call (a load and a test once the run-time library has
    // filled in its model at start-up): a flag cached in a local static would take a guard.
    __builtin_cpu_init();
    return __builtin_cpu_supports("popcnt") ? score_with_popcnt(grid) : score_without_popcnt(grid);
#else
    return score_any_width<true>(grid);
#endif
}

}  // namespace orvantis
