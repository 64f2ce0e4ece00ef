#include "core/linear/telepen.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "core/dispatch.h"
#include "tests/support/encode_cases.h"

namespace orvantis {
namespace {

using namespace std::string_literals;

using testing::runs;

std::string modules_of(std::string_view payload, bool numeric) {
    if (auto refused = refuse_telepen_data(payload, numeric)) {
        ADD_FAILURE() << format_error_message(*refused);
        return {};
    }
    return testing::module_text(build_telepen_modules(payload, numeric).modules);
}

const std::string start = "111111111133";  // '_' : bits 1111101 0
const std::string stop = "33111111111";    // 'z' : bits 0101111 1, final narrow space dropped

TEST(Telepen, CharactersAsDrawn) {
    struct Case {
        std::string payload;
        bool numeric;
        std::string widths;  // the data characters and the check character
    };
    const Case cases[] = {
        // 'A' 65: bits 1000001 0 -> 1 | 00 | 00 | 010. Check 62 '>': 0111110 1 -> a run, then 1.
        {"A", false, "11313133 131111111311"},
        // DEL 127: eight ones. The sum is a multiple of 127, so the check is the character 0:
        // eight zero bits, four wide-narrow pairs.
        {"\x7f", false, "1111111111111111 31313131"},
        {"\0"s, false, "31313131 31313131"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.payload);
        EXPECT_EQ(modules_of(c.payload, c.numeric), runs(start + c.widths + stop));
    }
}

TEST(Telepen, AlphaSymbol) {
    Result<Symbol> abc = encode_symbology(Symbology::Telepen, "ABC", {});
    ASSERT_TRUE(abc.ok());
    EXPECT_EQ(abc->modules.width, 16 * 6 - 1u);
    EXPECT_EQ(abc->human_readable, "ABC");
    EXPECT_EQ(abc->iso15424, "]B0"s);
    EXPECT_EQ(abc->modules.height, 50u);
    EXPECT_EQ(abc->quiet_zone, 10u);
    const std::string row = modules_of("ABC", false);
    EXPECT_EQ(row.substr(0, 16), runs(start));
    EXPECT_EQ(row.back(), '1');
    // 65 + 66 + 67 = 198, so the check value is 127 - 71 = 56, the character '8'.
    EXPECT_EQ(row.substr(64, 16), modules_of("8", false).substr(16, 16));

    // Every ASCII character is data, control characters and DEL included.
    std::string all;
    for (int c = 0; c < 128; ++c) all += static_cast<char>(c);
    EXPECT_EQ(modules_of(all, false).size(), 16 * (128 + 3) - 1u);
}

// A digit pair is the value 10 d1 + d2 + 27: Numeric 1234 draws the values 39 and 61,
// which Alpha draws for "'=", check character included.
TEST(Telepen, NumericPairs) {
    EXPECT_EQ(modules_of("1234", true), modules_of("'=", false));
    EXPECT_EQ(modules_of("0099", true), modules_of("\x1b~", false));
    Result<Symbol> s = encode_symbology(Symbology::TelepenNum, "0099", {});
    ASSERT_TRUE(s.ok());
    EXPECT_EQ(s->human_readable, "0099");
    EXPECT_EQ(s->iso15424, "]B1"s);
    EXPECT_EQ(s->modules.width, 16 * 5 - 1u);
}

TEST(Telepen, Refusals) {
    using K = EncodeError::Kind;
    // clang-format off
    const testing::ErrorCase cases[] = {
        {Symbology::Telepen, "\xC3\xA9", K::InvalidCharacter, "Telepen: invalid character '\xC3\x83' at index 0"},
        {Symbology::Telepen, "ab\xE2\x82\xAC", K::InvalidCharacter, "Telepen: invalid character '\xC3\xA2' at index 2"},
        {Symbology::TelepenNum, "123", K::InvalidLength, "Telepen Numeric: invalid length 3 (expected even number of digits)"},
        {Symbology::TelepenNum, "12a4", K::InvalidLength, "Telepen Numeric: invalid length 4 (expected even number of digits)"},
        {Symbology::TelepenNum, " 12 ", K::InvalidLength, "Telepen Numeric: invalid length 4 (expected even number of digits)"},
        {Symbology::TelepenNum, "\xC3\xA9", K::InvalidLength, "Telepen Numeric: invalid length 2 (expected even number of digits)"},
    };
    // clang-format on
    testing::expect_encode_errors(cases);
}

}  // namespace
}  // namespace orvantis
