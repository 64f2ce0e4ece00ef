#include <gtest/gtest.h>

#include "core/catalogue.h"
#include "core/dispatch.h"

namespace orvantis {
namespace {

TEST(Catalogue, HoldsSeventyThreeRowsInAscendingIdOrder) {
    ASSERT_EQ(SYMBOLOGIES.size(), 73u);
    for (std::size_t i = 1; i < SYMBOLOGIES.size(); ++i)
        EXPECT_LT(symbology_id(SYMBOLOGIES[i - 1].id), symbology_id(SYMBOLOGIES[i].id));
    for (const SymbologyInfo& row : SYMBOLOGIES) {
        EXPECT_EQ(&lookup_symbology_info(row.id), &row);
        EXPECT_EQ(lookup_symbology_by_id(symbology_id(row.id)), row.id);
        EXPECT_EQ(lookup_symbology_by_name(row.code), row.id) << row.code;
        EXPECT_EQ(lookup_symbology_by_name(row.name), row.id) << row.name;
    }
}

TEST(Catalogue, IdLookupMissesGapsAndOutOfRange) {
    for (std::uint32_t id : {0u, 99u, 107u, 129u, 155u, 199u, 206u, 213u, 231u, 304u, 404u, 413u, 421u, 429u, 431u,
                             0xFFFFFFFFu})
        EXPECT_FALSE(lookup_symbology_by_id(id).has_value()) << id;
}

struct NameCase {
    const char* name;
    std::optional<Symbology> expected;
};

TEST(Catalogue, NameLookupTrimsLowerCasesAndNormalises) {
    const NameCase cases[] = {
        {" Code-128 ", Symbology::Code128},
        {"CODE-128", Symbology::Code128},
        {"CODE128", Symbology::Code128},
        {"GS1-128", Symbology::Gs1128},
        {"gs1 128", Symbology::Gs1128},
        {" Data Matrix ECC 200\n", Symbology::Datamatrix},
        {"Data Matrix  ECC 200", std::nullopt},
        {"pdf417-compact", Symbology::Pdf417Compact},
        {"PDF417 Compact / Truncated", Symbology::Pdf417Compact},
        {"\xC2\xA0micro qr\xE2\x80\x83", Symbology::MicroQr},
        {"QR Code (V1\xE2\x80\x93V40)", Symbology::Qr},
        {"QR Code (V1-V40)", std::nullopt},
        {"", std::nullopt},
        {" \t\n", std::nullopt},
        {"nope", std::nullopt},
    };
    for (const NameCase& c : cases) EXPECT_EQ(lookup_symbology_by_name(c.name), c.expected) << c.name;
    EXPECT_EQ(normalize_symbology_name("a b-c"), "a_b_c");
}

TEST(Catalogue, ListingIsCompactJsonWithEveryRow) {
    std::string json;
    write_symbology_listing_json(json);
    const std::string first =
        R"({"id":100,"code":"code128","name":"Code 128","standard":"ISO/IEC 15417","iso15424":"]C0","kind":"Linear","quiet_zone":10})";
    EXPECT_EQ(json.substr(0, first.size() + 1), "[" + first);
    EXPECT_EQ(json.back(), ']');
    std::size_t objects = 0;
    for (char c : json) objects += c == '{';
    EXPECT_EQ(objects, 73u);
    EXPECT_NE(json.find(R"("code":"pharmacode_2t","name":"Pharmacode Two-Track","standard":"Laetus Two-Track","iso15424":"]X0","kind":"TwoTrack")"), std::string::npos);
    EXPECT_NE(json.find("\"name\":\"MaxiCode (Modes 2\xE2\x80\x93" "6)\""), std::string::npos);
    EXPECT_EQ(json.find('\n'), std::string::npos);
}

TEST(Dispatch, UnbuiltFamiliesAnswerWithTheirId) {
    Result<Symbol> r = encode_symbology(Symbology::Maxicode, "x", EncodeOptions{});
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(format_error_message(r.error()), "unsupported symbology id: 230");
}

}  // namespace
}  // namespace orvantis
