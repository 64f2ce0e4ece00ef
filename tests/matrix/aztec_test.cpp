#include <gtest/gtest.h>

#include "core/families.h"
#include "core/matrix/aztec.h"
#include "tests/support/decode_oracle.h"

namespace orvantis {
namespace {

TEST(AztecSmoke, RoundTrip) {
    for (std::string p : {std::string("HELLO WORLD"), std::string("hello"), std::string(300, 'x'), std::string(1500, 'A')}) {
        for (std::uint8_t lvl : {0, 1, 2, 3, 4}) {
            EncodeOptions o; o.ecc_level = lvl;
            auto s = encode_aztec_family(Symbology::Aztec, p, o);
            ASSERT_TRUE(s.ok());
            auto r = testing::rasterize(*s, 3, 3);
            auto d = testing::decode_with_zxing(r, *s);
            EXPECT_TRUE(d.found) << s->version_label << " " << d.error;
            EXPECT_EQ(d.bytes, p) << s->version_label;
            EXPECT_EQ(d.symbology_identifier, "]z0");
            std::cout << s->version_label << "\n";
        }
    }
}

}  // namespace
}  // namespace orvantis
