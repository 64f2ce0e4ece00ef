/*
 * Computes Reed-Solomon check symbols the slow, direct way, as a yardstick for the library's fast
 * code. The generator polynomial is multiplied out factor by factor, and the data is then divided
 * by it in a shift register. One template serves both the run-time ReferenceField and the
 * library's GF(256) tables. A separate routine repeats the same steps with integers modulo a
 * prime.
 */
#include "tests/support/reference_routines.h"

namespace orvantis::testing {

namespace {

// g holds the generator's coefficients, with g[0] the leading 1. Each pass multiplies it by (x +
// root), updating from the top down so that g[j - 1] still holds the previous pass's value. In
// characteristic 2 subtraction is XOR, so (x - a^r) and (x + a^r) are the same factor.
template <typename Field, typename Sym>
std::vector<Sym> rs_by_products(const Field& field, std::span<const Sym> data, std::size_t n, unsigned first_root) {
    std::vector<Sym> g(n + 1, 0);
    g[0] = 1;
    for (std::size_t i = 0; i < n; ++i) {
        // The exponent wraps modulo size - 1, the length of alpha's cycle.
        const Sym root = static_cast<Sym>(field.exp[(first_root + i) % (field.size - 1)]);
        for (std::size_t j = i + 1; j >= 1; --j) g[j] = static_cast<Sym>(g[j] ^ field.mul(g[j - 1], root));
    }
    std::vector<Sym> r(n, 0);
    // This is long division by g as a shift register. The feedback is the incoming symbol plus the
    // top remainder symbol; the register moves up one place, and feedback times each lower
    // coefficient is added in. With no check symbols the remainder is empty and r[0] is never
    // read.
    for (const Sym d : data) {
        const Sym feedback = n == 0 ? 0 : static_cast<Sym>(d ^ r[0]);
        for (std::size_t j = 0; j < n; ++j)
            r[j] = static_cast<Sym>((j + 1 < n ? r[j + 1] : 0) ^ field.mul(feedback, g[j + 1]));
    }
    return r;
}

}  // namespace

std::uint16_t ReferenceField::mul(std::uint16_t a, std::uint16_t b) const {
    // Zero has no logarithm and is handled first. The sum of two logs is at most 2 * (size - 2),
    // which the doubled exp table covers without a modulo.
    return (a == 0 || b == 0) ? 0 : exp[log[a] + log[b]];
}

// x walks through the powers of alpha: it is shifted left and, once it reaches bit m, reduced by
// XOR with poly, whose x^m term clears that bit. For m = 3 and poly 0b1011 the walk is 1, 2, 4, 3,
// 6, 7, 5. exp gets each power at i and again at size - 1 + i; log[0] stays 0 and mul never reads
// it.
ReferenceField reference_field(unsigned m, std::uint32_t poly) {
    ReferenceField f;
    f.size = std::uint32_t{1} << m;
    f.exp.assign(2 * std::size_t{f.size}, 0);
    f.log.assign(f.size, 0);
    std::uint32_t x = 1;
    for (std::uint32_t i = 0; i + 1 < f.size; ++i) {
        f.exp[i] = f.exp[f.size - 1 + i] = static_cast<std::uint16_t>(x);
        f.log[x] = static_cast<std::uint16_t>(i);
        x <<= 1;
        if (x >= f.size) x ^= poly;
    }
    return f;
}

std::vector<std::uint16_t> reference_rs_encode(const ReferenceField& field, std::span<const std::uint16_t> data,
                                               std::size_t check_count, unsigned first_root) {
    return rs_by_products(field, data, check_count, first_root);
}

std::vector<std::uint8_t> reference_rs_encode(const Gf256Tables& field, std::span<const std::uint8_t> data,
                                              std::size_t check_count, unsigned first_root) {
    return rs_by_products(field, data, check_count, first_root);
}

// This is the same division as over GF(2^m), done with integers modulo p. Each subtraction adds p
// first, so the unsigned values never wrap below zero.
std::vector<std::uint16_t> reference_rs_prime_field(std::span<const std::uint16_t> data, std::size_t check_count,
                                                    std::uint64_t p, std::uint64_t base) {
    const std::size_t n = check_count;
    std::vector<std::uint64_t> g(n + 1, 0), r(n, 0);
    g[0] = 1;
    std::uint64_t root = base;
    for (std::size_t i = 1; i <= n; ++i) {
        const std::uint64_t c = root % p;
        for (std::size_t j = i; j >= 1; --j) g[j] = (p + g[j] - (c * g[j - 1]) % p) % p;
        // c is base^i reduced modulo p, so root becomes base^(i + 1) for the next factor.
        root = base * c;
    }
    for (const std::uint16_t d : data) {
        const std::uint64_t f = (d + (n == 0 ? 0 : r[0])) % p;
        for (std::size_t k = 0; k + 1 < n; ++k) r[k] = r[k + 1];
        if (n > 0) r[n - 1] = 0;
        for (std::size_t j = 1; j <= n; ++j) r[j - 1] = (p + r[j - 1] - (f * g[j]) % p) % p;
    }
    std::vector<std::uint16_t> out;
    // The remainder is negated modulo p; the final % p keeps a zero as 0 rather than p.
    for (const std::uint64_t v : r) out.push_back(static_cast<std::uint16_t>((p - v) % p));
    return out;
}

}  // namespace orvantis::testing
