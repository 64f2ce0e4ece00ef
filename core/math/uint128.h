// A 128-bit unsigned integer for the postal codes' binary data (USPS Intelligent Mail,
// Mailmark): only the operations they need, on four 32-bit limbs, so the arithmetic is
// the same on 32-bit targets, which have no native 128-bit type.
#pragma once

#include <array>
#include <cstdint>

#include "core/error.h"

namespace orvantis {

class Uint128 {
public:
    constexpr Uint128() = default;
    constexpr Uint128(std::uint64_t v)
        : limbs_{static_cast<std::uint32_t>(v), static_cast<std::uint32_t>(v >> 32), 0, 0} {}

    // this * m + a
    constexpr Uint128 mul_add(std::uint32_t m, std::uint32_t a) const {
        Uint128 r;
        std::uint64_t carry = a;
        for (std::size_t i = 0; i < 4; ++i) {
            const std::uint64_t t = std::uint64_t{limbs_[i]} * m + carry;
            r.limbs_[i] = static_cast<std::uint32_t>(t);
            carry = t >> 32;
        }
        return r;
    }

    // Divides in place by d (non-zero) and returns the remainder.
    constexpr std::uint32_t divide(std::uint32_t d) {
        if (d == 0) internal_failure("Uint128 division by zero");
        std::uint64_t rem = 0;
        for (std::size_t i = 4; i-- > 0;) {
            const std::uint64_t cur = (rem << 32) | limbs_[i];
            limbs_[i] = static_cast<std::uint32_t>(cur / d);
            rem = cur % d;
        }
        return static_cast<std::uint32_t>(rem);
    }

    constexpr unsigned bit(unsigned n) const {
        if (n >= 128) internal_failure("Uint128 bit index out of range");
        return (limbs_[n / 32] >> (n % 32)) & 1u;
    }

    // The value when it fits 64 bits, else the largest 64-bit value.
    constexpr std::uint64_t saturated_u64() const {
        if (limbs_[2] != 0 || limbs_[3] != 0) return ~std::uint64_t{0};
        return (std::uint64_t{limbs_[1]} << 32) | limbs_[0];
    }

    constexpr bool is_zero() const { return (limbs_[0] | limbs_[1] | limbs_[2] | limbs_[3]) == 0; }

private:
    std::array<std::uint32_t, 4> limbs_{};  // least significant first
};

}  // namespace orvantis
