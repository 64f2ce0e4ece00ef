// Galois fields GF(2^m) as exponent and logarithm tables, with alpha the element x (the
// value 2), built at compile time for the fields the encoders use: constant data that needs
// no building per symbol.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "core/error.h"

namespace orvantis {

// Fills the tables of GF(2^m) for `poly` (with its x^m term): exp[i] = alpha^(i mod (2^m - 1))
// for i < 2 * (2^m - 1), log[alpha^i] = i and log[0] = 0. Returns what is wrong with the
// polynomial, or nullptr. The entries past the doubled cycle are left as they are.
template <typename Entry>
constexpr const char* fill_galois_tables(unsigned m, std::uint32_t poly, Entry* exp, Entry* log) {
    const std::uint32_t size = std::uint32_t{1} << m;
    const std::uint32_t order = size - 1;
    std::uint32_t x = 1;
    for (std::uint32_t i = 0; i < order; ++i) {
        if (i > 0 && x == 1) return "Galois field polynomial is not primitive";
        exp[i] = static_cast<Entry>(x);
        exp[order + i] = static_cast<Entry>(x);
        log[x] = static_cast<Entry>(i);
        x <<= 1;
        if (x >= size) x ^= poly;
        if (x >= size) return "Galois field polynomial has the wrong degree";
    }
    return x == 1 ? nullptr : "Galois field polynomial is not primitive";
}

// GF(2^M): exp has 2 * size entries (the cycle twice, then two zeros), log has size entries.
// A product reads exp[log[a] + log[b]] without reducing the sum.
template <unsigned M>
struct ConstantGaloisField {
    static_assert(M >= 1 && M <= 16, "elements and logarithms are 16-bit");
    static constexpr std::uint32_t size = std::uint32_t{1} << M;
    std::array<std::uint16_t, 2 * size> exp;
    std::array<std::uint16_t, size> log;

    constexpr std::uint16_t mul(std::uint16_t a, std::uint16_t b) const {
        return (a == 0 || b == 0) ? 0 : exp[log[a] + log[b]];
    }
};

// Evaluated by the compiler only: a polynomial that is not primitive does not compile.
template <unsigned M>
consteval ConstantGaloisField<M> make_galois_field(std::uint32_t poly) {
    ConstantGaloisField<M> field{};
    if (fill_galois_tables(M, poly, field.exp.data(), field.log.data()) != nullptr)
        internal_failure("Galois field polynomial is not primitive of its degree");
    return field;
}

// The tables of any of the fields, as the Reed-Solomon encoders read them.
struct GaloisFieldRef {
    std::span<const std::uint16_t> exp;
    std::span<const std::uint16_t> log;
    std::uint32_t size;

    template <unsigned M>
    constexpr GaloisFieldRef(const ConstantGaloisField<M>& f) : exp(f.exp), log(f.log), size(f.size) {}
    // For tests: tables built elsewhere, in the layout of ConstantGaloisField.
    constexpr GaloisFieldRef(std::span<const std::uint16_t> exp_table, std::span<const std::uint16_t> log_table,
                             std::uint32_t field_size)
        : exp(exp_table), log(log_table), size(field_size) {}
};

// The fields of the encoders with 16-bit entries (ISO/IEC 24778 7.2.3, ISO/IEC 16023, the
// Australia Post and Royal Mail Mailmark barcode standards).
inline constexpr ConstantGaloisField<4> GF16_13 = make_galois_field<4>(0x13);  // Aztec mode message, runes
inline constexpr ConstantGaloisField<5> GF32_25 = make_galois_field<5>(0x25);  // Mailmark
inline constexpr ConstantGaloisField<6> GF64_43 = make_galois_field<6>(0x43);  // Aztec, MaxiCode, Australia Post
inline constexpr ConstantGaloisField<8> GF256_12D_WORDS = make_galois_field<8>(0x12D);  // Aztec 8-bit words
inline constexpr ConstantGaloisField<10> GF1024_409 = make_galois_field<10>(0x409);     // Aztec
inline constexpr ConstantGaloisField<12> GF4096_1069 = make_galois_field<12>(0x1069);   // Aztec

// GF(256) with byte entries: exp has 512 entries (exp[i] = alpha^(i mod 255) for every i),
// log 256.
struct Gf256Tables {
    static constexpr std::uint32_t size = 256;
    std::array<std::uint8_t, 512> exp;
    std::array<std::uint8_t, 256> log;

    constexpr std::uint8_t mul(std::uint8_t a, std::uint8_t b) const {
        return (a == 0 || b == 0) ? 0 : exp[log[a] + log[b]];
    }
};

consteval Gf256Tables make_gf256_tables(std::uint32_t poly) {
    Gf256Tables t{};
    if (fill_galois_tables(8, poly, t.exp.data(), t.log.data()) != nullptr)
        internal_failure("GF(256) polynomial is not primitive of degree 8");
    t.exp[510] = t.exp[0];
    t.exp[511] = t.exp[1];
    return t;
}

inline constexpr Gf256Tables GF256_11D = make_gf256_tables(0x11D);  // x^8+x^4+x^3+x^2+1: QR family
inline constexpr Gf256Tables GF256_12D = make_gf256_tables(0x12D);  // x^8+x^5+x^3+x^2+1: Data Matrix

}  // namespace orvantis
