/*
 * Checks the symbology catalogue SYMBOLOGIES against its lookups, its JSON listing and the
 * encoders. Each row must be found by its id, code and display name, and the id lookup is compared
 * with a plain linear search. The text from write_symbology_listing_json is compared byte for byte
 * with a copy kept beside the tests, and the default heights, which the listing leaves out, are
 * compared with a table here. DISPATCH_SAMPLES pairs each row, by position, with a payload its
 * encoder accepts, so a new row needs an entry in that array, the listing file and the height
 * table.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <utility>

#include "core/catalogue.h"
#include "core/dispatch.h"
#include "core/families.h"

namespace orvantis {
namespace {

TEST(Catalogue, HoldsSeventyThreeRowsInAscendingIdOrder) {
    // The row count is pinned, so adding or dropping a row fails here first and points at the
    // other tables that must follow.
    ASSERT_EQ(SYMBOLOGIES.size(), 73u);
    // Strictly less than, not less or equal, so two rows sharing an id also fail.
    for (std::size_t i = 1; i < SYMBOLOGIES.size(); ++i)
        EXPECT_LT(symbology_id(SYMBOLOGIES[i - 1].id), symbology_id(SYMBOLOGIES[i].id));
    for (const SymbologyInfo& row : SYMBOLOGIES) {
        // Compares addresses: the lookup must hand back the row inside SYMBOLOGIES itself, not an
        // equal copy.
        EXPECT_EQ(&lookup_symbology_info(row.id), &row);
        EXPECT_EQ(lookup_symbology_by_id(symbology_id(row.id)), row.id);
        // Both the short code and the display name must resolve to the same row.
        EXPECT_EQ(lookup_symbology_by_name(row.code), row.id) << row.code;
        EXPECT_EQ(lookup_symbology_by_name(row.name), row.id) << row.name;
    }
}

TEST(Catalogue, LookupByIdFindsExactlyTheRowsIds) {
    // A reference lookup by linear scan, so any id the real lookup finds or misses can be checked
    // against it.
    auto by_search = [](std::uint32_t id) -> std::optional<Symbology> {
        for (const SymbologyInfo& row : SYMBOLOGIES)
            if (symbology_id(row.id) == id) return row.id;
        return std::nullopt;
    };
    // The range 0 to 1000 covers every row id and every gap between and around the id blocks.
    for (std::uint32_t id = 0; id <= 1000; ++id) EXPECT_EQ(lookup_symbology_by_id(id), by_search(id)) << id;
    // Values past 16 bits catch a lookup that narrows its argument: 65536 + 100 cut to 16 bits is
    // 100, which is Code 128's id and would be found.
    for (std::uint32_t id : {65535u, 65536u + 100u, 4294967295u}) EXPECT_EQ(lookup_symbology_by_id(id), std::nullopt);
}

// Opened in binary so line ends are compared exactly as stored; a missing file gives an empty
// string, which the caller treats as not found.
std::string read_source_file(const std::string& relative_path) {
    std::ifstream in(std::string(ORVANTIS_SOURCE_DIR) + "/" + relative_path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Every row as published: symbology_listing.json is a copy of the published listing (with
// a line end added), so a typo in an id, code, name, standard, identifier, kind or quiet
// zone shows here. A new row goes into that file as the listing prints it.
TEST(Catalogue, ListingMatchesThePublishedCopy) {
    std::string json;
    write_symbology_listing_json(json);
    const std::string published = read_source_file("tests/core/symbology_listing.json");
    ASSERT_FALSE(published.empty()) << "tests/core/symbology_listing.json not found";
    // The listing has no trailing line end (ListingIsCompactJsonWithEveryRow checks this), while
    // the stored copy ends with one.
    EXPECT_EQ(json + "\n", published);
}

// The one value of a row that the listing does not print: the default bar height, by id.
TEST(Catalogue, EveryRowHoldsItsPublishedDefaultHeight) {
    // Pairs of id and default height in catalogue order; the rows with ids 200 to 303 all carry a
    // height of zero.
    static const std::pair<std::uint32_t, std::uint32_t> expected[] = {
        {100, 50}, {101, 50}, {102, 50}, {103, 60}, {104, 50}, {105, 55}, {106, 50},  // Code 128
        {110, 60}, {111, 55}, {112, 60}, {113, 55}, {114, 60}, {115, 50}, {116, 50},  // EAN/UPC
        {120, 50}, {121, 50}, {122, 50}, {123, 50}, {124, 45}, {125, 45}, {126, 45}, {127, 50}, {128, 50},
        {130, 50}, {131, 60}, {132, 55}, {133, 55}, {134, 50}, {135, 50}, {136, 50}, {137, 50},  // 2 of 5
        {140, 50}, {141, 50}, {142, 50}, {143, 50}, {144, 50}, {145, 50}, {146, 40}, {147, 24}, {148, 45},
        {149, 40}, {150, 33}, {151, 13}, {152, 13}, {153, 69}, {154, 10},  // GS1 DataBar
        {200, 0},  {201, 0},  {202, 0},  {203, 0},  {204, 0},  {205, 0},  {210, 0},  {211, 0},  {212, 0},
        {220, 0},  {221, 0},  {222, 0},  {230, 0},  {240, 0},  {300, 0},  {301, 0},  {302, 0},  {303, 0},
        {400, 8},  {401, 8},  {402, 8},  {403, 32}, {410, 8},  {411, 8},  {412, 8},  {420, 8},  {430, 8},  // postal
    };
    // One pair per row, so the loop below can index both arrays alike.
    ASSERT_EQ(std::size(expected), SYMBOLOGIES.size());
    for (std::size_t i = 0; i < SYMBOLOGIES.size(); ++i) {
        SCOPED_TRACE(SYMBOLOGIES[i].code);
        // Checking the id keeps a pair from silently lining up with the wrong row after an
        // insertion.
        EXPECT_EQ(symbology_id(SYMBOLOGIES[i].id), expected[i].first);
        EXPECT_EQ(SYMBOLOGIES[i].default_height, expected[i].second);
    }
}

// Ids just past the end of each block, or in the spaces between blocks, such as 107 after 106 and
// 155 after 154, plus 0 and the largest 32-bit value.
TEST(Catalogue, IdLookupMissesGapsAndOutOfRange) {
    for (std::uint32_t id :
         {0u, 99u, 107u, 129u, 155u, 199u, 206u, 213u, 231u, 304u, 404u, 413u, 421u, 429u, 431u, 0xFFFFFFFFu})
        EXPECT_FALSE(lookup_symbology_by_id(id).has_value()) << id;
}

struct NameCase {
    const char* name;
    std::optional<Symbology> expected;
};

// As the cases show, surrounding white space is trimmed, case is ignored, and each space or hyphen
// becomes one underscore, so "Code-128" and "Code 128" both become "code_128"; a double space
// gives two underscores, which no row has.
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
    // Each case that expects a match is accepted, and each nullopt case is refused.
    for (const NameCase& c : cases) EXPECT_EQ(lookup_symbology_by_name(c.name), c.expected) << c.name;
    EXPECT_EQ(normalize_symbology_name("a b-c"), "a_b_c");
}

TEST(Catalogue, ListingIsCompactJsonWithEveryRow) {
    std::string json;
    write_symbology_listing_json(json);
    const std::string first =
        R"({"id":100,"code":"code128","name":"Code 128","standard":"ISO/IEC 15417","iso15424":"]C0","kind":"Linear","quiet_zone":10})";
    // The first size + 1 characters are the opening bracket followed by the whole first object, so
    // this checks the array start, the field order and the first row at once.
    EXPECT_EQ(json.substr(0, first.size() + 1), "[" + first);
    EXPECT_EQ(json.back(), ']');
    std::size_t objects = 0;
    // Counting opening braces counts objects only while no string value in the listing contains a
    // brace.
    for (char c : json) objects += c == '{';
    EXPECT_EQ(objects, 73u);
    EXPECT_NE(
        json.find(
            R"("code":"pharmacode_2t","name":"Pharmacode Two-Track","standard":"Laetus Two-Track","iso15424":"]X0","kind":"TwoTrack")"),
        std::string::npos);
    // The literal is split because a hex escape takes every following hex digit, so writing the
    // byte escape and the digit 6 together would form one escape.
    EXPECT_NE(json.find("\"name\":\"MaxiCode (Modes 2\xE2\x80\x93"
                        "6)\""),
              std::string::npos);
    // Compact output: the whole listing is on one line.
    EXPECT_EQ(json.find('\n'), std::string::npos);
}

// One payload each row's encoder accepts, in catalogue order. A new row needs one here.
struct DispatchSample {
    Symbology symbology;
    const char* payload;
};
// Index i here must be SYMBOLOGIES[i]; the dispatch test asserts this row by row.
constexpr DispatchSample DISPATCH_SAMPLES[] = {
    {Symbology::Code128, "ABC"},
    {Symbology::Gs1128, "(01)09501101530003"},
    {Symbology::Ean14, "0950600013435"},
    {Symbology::Sscc18, "10614141234567890"},
    {Symbology::UpuS10, "RR12345678DE"},
    {Symbology::Dpd, "0081 8270 9980 0000 2002 8101 276"},
    {Symbology::Hibc128, "A123BJC5D6E71"},
    {Symbology::Ean13, "400638133393"},
    {Symbology::Ean8, "9638507"},
    {Symbology::Upca, "03600029145"},
    {Symbology::Upce, "0123456"},
    {Symbology::Isbn13, "978316148410"},
    {Symbology::Ean2, "12"},
    {Symbology::Ean5, "52495"},
    {Symbology::Code39, "CODE39"},
    {Symbology::Code39Mod43, "CODE39"},
    {Symbology::Code39Ext, "Code39"},
    {Symbology::Code93, "CODE93"},
    {Symbology::Pzn8, "1234567"},
    {Symbology::Pzn7, "123456"},
    {Symbology::Code32, "12345678"},
    {Symbology::Hibc39, "A123BJC5D6E71"},
    {Symbology::Logmars, "LOGMARS"},
    {Symbology::Itf, "1234"},
    {Symbology::Itf14, "1001234567890"},
    {Symbology::DpLeitcode, "1234567890123"},
    {Symbology::DpIdentcode, "12345678901"},
    {Symbology::C25Industrial, "1234"},
    {Symbology::C25Iata, "1234"},
    {Symbology::C25Matrix, "1234"},
    {Symbology::C25Datalogic, "1234"},
    {Symbology::Codabar, "A1234B"},
    {Symbology::Code11, "123-45"},
    {Symbology::Msi, "1234"},
    {Symbology::Plessey, "1234"},
    {Symbology::Telepen, "Telepen"},
    {Symbology::TelepenNum, "1234"},
    {Symbology::Pharmacode, "1234"},
    {Symbology::Pharmacode2t, "1234"},
    {Symbology::KoreaPost, "1234"},
    {Symbology::Flattermarken, "19"},
    {Symbology::DatabarOmni, "0950600013435"},
    {Symbology::DatabarTrunc, "0950600013435"},
    {Symbology::DatabarStacked, "0950600013435"},
    {Symbology::DatabarStackedOmni, "0950600013435"},
    {Symbology::DatabarLtd, "0950600013435"},
    {Symbology::Qr, "HELLO"},
    {Symbology::MicroQr, "12345"},
    {Symbology::Rmqr, "HELLO"},
    {Symbology::Gs1Qr, "(01)09501101530003"},
    {Symbology::EpcQr, "BIC|Name|IBAN|EUR1"},
    {Symbology::SwissQr, "ABCDEFGHIJKLm"},
    {Symbology::Datamatrix, "ABC"},
    {Symbology::Gs1Datamatrix, "(01)09501101530003"},
    {Symbology::HibcDm, "A123BJC5D6E71"},
    {Symbology::Aztec, "ABC"},
    {Symbology::AztecRunes, "25"},
    {Symbology::HibcAztec, "A1"},
    {Symbology::Maxicode, "ABC"},
    {Symbology::Dotcode, "ABC"},
    {Symbology::Pdf417, "ABC"},
    {Symbology::Pdf417Compact, "ABC"},
    {Symbology::MicroPdf417, "ABC"},
    {Symbology::CodablockF, "ABC"},
    {Symbology::UspsImb, "0123456709498765432101234567891"},
    {Symbology::Postnet, "12345"},
    {Symbology::Planet, "12345"},
    {Symbology::Fim, "A"},
    {Symbology::Rm4scc, "SN34RD1A"},
    {Symbology::Kix, "SN34RD1A"},
    {Symbology::Mailmark, "21B12345612345678A11AA1A"},
    {Symbology::Auspost, "1234567812345678"},
    {Symbology::Japanpost, "1-2 z"},
};

// Every catalogue row reaches the encoder of its own symbology: a row without a family
// throws, and a row sent to a foreign family is refused or comes back as another symbology.
TEST(Dispatch, EveryCatalogueRowReachesItsEncoder) {
    ASSERT_EQ(std::size(DISPATCH_SAMPLES), SYMBOLOGIES.size());
    for (std::size_t i = 0; i < SYMBOLOGIES.size(); ++i) {
        const SymbologyInfo& row = SYMBOLOGIES[i];
        SCOPED_TRACE(row.code);
        ASSERT_EQ(DISPATCH_SAMPLES[i].symbology, row.id) << "the samples follow the catalogue's order";
        // Held in an optional so that a throw leaves it empty and the loop can move on.
        std::optional<Result<Symbol>> r;
        // An InternalError, the kind a row with no family throws, is recorded as a failure for
        // that row so the remaining rows are still tried.
        try {
            r = encode_symbology(row.id, DISPATCH_SAMPLES[i].payload, EncodeOptions{});
        } catch (const InternalError& e) {
            ADD_FAILURE() << e.what();
            continue;
        }
        ASSERT_TRUE(r->ok()) << format_error_message(r->error());
        // Ids are compared so that a row sent to a foreign family that encodes it as another
        // symbology fails too, not only one that is refused.
        EXPECT_EQ(symbology_id((*r)->symbology), symbology_id(row.id));
    }
}

TEST(Dispatch, FamilyEntryRefusesAForeignIdWithTheId) {
    // Every id has an encoder now; the one path left to this error is a family entry
    // called with an id outside its family.
    Result<Symbol> r = encode_code128_family(Symbology::Qr, "x", EncodeOptions{});
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.error().kind, EncodeError::Kind::UnsupportedSymbology);
    // The message carries the id of the refused symbology; 200 is Qr's id in the height table
    // above.
    EXPECT_EQ(format_error_message(r.error()), "unsupported symbology id: 200");
}

}  // namespace
}  // namespace orvantis
