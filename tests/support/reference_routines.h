// The textbook forms of the error-correction arithmetic the library computes fast: Galois
// field tables and Reed-Solomon check symbols over GF(2^m) and over the integers modulo a
// prime. Plain and slow, written from the standards' descriptions; the tests hold the fast
// paths against them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "core/math/galois_field.h"

namespace orvantis::testing {

// GF(2^m) built at run time from m and a primitive polynomial (with its x^m term), in the
// layout of ConstantGaloisField: exp holds the cycle of alpha = x twice, then two zeros.
struct ReferenceField {
    std::vector<std::uint16_t> exp;
    std::vector<std::uint16_t> log;
    std::uint32_t size = 0;

    std::uint16_t mul(std::uint16_t a, std::uint16_t b) const;
    operator GaloisFieldRef() const { return GaloisFieldRef(exp, log, size); }
};

ReferenceField reference_field(unsigned m, std::uint32_t poly);

// Check symbols, highest degree first, of the generator (x - a^r)(x - a^(r+1))... with
// r = first_root multiplied out, then the remainder shifted a symbol per data symbol.
std::vector<std::uint16_t> reference_rs_encode(const ReferenceField& field, std::span<const std::uint16_t> data,
                                               std::size_t check_count, unsigned first_root);
std::vector<std::uint8_t> reference_rs_encode(const Gf256Tables& field, std::span<const std::uint8_t> data,
                                              std::size_t check_count, unsigned first_root);

// Check words over the integers modulo p with generator (x - base)(x - base^2)..., one
// modulo per operation, complemented (ISO/IEC 15438): any 16-bit data words, p below 2^16.
std::vector<std::uint16_t> reference_rs_prime_field(std::span<const std::uint16_t> data, std::size_t check_count,
                                                    std::uint64_t p, std::uint64_t base);

}  // namespace orvantis::testing
