#include <gtest/gtest.h>

#include <optional>

#include "core/catalogue.h"
#include "core/dispatch.h"
#include "core/families.h"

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

TEST(Catalogue, LookupByIdFindsExactlyTheRowsIds) {
    auto by_search = [](std::uint32_t id) -> std::optional<Symbology> {
        for (const SymbologyInfo& row : SYMBOLOGIES)
            if (symbology_id(row.id) == id) return row.id;
        return std::nullopt;
    };
    for (std::uint32_t id = 0; id <= 1000; ++id) EXPECT_EQ(lookup_symbology_by_id(id), by_search(id)) << id;
    for (std::uint32_t id : {65535u, 65536u + 100u, 4294967295u}) EXPECT_EQ(lookup_symbology_by_id(id), std::nullopt);
}

struct ExpectedRow {
    std::uint32_t id;
    const char* code;
    const char* name;
    const char* standard;
    const char* iso15424;
    SymbologyKind kind;
    std::uint32_t quiet_zone;
    std::uint32_t default_height;
};

// Every row as published; a typo in a name, identifier or default shows here.
TEST(Catalogue, EveryRowHoldsItsPublishedValues) {
    static const ExpectedRow expected[] = {
        {100, "code128", "Code 128", "ISO/IEC 15417", "]C0", SymbologyKind::Linear, 10, 50},
        {101, "gs1_128", "GS1-128", "ISO/IEC 15417 + GS1 GenSpec", "]C1", SymbologyKind::Linear, 10, 50},
        {102, "ean14", "EAN-14 (GS1-128)", "GS1 GenSpec", "]C1", SymbologyKind::Linear, 10, 50},
        {103, "sscc18", "SSCC-18 / NVE-18", "GS1 GenSpec", "]C1", SymbologyKind::Linear, 10, 60},
        {104, "upu_s10", "UPU S10", "UPU S10 + ISO/IEC 15417", "]C0", SymbologyKind::Linear, 10, 50},
        {105, "dpd", "DPD Code", "DPD Routing Spec (Code 128)", "]C0", SymbologyKind::Linear, 10, 55},
        {106, "hibc_128", "HIBC Code 128", "ANSI/HIBC 2.6 + ISO/IEC 15417", "]C0", SymbologyKind::Linear, 10, 50},
        {110, "ean13", "EAN-13", "ISO/IEC 15420 / GS1", "]E0", SymbologyKind::Linear, 11, 60},
        {111, "ean8", "EAN-8", "ISO/IEC 15420 / GS1", "]E4", SymbologyKind::Linear, 7, 55},
        {112, "upca", "UPC-A", "ISO/IEC 15420 / GS1", "]E0", SymbologyKind::Linear, 9, 60},
        {113, "upce", "UPC-E", "ISO/IEC 15420 / GS1", "]E0", SymbologyKind::Linear, 9, 55},
        {114, "isbn13", "ISBN-13", "ISO 2108 + ISO/IEC 15420", "]E0", SymbologyKind::Linear, 11, 60},
        {115, "ean2", "EAN/UPC 2-Digit Add-On", "ISO/IEC 15420", "]E1", SymbologyKind::Linear, 5, 50},
        {116, "ean5", "EAN/UPC 5-Digit Add-On", "ISO/IEC 15420", "]E2", SymbologyKind::Linear, 5, 50},
        {120, "code39", "Code 39", "ISO/IEC 16388", "]A0", SymbologyKind::Linear, 10, 50},
        {121, "code39_mod43", "Code 39 (Mod-43)", "ISO/IEC 16388", "]A1", SymbologyKind::Linear, 10, 50},
        {122, "code39_ext", "Code 39 Extended (Full ASCII)", "ISO/IEC 16388", "]A4", SymbologyKind::Linear, 10, 50},
        {123, "code93", "Code 93", "AIM USS-93", "]G0", SymbologyKind::Linear, 10, 50},
        {124, "pzn8", "PZN-8 (Pharmazentralnummer)", "IFA GmbH PZN8 (Code 39)", "]A0", SymbologyKind::Linear, 10, 45},
        {125, "pzn7", "PZN-7 (Legacy)", "IFA GmbH PZN7 (Code 39)", "]A0", SymbologyKind::Linear, 10, 45},
        {126, "code32", "Code 32 (Italian Pharmacode)", "Ministero della Salute / Code 39", "]A0", SymbologyKind::Linear, 10, 45},
        {127, "hibc_39", "HIBC Code 39", "ANSI/HIBC 2.6 + ISO/IEC 16388", "]A1", SymbologyKind::Linear, 10, 50},
        {128, "logmars", "LOGMARS (MIL-STD-1189)", "MIL-STD-1189 / ISO 16388", "]A1", SymbologyKind::Linear, 10, 50},
        {130, "itf", "Interleaved 2 of 5 (ITF)", "ISO/IEC 16390", "]I0", SymbologyKind::Linear, 10, 50},
        {131, "itf14", "ITF-14", "ISO/IEC 16390 + GS1 GenSpec", "]I1", SymbologyKind::Linear, 10, 60},
        {132, "dp_leitcode", "Deutsche Post Leitcode", "DHL / Deutsche Post (ITF)", "]I0", SymbologyKind::Linear, 10, 55},
        {133, "dp_identcode", "Deutsche Post Identcode", "DHL / Deutsche Post (ITF)", "]I0", SymbologyKind::Linear, 10, 55},
        {134, "c25_industrial", "Code 2 of 5 Industrial", "AIM Industrial 2/5", "]S0", SymbologyKind::Linear, 10, 50},
        {135, "c25_iata", "Code 2 of 5 IATA", "IATA 2/5", "]R0", SymbologyKind::Linear, 10, 50},
        {136, "c25_matrix", "Code 2 of 5 Matrix", "Matrix 2/5", "]X0", SymbologyKind::Linear, 10, 50},
        {137, "c25_datalogic", "Code 2 of 5 Data Logic", "Data Logic 2/5", "]X0", SymbologyKind::Linear, 10, 50},
        {140, "codabar", "Codabar (NW-7)", "EN 798 / ANSI MH10.8M", "]F0", SymbologyKind::Linear, 10, 50},
        {141, "code11", "Code 11", "Intermec Code 11", "]H0", SymbologyKind::Linear, 10, 50},
        {142, "msi", "MSI Plessey", "MSI Mod-10", "]M0", SymbologyKind::Linear, 10, 50},
        {143, "plessey", "UK Plessey", "Plessey CRC-8", "]P0", SymbologyKind::Linear, 10, 50},
        {144, "telepen", "Telepen Alpha", "BS 7000 / SB Electronics", "]B0", SymbologyKind::Linear, 10, 50},
        {145, "telepen_num", "Telepen Numeric", "SB Electronics", "]B1", SymbologyKind::Linear, 10, 50},
        {146, "pharmacode", "Pharmacode One-Track", "Laetus Pharmacode", "]X0", SymbologyKind::Linear, 6, 40},
        {147, "pharmacode_2t", "Pharmacode Two-Track", "Laetus Two-Track", "]X0", SymbologyKind::TwoTrack, 6, 24},
        {148, "korea_post", "Korea Post", "Korea Post 3-of-6", "]X0", SymbologyKind::Linear, 10, 45},
        {149, "flattermarken", "Flattermarken", "Print Binding Marks", "]X0", SymbologyKind::Linear, 4, 40},
        {150, "databar_omni", "GS1 DataBar Omnidirectional", "ISO/IEC 24724 / GS1", "]e0", SymbologyKind::Linear, 1, 33},
        {151, "databar_trunc", "GS1 DataBar Truncated", "ISO/IEC 24724 / GS1", "]e0", SymbologyKind::Linear, 1, 13},
        {152, "databar_stacked", "GS1 DataBar Stacked", "ISO/IEC 24724 / GS1", "]e0", SymbologyKind::Stacked, 1, 13},
        {153, "databar_stacked_omni", "GS1 DataBar Stacked Omni", "ISO/IEC 24724 / GS1", "]e0", SymbologyKind::Stacked, 1, 69},
        {154, "databar_ltd", "GS1 DataBar Limited", "ISO/IEC 24724 / GS1", "]e0", SymbologyKind::Linear, 1, 10},
        {200, "qr", "QR Code (V1\xE2\x80\x93" "V40)", "ISO/IEC 18004", "]Q1", SymbologyKind::Matrix, 4, 0},
        {201, "micro_qr", "Micro QR Code (M1\xE2\x80\x93" "M4)", "ISO/IEC 18004", "]Q1", SymbologyKind::Matrix, 2, 0},
        {202, "rmqr", "Rectangular Micro QR (rMQR)", "ISO/IEC 23941", "]Q1", SymbologyKind::Matrix, 2, 0},
        {203, "gs1_qr", "GS1 QR Code", "ISO/IEC 18004 + GS1 GenSpec", "]Q3", SymbologyKind::Matrix, 4, 0},
        {204, "epc_qr", "EPC-QR (SEPA GiroCode)", "EPC069-12 + ISO/IEC 18004", "]Q1", SymbologyKind::Matrix, 4, 0},
        {205, "swiss_qr", "Swiss QR-Bill", "SIX Swiss Payment Standards + ISO 18004", "]Q1", SymbologyKind::Matrix, 4, 0},
        {210, "datamatrix", "Data Matrix ECC 200", "ISO/IEC 16022", "]d1", SymbologyKind::Matrix, 1, 0},
        {211, "gs1_datamatrix", "GS1 DataMatrix", "ISO/IEC 16022 + GS1 GenSpec", "]d2", SymbologyKind::Matrix, 1, 0},
        {212, "hibc_dm", "HIBC DataMatrix", "ANSI/HIBC 2.6 + ISO/IEC 16022", "]d1", SymbologyKind::Matrix, 1, 0},
        {220, "aztec", "Aztec Code", "ISO/IEC 24778", "]z0", SymbologyKind::Matrix, 1, 0},
        {221, "aztec_runes", "Aztec Runes", "ISO/IEC 24778", "]z0", SymbologyKind::Matrix, 1, 0},
        {222, "hibc_aztec", "HIBC Aztec", "ANSI/HIBC 2.6 + ISO/IEC 24778", "]z0", SymbologyKind::Matrix, 1, 0},
        {230, "maxicode", "MaxiCode (Modes 2\xE2\x80\x93" "6)", "ISO/IEC 16023", "]U0", SymbologyKind::Hexagonal, 1, 0},
        {240, "dotcode", "DotCode", "AIM ISS DotCode", "]J0", SymbologyKind::DotGrid, 3, 0},
        {300, "pdf417", "PDF417", "ISO/IEC 15438", "]L0", SymbologyKind::Stacked, 2, 0},
        {301, "pdf417_compact", "PDF417 Compact / Truncated", "ISO/IEC 15438", "]L0", SymbologyKind::Stacked, 2, 0},
        {302, "micro_pdf417", "MicroPDF417", "ISO/IEC 24728", "]L0", SymbologyKind::Stacked, 1, 0},
        {303, "codablock_f", "Codablock F", "AIM ISS Codablock F", "]O4", SymbologyKind::Stacked, 10, 0},
        {400, "usps_imb", "USPS Intelligent Mail (IMb)", "USPS-B-3200 4-State", "]X0", SymbologyKind::FourState, 2, 8},
        {401, "postnet", "USPS POSTNET", "USPS Pub 25", "]X0", SymbologyKind::FourState, 2, 8},
        {402, "planet", "USPS PLANET", "USPS Pub 25", "]X0", SymbologyKind::FourState, 2, 8},
        {403, "fim", "USPS FIM (A\xE2\x80\x93" "E)", "USPS DMM 708", "]X0", SymbologyKind::Linear, 4, 32},
        {410, "rm4scc", "Royal Mail RM4SCC", "Royal Mail 4-State", "]X0", SymbologyKind::FourState, 2, 8},
        {411, "kix", "Dutch Post KIX", "PostNL KIX 4-State", "]X0", SymbologyKind::FourState, 2, 8},
        {412, "mailmark", "Royal Mail Mailmark 4-State", "Royal Mail Mailmark Spec", "]X0", SymbologyKind::FourState, 2, 8},
        {420, "auspost", "Australia Post 4-State", "Australia Post BQP", "]X0", SymbologyKind::FourState, 2, 8},
        {430, "japanpost", "Japan Post 4-State", "Japan Post Customer Barcode", "]X0", SymbologyKind::FourState, 2, 8},
    };
    ASSERT_EQ(std::size(expected), SYMBOLOGIES.size());
    for (std::size_t i = 0; i < SYMBOLOGIES.size(); ++i) {
        const SymbologyInfo& row = SYMBOLOGIES[i];
        const ExpectedRow& want = expected[i];
        SCOPED_TRACE(want.code);
        EXPECT_EQ(symbology_id(row.id), want.id);
        EXPECT_STREQ(row.code, want.code);
        EXPECT_STREQ(row.name, want.name);
        EXPECT_STREQ(row.standard, want.standard);
        EXPECT_STREQ(row.iso15424, want.iso15424);
        EXPECT_EQ(row.kind, want.kind);
        EXPECT_EQ(row.quiet_zone, want.quiet_zone);
        EXPECT_EQ(row.default_height, want.default_height);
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

TEST(Dispatch, FamilyEntryRefusesAForeignIdWithTheId) {
    // Every id has an encoder now; the one path left to this error is a family entry
    // called with an id outside its family.
    Result<Symbol> r = encode_code128_family(Symbology::Qr, "x", EncodeOptions{});
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.error().kind, EncodeError::Kind::UnsupportedSymbology);
    EXPECT_EQ(format_error_message(r.error()), "unsupported symbology id: 200");
}

}  // namespace
}  // namespace orvantis
