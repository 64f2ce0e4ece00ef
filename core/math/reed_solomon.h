// The Reed-Solomon encoders shared by the 2-D, stacked and postal codes. Check symbols come
// back highest degree first. Nothing here keeps state between calls: the tables of the codes
// whose check counts are fixed are built by the compiler, the others within the call.
//
// Which entry serves which code:
// - RsBlockEncoders (RsBlockEncoder): GF(2^m) of at most 256 elements with check counts fixed
//   in advance, tables built by the compiler (the QR family, Data Matrix, MaxiCode, the Aztec
//   mode message, Australia Post, Mailmark);
// - rs_encode_gf2m: any GF(2^m) and any check count, tables built in the call (Aztec data);
// - rs_encode_prime_field with PrimeFieldGenerators: the integers modulo a prime (PDF417 and
//   MicroPDF417 modulo 929, DotCode modulo 113).
// The two table-driven forms read data and write checks with a stride, so that interleaved
// blocks are encoded in place.
#pragma once

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <span>
#include <utility>
#include <vector>

#include "core/error.h"
#include "core/math/galois_field.h"

namespace orvantis {

// Data words must lie in the field.
std::vector<std::uint16_t> rs_encode_gf2m(GaloisFieldRef field, std::span<const std::uint16_t> data,
                                          std::size_t check_count, unsigned first_root);

// Check words over the integers modulo p for `generator` (as prime_field_generator makes it;
// the check count is generator.size() - 1), each the complement of a remainder word, below p.
// The `count` data words are data[0], data[data_step], ...; check j (highest degree first)
// goes to out[j * out_step]. The byte form needs p <= 256.
void rs_encode_prime_field(std::span<const std::uint16_t> generator, std::uint32_t p, const std::uint8_t* data,
                           std::size_t count, std::size_t data_step, std::uint8_t* out, std::size_t out_step);
void rs_encode_prime_field(std::span<const std::uint16_t> generator, std::uint32_t p, const std::uint16_t* data,
                           std::size_t count, std::size_t data_step, std::uint16_t* out, std::size_t out_step);

// Constant tables for a fixed list of check counts, stored back to back in one array: Size(c)
// entries for count c, in the order of Counts, found through an index by count.
template <typename Entry, std::size_t (*Size)(std::size_t), std::size_t... Counts>
class CheckCountTables {
public:
    static constexpr std::array<std::size_t, sizeof...(Counts)> COUNTS = {Counts...};

    static constexpr bool contains(std::size_t check_count) { return offset(check_count) != ABSENT; }

    // The table of `check_count`; fails as an internal error for a count without one.
    constexpr std::span<Entry> operator[](std::size_t check_count) {
        return std::span(entries_).subspan(offset_of_table(check_count), Size(check_count));
    }
    constexpr std::span<const Entry> operator[](std::size_t check_count) const {
        return std::span(entries_).subspan(offset_of_table(check_count), Size(check_count));
    }

private:
    static constexpr std::size_t ABSENT = SIZE_MAX;
    static constexpr std::size_t LARGEST = std::ranges::max(COUNTS);
    // Where the table of each count from 0 to LARGEST starts, or ABSENT.
    static constexpr std::array<std::size_t, LARGEST + 1> OFFSETS = [] {
        std::array<std::size_t, LARGEST + 1> offsets{};
        offsets.fill(ABSENT);
        std::size_t at = 0;
        for (const std::size_t c : COUNTS) {
            offsets[c] = at;
            at += Size(c);
        }
        return offsets;
    }();

    static constexpr std::size_t offset(std::size_t check_count) {
        return check_count <= LARGEST ? OFFSETS[check_count] : ABSENT;
    }
    static constexpr std::size_t offset_of_table(std::size_t check_count) {
        const std::size_t at = offset(check_count);
        if (at == ABSENT) internal_failure("Reed-Solomon check count without a table");
        return at;
    }

    std::array<Entry, (Size(Counts) + ... + 0)> entries_{};
};

// The generator over the integers modulo p for c = check_count checks,
// g(x) = (x - base^1)(x - base^2)...(x - base^c), g[j] the coefficient of x^(c-j) (g[0] = 1),
// into g[0..c]; p * p and base * p below 2^32.
constexpr void prime_field_generator(std::size_t check_count, std::uint32_t p, std::uint32_t base, std::uint16_t* g) {
    g[0] = 1;
    for (std::size_t j = 1; j <= check_count; ++j) g[j] = 0;
    std::uint32_t root = base;
    for (std::size_t i = 1; i <= check_count; ++i) {
        const std::uint32_t c = root % p;
        for (std::size_t j = i; j >= 1; --j) {
            const std::uint32_t v = p + g[j] - c * g[j - 1] % p;
            g[j] = static_cast<std::uint16_t>(v >= p ? v - p : v);
        }
        root = base * c;
    }
}

constexpr std::size_t prime_field_generator_size(std::size_t check_count) { return check_count + 1; }

// The prime-field generators of a code whose check counts are fixed, one per count in N,
// built by the compiler; generators[c] is g[0..c].
template <std::size_t... N>
class PrimeFieldGenerators : public CheckCountTables<std::uint16_t, prime_field_generator_size, N...> {
public:
    consteval PrimeFieldGenerators(std::uint32_t p, std::uint32_t base) {
        for (const std::size_t check_count : this->COUNTS)
            prime_field_generator(check_count, p, base, (*this)[check_count].data());
    }
};

// The generator for c = check_count checks, g(x) = (x - alpha^r)(x - alpha^(r+1))...(x - alpha^(r+c-1))
// with r = first_root, g[j] the coefficient of x^(c-j) (g[0] = 1), into g[0..c]. Below c = 2^m - 1
// the roots are distinct powers and the q-binomial theorem gives each coefficient from the one before,
//     g[j] = g[j-1] * alpha^(r+j-1) * (1 + alpha^(c-j+1)) / (1 + alpha^j),
// so the polynomial costs c steps instead of c^2 / 2 products; longer ones are multiplied out.
template <typename Field>
constexpr void rs_generator(const Field& field, std::size_t check_count, unsigned first_root, std::uint16_t* g) {
    const std::uint32_t order = field.size - 1;
    const std::uint32_t first = first_root % order;
    g[0] = 1;
    if (check_count < order) {
        std::uint32_t root = first;  // log of alpha^(r+j-1)
        std::uint32_t coefficient = 0;
        for (std::size_t j = 1; j <= check_count; ++j) {
            const std::uint32_t rise = field.log[1u ^ field.exp[check_count - j + 1]];
            const std::uint32_t fall = field.log[1u ^ field.exp[j]];
            coefficient += root + rise + (order - fall);  // below 4 * order
            while (coefficient >= order) coefficient -= order;
            g[j] = field.exp[coefficient];
            if (++root == order) root = 0;
        }
        return;
    }
    for (std::size_t j = 1; j <= check_count; ++j) g[j] = 0;
    for (std::size_t i = 0; i < check_count; ++i) {
        const std::uint32_t root_log = static_cast<std::uint32_t>((first + i) % order);
        for (std::size_t j = i + 1; j >= 1; --j)
            if (g[j - 1] != 0) g[j] = static_cast<std::uint16_t>(g[j] ^ field.exp[field.log[g[j - 1]] + root_log]);
    }
}

// One block's check symbols over a field of at most 256 elements, at most MAX_CHECKS of them, by
// the shift-register form of the division: the register holds the checks, 8 to a 64-bit word;
// each data symbol shifts it one place and adds f * g(x) for the feedback f. The products are
// linear in f, so f * g(x) is the XOR of two table rows, one for each 4-bit half of f: a step
// is a few word operations instead of one field product per check. The rows belong to the caller
// (RsBlockEncoders for fixed check counts, a buffer of the call otherwise).
class RsBlockEncoder {
public:
    static constexpr std::size_t MAX_CHECKS = 72;  // nine words; Data Matrix needs 68
    static constexpr std::size_t ROWS = 32;        // 16 values of each half of f

    static constexpr std::size_t words_for(std::size_t check_count) { return (check_count + 7) / 8; }
    static constexpr std::size_t table_size(std::size_t check_count) { return ROWS * words_for(check_count); }

    // `rows`: table_size(check_count) words, as build_rs_block_rows writes them.
    constexpr RsBlockEncoder(std::size_t check_count, const std::uint64_t* rows)
        : check_count_(check_count), rows_(rows) {}

    std::size_t check_count() const { return check_count_; }
    // Checks of the `count` data symbols data[0], data[data_step], ...: check j (highest
    // degree first) goes to out[j * out_step]. Blocks interleaved in place need no copies.
    void encode(const std::uint8_t* data, std::size_t count, std::size_t data_step, std::uint8_t* out,
                std::size_t out_step) const;
    void encode(const std::uint16_t* data, std::size_t count, std::size_t data_step, std::uint16_t* out,
                std::size_t out_step) const;

private:
    std::size_t check_count_;
    const std::uint64_t* rows_;
};

// The rows of RsBlockEncoder for (field, check count, first root): row v of half h holds (v << 4h) * g(x)
// without its leading term, check j in byte j % 8 of word j / 8. Built a word at a time in
// registers: the word of the row of 1 is g(x)'s; each further single bit's is the one before
// times alpha, eight bytes at once (shift each byte left, and where the field's top bit falls
// out, add alpha^m, the polynomial below x^m), empty for the bits a small field lacks; the
// other rows follow by linearity, 2^b + v being the row of 2^b plus that of v.
template <typename Field>
constexpr void build_rs_block_rows(const Field& field, std::size_t check_count, unsigned first_root,
                                   std::uint64_t* rows) {
    if (field.size < 2 || field.size > 256 || check_count > RsBlockEncoder::MAX_CHECKS)
        internal_failure("Reed-Solomon block encoder field or check count out of range");
    std::array<std::uint16_t, RsBlockEncoder::MAX_CHECKS + 1> g{};
    rs_generator(field, check_count, first_root, g.data());
    constexpr std::uint64_t EACH_BYTE = 0x0101010101010101u;
    const unsigned m = static_cast<unsigned>(std::countr_zero(field.size));
    const std::uint64_t below_top = EACH_BYTE * ((1u << (m - 1)) - 1);
    const std::uint64_t reduction = field.exp[m];
    const std::size_t words = RsBlockEncoder::words_for(check_count);
    for (std::size_t w = 0; w < words; ++w) {
        std::uint64_t single[8] = {};
        for (std::size_t j = 8 * w; j < check_count && j < 8 * w + 8; ++j)
            single[0] |= std::uint64_t{g[j + 1]} << (8 * (j % 8));
        for (unsigned bit = 1; bit < m && bit < 8; ++bit) {
            const std::uint64_t x = single[bit - 1];
            single[bit] = ((x & below_top) << 1) ^ (((x >> (m - 1)) & EACH_BYTE) * reduction);
        }
        for (unsigned half = 0; half < 2; ++half) {
            std::uint64_t row[16] = {};
            for (unsigned b = 0; b < 4; ++b) {
                const unsigned top = 1u << b;
                row[top] = single[4 * half + b];
                for (unsigned v = 1; v < top; ++v) row[top + v] = row[top] ^ row[v];
            }
            for (unsigned v = 0; v < 16; ++v) rows[words * (16 * half + v) + w] = row[v];
        }
    }
}

// The block encoders of a code whose check counts are fixed, one per count in N, built by
// the compiler: constant data, shared by every thread without a lock.
template <std::size_t... N>
class RsBlockEncoders {
public:
    template <typename Field>
    consteval RsBlockEncoders(const Field& field, unsigned first_root) {
        for (const std::size_t check_count : Rows::COUNTS)
            build_rs_block_rows(field, check_count, first_root, rows_[check_count].data());
    }

    static constexpr bool contains(std::size_t check_count) { return Rows::contains(check_count); }

    // Fails as an internal error for a count the code does not use.
    RsBlockEncoder operator[](std::size_t check_count) const {
        return RsBlockEncoder(check_count, rows_[check_count].data());
    }

private:
    using Rows = CheckCountTables<std::uint64_t, RsBlockEncoder::table_size, N...>;
    Rows rows_;
};

template <template <std::size_t...> class Tables, std::size_t... I>
Tables<(I + 1)...> tables_from_one(std::index_sequence<I...>);

// The block encoders and the prime-field generators of every check count from 1 to N.
template <std::size_t N>
using RsBlockEncodersUpTo = decltype(tables_from_one<RsBlockEncoders>(std::make_index_sequence<N>()));
template <std::size_t N>
using PrimeFieldGeneratorsUpTo = decltype(tables_from_one<PrimeFieldGenerators>(std::make_index_sequence<N>()));

}  // namespace orvantis
