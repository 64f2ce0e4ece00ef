/*
 * Tests the QR family front end that sends QR, GS1 QR, EPC QR and Swiss QR payloads to the QR
 * encoder. Each symbology must decode to the expected bytes with its symbology identifier and
 * human-readable text. GS1 input must be flattened to AI digits. Payment codes must keep level M
 * and an ECI header whatever options are given. Error cases check that payload-building errors
 * reach the caller unchanged and that a symbology outside the family is refused.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/dispatch.h"
#include "core/families.h"
#include "core/payloads.h"
#include "tests/support/decode_oracle.h"

namespace orvantis {
namespace {

Result<Symbol> encode(Symbology s, std::string_view payload, EncodeOptions options = {}) {
    return encode_symbology(s, payload, options);
}

// Yields the label on success or the formatted error, so a failed assertion prints why the encode
// went wrong.
std::string outcome(const Result<Symbol>& r) {
    return r.ok() ? r->version_label : "error: " + format_error_message(r.error());
}

TEST(QrFamily, EachSymbologyDecodesWithItsBytesAndIdentifier) {
    const std::string epc_input =
        "BFSWDE33BER|Wikimedia Foerdergesellschaft|DE33 1002 0500 0001 1947 00|EUR123.45|CHAR";
    // The expected bytes come from build_epc_qr_payload itself, so this checks that EPC QR encodes
    // that block, not the block's format.
    const Result<std::string> epc_block = build_epc_qr_payload(epc_input);
    ASSERT_TRUE(epc_block.ok());
    // Swiss QR carries its input byte for byte, as both this bill and the later non-bill text with
    // non-ASCII bytes show.
    const std::string swiss =
        "SPC\n0200\n1\nCH4431999123000889012\nS\nRobert Schneider AG\nRue du Lac\n1268\n2501\nBiel\nCH\n\n\n\n\n\n\n\n"
        "1949.75\nCHF\nS\nPia-Maria Rutschmann-Schnyder\nGrosse Marktgasse\n28\n9400\nRorschach\nCH\nQRR\n"
        "210000000003139471430009017\nOrder of 15 June 2020\nEPD";
    struct Case {
        Symbology symbology;
        std::string payload;
        // What the reader must return; for GS1 the parentheses or brackets are gone, and a GS byte
        // (0x1D) ends each variable-length field that another AI follows.
        std::string bytes;
        const char* identifier;
        const char* human_readable;
    };
    // clang-format off
    const Case cases[] = {
        {Symbology::Qr, "https://orvantis.example/qr?id=42", "https://orvantis.example/qr?id=42", "]Q1",
         "https://orvantis.example/qr?id=42"},
        // 01 and 17 have predefined lengths, 10 is last: no group separator at all.
        {Symbology::Gs1Qr, "(01)09501101530003(17)250101(10)ABC123", "01095011015300031725010110ABC123", "]Q3",
         "(01)09501101530003(17)250101(10)ABC123"},
        {Symbology::Gs1Qr, "[10]ABC[21]XYZ[01]09501101530003", "10ABC\x1D" "21XYZ\x1D" "0109501101530003", "]Q3",
         "(10)ABC(21)XYZ(01)09501101530003"},
        {Symbology::EpcQr, epc_input, *epc_block, "]Q1", "EPC-QR SEPA"},
        {Symbology::SwissQr, swiss, swiss, "]Q1", "Swiss QR-Bill"},
        {Symbology::SwissQr, "not a bill at all \xC3\xA9", "not a bill at all \xC3\xA9", "]Q1", "Swiss QR-Bill"},
    };
    // clang-format on
    for (const Case& c : cases) {
        auto r = encode(c.symbology, c.payload);
        ASSERT_TRUE(r.ok()) << outcome(r);
        EXPECT_EQ(r->symbology, c.symbology);
        EXPECT_EQ(r->human_readable, c.human_readable);
        // Only GS1 QR reports ]Q3, the FNC1-in-first-position identifier.
        EXPECT_STREQ(r->iso15424, c.symbology == Symbology::Gs1Qr ? "]Q3" : "]Q1");
        const testing::Decoded d = testing::decode_with_zxing(*r);
        ASSERT_TRUE(d.found) << r->version_label << ": " << d.error;
        EXPECT_EQ(d.bytes, c.bytes) << r->version_label;
        EXPECT_EQ(d.symbology_identifier, c.identifier) << r->version_label;
    }
}

TEST(QrFamily, Gs1DigitsStayInByteModeAfterFnc1) {
    // Sixteen digits: numeric mode would fit version 1-M (4 + 10 + 54 bits); FNC1, byte mode
    // and 128 data bits need 144, beyond its 128.
    auto r = encode(Symbology::Gs1Qr, "(01)09501101530003");
    ASSERT_TRUE(r.ok());
    // rfind(prefix, 0) == 0 is a prefix test, so the mask that follows in the label is ignored.
    EXPECT_EQ(r->version_label.rfind("QR V2-M ", 0), 0u) << r->version_label;
    // The same digits as plain QR go numeric and fit 1-M, which isolates the cost of GS1's byte
    // mode.
    EXPECT_EQ(encode(Symbology::Qr, "0109501101530003")->version_label.rfind("QR V1-M ", 0), 0u);
}

TEST(QrFamily, PaymentCodesUseLevelMAndEci26WhateverTheOptions) {
    EncodeOptions o;
    o.ecc_level = 4;
    o.quiet_zone = 7;
    // Version 1-M holds 14 bytes plain, 13 after the 12-bit ECI header.
    auto swiss = encode(Symbology::SwissQr, "ABCDEFGHIJKLm", o);
    ASSERT_TRUE(swiss.ok());
    EXPECT_EQ(swiss->version_label.rfind("QR V1-M ", 0), 0u) << swiss->version_label;
    // The quiet zone option is still honoured while the level option is overridden.
    EXPECT_EQ(swiss->quiet_zone, 7u);
    EXPECT_EQ(encode(Symbology::SwissQr, "ABCDEFGHIJKLmn", o)->version_label.rfind("QR V2-M ", 0), 0u);
    auto epc = encode(Symbology::EpcQr, "BIC|Name|IBAN|EUR1", o);
    ASSERT_TRUE(epc.ok());
    // Index 6 is the level letter while the version has one digit, as in 'QR V1-M'.
    EXPECT_EQ(epc->version_label[6], 'M');
    auto too_large = encode(Symbology::SwissQr, std::string(2400, 'x'), o);
    ASSERT_FALSE(too_large.ok());
    // The reported maximum is the same 2334 that plain QR reports at level M.
    EXPECT_EQ(too_large.error().max_capacity, 2334u);
}

TEST(QrFamily, PayloadErrorsPassThroughUnchanged) {
    using K = EncodeError::Kind;
    struct Case {
        Symbology symbology;
        const char* payload;
        K kind;
    };
    // Each kind comes from the payload builder unchanged: a GS1 payload of one space counts as
    // empty, and EPC QR reports even an empty payload as InvalidOption.
    const Case cases[] = {
        {Symbology::Qr, "", K::EmptyInput},
        {Symbology::SwissQr, "", K::EmptyInput},
        {Symbology::Gs1Qr, " ", K::EmptyInput},
        {Symbology::Gs1Qr, "01)09501101530003", K::InvalidGs1Syntax},
        {Symbology::Gs1Qr, "(01)09501101530004", K::InvalidCheckDigit},
        {Symbology::EpcQr, "BIC|Name|IBAN", K::InvalidOption},
        {Symbology::EpcQr, "", K::InvalidOption},
    };
    for (const Case& c : cases) {
        auto r = encode(c.symbology, c.payload);
        ASSERT_FALSE(r.ok()) << c.payload;
        EXPECT_EQ(r.error().kind, c.kind) << c.payload;
    }
    EXPECT_EQ(outcome(encode(Symbology::Gs1Qr, "01)09501101530003")),
              "error: GS1 syntax error: GS1 input must use [AI]value or (AI)value syntax");
    // Called directly so that a symbology outside the family's four reaches it; the error carries
    // id 202.
    auto other = encode_qr_family(Symbology::Rmqr, "A", {});
    ASSERT_FALSE(other.ok());
    EXPECT_EQ(other.error().kind, EncodeError::Kind::UnsupportedSymbology);
    EXPECT_EQ(other.error().id, 202u);
}

}  // namespace
}  // namespace orvantis
