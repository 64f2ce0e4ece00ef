// The writers' number formatting, which every output byte of SVG, EPS, PDF and ZPL
// passes through: the same text as std::to_chars, across the float range.
#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include "core/error.h"
#include "core/render/output.h"

namespace orvantis {
namespace {

using render::Cursor;

template <typename Write>
std::string written(Write&& write) {
    char buf[128];
    Cursor cursor(buf, buf + sizeof buf, "test");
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
        // The counted length, which sizes documents over the budget, is the written one.
        ASSERT_EQ(render::counted_size([&](render::Counter& c) { c.put_fixed<1>(v); }), reference_fixed(v, 1).size());
        ASSERT_EQ(render::counted_size([&](render::Counter& c) { c.put_fixed<2>(v); }), reference_fixed(v, 2).size());
    }
}

TEST(OutputBlock, CutToItsLengthAndHandedOver) {
    render::OutputBlock block = render::fill_output<render::OutputBlock>("test", 100, [](Cursor& c) { c.put("abc"); });
    EXPECT_EQ(block.view(), "abc");
    char* data = block.release();
    EXPECT_EQ(std::string(data, 3), "abc");
    EXPECT_EQ(block.size(), 0u);
    std::free(data);
    const render::OutputBlock empty = render::fill_output<render::OutputBlock>("test", 100, [](Cursor&) {});
    EXPECT_EQ(empty.data(), nullptr);
    EXPECT_EQ(empty.size(), 0u);
}

// A write that passes the bound fails: a checked build stops the process at that
// write, naming the writer, before a byte lands past the bound; a release build
// throws once the writer returns, while the overrun is still inside the slack.
TEST(OutputBlock, WritePastTheBoundFails) {
    const auto overrun = [](Cursor& c) {
        c.put("abc");
        c.put_decimal(12345);
    };
    if (render::CHECKED_OUTPUT) {
        // A re-executed process rather than a fork: the test process may hold threads
        // (a sanitizer's, an earlier test's pool), and a fork keeps only the caller.
        GTEST_FLAG_SET(death_test_style, "threadsafe");
        EXPECT_DEATH((void)render::fill_output<std::string>("Test", 6, overrun),
                     "Test writer: output past its size bound");
    } else {
        try {
            (void)render::fill_output<std::string>("Test", 6, overrun);
            FAIL() << "no failure";
        } catch (const InternalError& e) {
            EXPECT_STREQ(e.what(), "writer output above its size bound");
        }
    }
    EXPECT_EQ(render::fill_output<std::string>("Test", 8, overrun), "abc12345");
}

// The C interface turns every exception of a render call into status -99, which
// hosts and the fuzz target take as a refusal. A checked build's overrun must get
// through such a frame and end the run; a release build, which finds it only after
// the writer returns, refuses the call.
TEST(OutputBlock, OverrunIsNotContainedInACheckedBuild) {
    const auto render_call = []() noexcept -> int {
        try {
            (void)render::fill_output<render::OutputBlock>("PNG", 6, [](Cursor& c) { c.put("PNG data"); });
            return 0;
        } catch (...) {
            return -99;
        }
    };
    if (render::CHECKED_OUTPUT) {
        GTEST_FLAG_SET(death_test_style, "threadsafe");
        EXPECT_DEATH(render_call(), "PNG writer: output past its size bound");
    } else {
        EXPECT_EQ(render_call(), -99);
    }
}

// A document whose cheap upper bound passes the limit is counted, and refused only
// when the document itself passes it: at the limit it is written, one byte over
// refused. One whose lower bound passes it is refused before anything is counted.
TEST(OutputBlock, BoundOverTheLimitRefusesOnlyWhatPassesIt) {
    const auto document = [](auto& out) {
        out.put("<doc ");
        out.put_decimal(1234567);
        out.put(' ');
        out.template put_fixed<2>(-2.345f);
        out.put("/>");
    };
    const std::string text = "<doc 1234567 -2.35/>";  // 20 bytes, a bound of 1000
    const render::SizeBounds bounds{10, 1000};
    EXPECT_EQ(render::fill_bounded_output<std::string>("Test", bounds, document, text.size()), text);
    EXPECT_EQ(render::fill_bounded_output<std::string>("Test", bounds, document, 1000), text);
    EXPECT_THROW(render::fill_bounded_output<std::string>("Test", bounds, document, text.size() - 1), InternalError);
    EXPECT_EQ(render::counted_size(document), text.size());
    bool counted = false;
    const auto never_written = [&](auto&) { counted = true; };
    EXPECT_THROW(render::fill_bounded_output<std::string>("Test", {21, 1000}, never_written, 20), InternalError);
    EXPECT_FALSE(counted);
}

}  // namespace
}  // namespace orvantis
