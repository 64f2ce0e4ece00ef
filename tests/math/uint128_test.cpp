#include <gtest/gtest.h>

#include <string>

#include "core/error.h"
#include "core/math/uint128.h"

namespace orvantis {
namespace {

// Carries run through all four limbs and back out through division.
TEST(Uint128, MulAddAndDivideRoundTripAcrossLimbs) {
    // (2^64 - 1) * (2^32 - 1) + (2^32 - 1) = 2^96 - 2^64: every limb boundary crossed.
    Uint128 v = Uint128(~std::uint64_t{0}).mul_add(0xFFFFFFFFu, 0xFFFFFFFFu);
    EXPECT_EQ(v.saturated_u64(), ~std::uint64_t{0});
    EXPECT_EQ(v.bit(63), 0u);
    EXPECT_EQ(v.bit(64), 1u);
    EXPECT_EQ(v.bit(95), 1u);
    EXPECT_EQ(v.bit(96), 0u);
    // (2^96 - 2^64) / (2^32 - 1) = 2^64, remainder 0.
    EXPECT_EQ(v.divide(0xFFFFFFFFu), 0u);
    EXPECT_EQ(v.bit(64), 1u);
    EXPECT_EQ(v.divide(3), 1u);  // 2^64 = 3 * 6148914691236517205 + 1
    EXPECT_EQ(v.saturated_u64(), 6148914691236517205u);
    // Decimal digits in, the same digits out (30 digits, above 2^64).
    const char* digits = "123456789012345678901234567890";
    Uint128 d;
    for (const char* c = digits; *c; ++c) d = d.mul_add(10, static_cast<std::uint32_t>(*c - '0'));
    std::string back;
    while (!d.is_zero()) back.insert(back.begin(), static_cast<char>('0' + d.divide(10)));
    EXPECT_EQ(back, digits);
    EXPECT_TRUE(d.is_zero());
    EXPECT_EQ(Uint128(5).bit(0), 1u);
    EXPECT_EQ(Uint128(5).bit(127), 0u);
}

TEST(Uint128, RejectsDivisionByZeroAndBitsPastTheTop) {
    Uint128 v(7);
    EXPECT_THROW(v.divide(0), InternalError);
    EXPECT_THROW(static_cast<void>(v.bit(128)), InternalError);
}

}  // namespace
}  // namespace orvantis
