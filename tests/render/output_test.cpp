// The writers' number formatting, which every output byte of SVG, EPS, PDF and ZPL
// passes through: the same text as std::to_chars, across the float range.
#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include "core/render/output.h"

namespace orvantis {
namespace {

using render::Cursor;

template <typename Write>
std::string written(Write&& write) {
    char buf[128];
    Cursor cursor(buf);
    write(cursor);
    return {buf, cursor.position()};
}

std::string reference_fixed(float value, int decimals) {
    char buf[128];
    const auto r = std::to_chars(buf, buf + sizeof buf, static_cast<double>(value), std::chars_format::fixed, decimals);
    return {buf, r.ptr};
}

TEST(OutputCursor, DecimalsAtEveryLengthBoundary) {
    constexpr std::uint64_t max = std::numeric_limits<std::uint64_t>::max();
    for (std::uint64_t v :
         {std::uint64_t{0}, std::uint64_t{9}, std::uint64_t{10}, std::uint64_t{99}, std::uint64_t{100},
          std::uint64_t{999}, std::uint64_t{1000}, std::uint64_t{9999}, std::uint64_t{10000}, std::uint64_t{4294967295},
          std::uint64_t{4294967296}, std::uint64_t{9999999999999999999u}, std::uint64_t{10000000000000000000u}, max}) {
        EXPECT_EQ(written([&](Cursor& c) { c.put_decimal(v); }), std::to_string(v));
        std::string padded = std::to_string(v);
        if (padded.size() < 10) padded.insert(0, 10 - padded.size(), '0');
        EXPECT_EQ(written([&](Cursor& c) { c.put_decimal(v, 10); }), padded);
    }
}

// Ties go to the even digit of the exact binary value; negative values keep their
// sign when they round to zero; large, tiny and non-finite values take the general path.
TEST(OutputCursor, FixedDecimalsMatchToCharsOverTheFloatRange) {
    const float inf = std::numeric_limits<float>::infinity();
    for (float v : {0.0f,
                    -0.0f,
                    0.125f,
                    0.375f,
                    0.25f,
                    0.75f,
                    0.05f,
                    -0.001f,
                    -0.05f,
                    1.005f,
                    2.675f,
                    99.995f,
                    999.996f,
                    1e-45f,
                    1e-38f,
                    4294967040.0f,
                    4294967296.0f,
                    1e20f,
                    std::numeric_limits<float>::max(),
                    -std::numeric_limits<float>::max(),
                    inf,
                    -inf,
                    std::nanf("")}) {
        EXPECT_EQ(written([&](Cursor& c) { c.put_fixed<1>(v); }), reference_fixed(v, 1)) << v;
        EXPECT_EQ(written([&](Cursor& c) { c.put_fixed<2>(v); }), reference_fixed(v, 2)) << v;
    }
    // Every exponent and sign, a spread of mantissas.
    for (std::uint64_t bits = 0; bits < (std::uint64_t{1} << 32); bits += 65521) {
        const float v = std::bit_cast<float>(static_cast<std::uint32_t>(bits));
        ASSERT_EQ(written([&](Cursor& c) { c.put_fixed<1>(v); }), reference_fixed(v, 1)) << bits;
        ASSERT_EQ(written([&](Cursor& c) { c.put_fixed<2>(v); }), reference_fixed(v, 2)) << bits;
    }
}

TEST(OutputBlock, CutToItsLengthAndHandedOver) {
    render::OutputBlock block = render::fill_output<render::OutputBlock>(100, [](Cursor& c) { c.put("abc"); });
    EXPECT_EQ(block.view(), "abc");
    char* data = block.release();
    EXPECT_EQ(std::string(data, 3), "abc");
    EXPECT_EQ(block.size(), 0u);
    std::free(data);
    const render::OutputBlock empty = render::fill_output<render::OutputBlock>(100, [](Cursor&) {});
    EXPECT_EQ(empty.data(), nullptr);
    EXPECT_EQ(empty.size(), 0u);
}

}  // namespace
}  // namespace orvantis
