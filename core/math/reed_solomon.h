// Galois-field arithmetic and the Reed-Solomon encoders shared by the 2-D,
// stacked and postal codes. Check symbols come back highest degree first.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

namespace orvantis {

// exp/log tables of GF(2^m), built at run time for m (1..16) and a primitive polynomial.
struct GaloisField {
    std::vector<std::uint16_t> exp;  // 2*size entries: exp[i] = alpha^(i mod (size-1)); last two 0
    std::vector<std::uint16_t> log;  // size entries; log[0] = 0
    std::uint32_t size = 0;          // 2^m

    std::uint16_t mul(std::uint16_t a, std::uint16_t b) const {
        return (a == 0 || b == 0) ? 0 : exp[log[a] + log[b]];
    }
};

GaloisField build_galois_field(unsigned m, std::uint32_t poly);

// Constant GF(256) tables: exp has 512 entries (exp[i] = alpha^(i mod 255)), log 256.
struct Gf256Tables {
    std::array<std::uint8_t, 512> exp;
    std::array<std::uint8_t, 256> log;

    std::uint8_t mul(std::uint8_t a, std::uint8_t b) const {
        return (a == 0 || b == 0) ? 0 : exp[log[a] + log[b]];
    }
};

extern const Gf256Tables GF256_11D;  // x^8+x^4+x^3+x^2+1: QR family
extern const Gf256Tables GF256_12D;  // x^8+x^5+x^3+x^2+1: Data Matrix

std::vector<std::uint16_t> rs_encode_gf2m(const GaloisField& field, std::span<const std::uint16_t> data,
                                          std::size_t n, unsigned first_root);
std::vector<std::uint8_t> rs_encode_gf256(const Gf256Tables& tables, std::span<const std::uint8_t> data,
                                          std::size_t n, unsigned first_root);
// The check bytes of rs_encode_gf256, byte for byte, by the shift-register form of the
// division: each data byte shifts the register one byte and adds f * g(x) for the feedback f.
// With the 256 rows f * g(x) precomputed, 8 check bytes to a word, a step is a few word
// operations instead of n field products. Built once per (tables, n, first root) by
// gf256_block_encoder and then only read, so one encoder serves every thread.
class Gf256BlockEncoder {
public:
    static constexpr std::size_t MAX_CHECKS = 72;  // nine words; Data Matrix needs 68

    Gf256BlockEncoder(const Gf256Tables& tables, std::size_t n, unsigned first_root);

    std::size_t check_count() const { return n_; }
    // Checks of the `count` data bytes data[0], data[data_step], ...: check j (highest
    // degree first) goes to out[j * out_step]. Blocks interleaved in place need no copies.
    void encode(const std::uint8_t* data, std::size_t count, std::size_t data_step, std::uint8_t* out,
                std::size_t out_step) const;
    // Contiguous data; `out` holds check_count() bytes.
    void encode(std::span<const std::uint8_t> data, std::span<std::uint8_t> out) const;

private:
    std::size_t n_;
    std::size_t words_;                // register words: ceil(n / 8)
    std::vector<std::uint64_t> rows_;  // 256 rows of words_ words; check j in byte j % 8 of word j / 8
};

// The encoder of (tables, n, first_root), built on first use and kept for the program's life.
// n is at most Gf256BlockEncoder::MAX_CHECKS.
const Gf256BlockEncoder& gf256_block_encoder(const Gf256Tables& tables, std::size_t n, unsigned first_root);

// Over the integers modulo p (PDF417: p = 929, base 3); results are the complemented remainder.
std::vector<std::uint16_t> rs_encode_prime_field(std::span<const std::uint16_t> data, std::size_t n,
                                                 std::uint32_t p, std::uint32_t base);

}  // namespace orvantis
