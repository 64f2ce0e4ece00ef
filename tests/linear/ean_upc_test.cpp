/*
 * Checks the EAN/UPC encoders by running each payload through encode_symbology and comparing the
 * resulting Symbol's text, width, version label and module row with fixed expectations. Round-trip
 * cases are also read back by the zxing-cpp and zbar oracles, but only where each decoder supports
 * that symbology. Other tests rebuild the expected modules from the shared EAN_L_CODES,
 * EAN_G_CODES and UPCE_PARITY tables, and call expand_upce_to_upca and append_or_verify_ean_check
 * directly. Refusals are matched by kind and exact message, and options by comparing height and
 * quiet zone with the catalogue defaults.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/dispatch.h"
#include "core/families.h"
#include "core/linear/ean_upc.h"
#include "tests/support/decode_oracle.h"
#include "tests/support/encode_cases.h"

namespace orvantis {
namespace {

using testing::module_row;

// Writes the low seven bits of v as '0'/'1', most significant first, which is how one code from
// the tables is laid out in a module row; for example, 13 gives "0001101".
std::string bits7(std::uint8_t v) {
    std::string out;
    for (int b = 6; b >= 0; --b) out += (v >> b) & 1u ? '1' : '0';
    return out;
}

// One encode-and-decode case: width is the expected module count, and the two flags say which
// decoder oracle is run.
struct RoundTrip {
    Symbology symbology;
    const char* payload;
    const char* text;  // the human-readable text and the bytes both decoders read back
    std::size_t width;
    bool zxing;  // zxing-cpp reads no standalone add-on
    bool zbar;   // zbar reads UPC-E of number system 0 only
    // What the decoders return when it differs from the text: an EAN-13 with the
    // leading digit 0 is a UPC-A symbol, which both read as its 12 digits.
    const char* decoded = nullptr;
};

// Covers both forms of each payload, with the check digit omitted or present, and separators such
// as spaces and hyphens. The outcome is identical either way: the text always ends in the
// completed check digit.
TEST(EanUpc, DecodersReadBackTheCompletedOrVerifiedDigits) {
    const RoundTrip cases[] = {
        {Symbology::Ean13, "400638133393", "4006381333931", 95, true, true},
        {Symbology::Ean13, "4006381333931", "4006381333931", 95, true, true},
        {Symbology::Ean13, "5 901234 12345", "5901234123457", 95, true, true},
        {Symbology::Ean13, "000000000000", "0000000000000", 95, true, true, "000000000000"},
        {Symbology::Ean8, "9638507", "96385074", 67, true, true},
        {Symbology::Ean8, "4719-5127", "47195127", 67, true, true},
        {Symbology::Upca, "03600029145", "036000291452", 95, true, true},
        {Symbology::Upca, "99999999999", "999999999993", 95, true, true},
        {Symbology::Upca, "036000291452", "036000291452", 95, true, true},
        // UPC-E, one payload per expansion rule of the last digit (0-2, 3, 4, 5-9).
        {Symbology::Upce, "123456", "01234565", 51, true, true},
        {Symbology::Upce, "0123456", "01234565", 51, true, true},
        {Symbology::Upce, "01234565", "01234565", 51, true, true},
        {Symbology::Upce, "123452", "01234523", 51, true, true},
        {Symbology::Upce, "042100", "00421001", 51, true, true},
        {Symbology::Upce, "123453", "01234531", 51, true, true},
        {Symbology::Upce, "123454", "01234543", 51, true, true},
        {Symbology::Upce, "123457", "01234572", 51, true, true},
        {Symbology::Upce, "1123456", "11234562", 51, true, false},
        {Symbology::Upce, "1654321", "16543214", 51, true, false},
        {Symbology::Isbn13, "978-3-16-148410-0", "9783161484100", 95, true, true},
        {Symbology::Isbn13, "978316148410", "9783161484100", 95, true, true},
        {Symbology::Isbn13, "979-10-90636-07", "9791090636071", 95, true, true},
        {Symbology::Ean2, "53", "53", 20, false, true},
        {Symbology::Ean2, "00", "00", 20, false, true},
        {Symbology::Ean2, "99", "99", 20, false, true},
        {Symbology::Ean2, "AB-12", "12", 20, false, true},
        {Symbology::Ean5, "52495", "52495", 47, false, true},
        {Symbology::Ean5, "00000", "00000", 47, false, true},
        {Symbology::Ean5, "9 9 9 9 9", "99999", 47, false, true},
        {Symbology::Ean5, "24680", "24680", 47, false, true},
    };
    for (const RoundTrip& c : cases) {
        // Labels any failure inside this iteration with the symbology code and the raw payload.
        SCOPED_TRACE(std::string(lookup_symbology_info(c.symbology).code) + " " + c.payload);
        Result<Symbol> s = encode_symbology(c.symbology, c.payload, {});
        ASSERT_TRUE(s.ok()) << format_error_message(s.error());
        EXPECT_EQ(s->human_readable, c.text);
        EXPECT_EQ(s->modules.width, c.width);
        EXPECT_EQ(s->version_label, "1D (" + std::to_string(c.width) + " modules)");
        // A null decoded means the decoders are expected to return the human-readable text itself.
        const std::string decoded = c.decoded ? c.decoded : c.text;
        if (c.zxing) {
            testing::Decoded z = testing::decode_with_zxing(*s);
            ASSERT_TRUE(z.found) << z.error;
            EXPECT_EQ(z.bytes, decoded);
            // Only zxing-cpp is asked for the symbology identifier, which must equal the iso15424
            // field set by the encoder.
            EXPECT_EQ(z.symbology_identifier, s->iso15424);
        }
        if (c.zbar) {
            testing::Decoded b = testing::decode_with_zbar(*s);
            ASSERT_TRUE(b.found) << b.error;
            EXPECT_EQ(b.bytes, decoded);
        }
    }
}

// Expected row: start guard 101, six left-hand codes, centre 01010, six right-hand codes and end
// guard 101, which is 3 + 42 + 5 + 42 + 3 = 95 modules. Both forms of the payload must give this
// same row.
TEST(EanUpc, Ean13ModulesMatchTheWorkedExample) {
    // clang-format off
    const std::string expected =
        "101" "0001101" "0100111" "0101111" "0111101" "0001001" "0110011" "01010"
        "1000010" "1000010" "1000010" "1110100" "1000010" "1100110" "101";
    // clang-format on
    for (const char* payload : {"400638133393", "4006381333931"}) {
        Result<Symbol> s = encode_symbology(Symbology::Ean13, payload, {});
        ASSERT_TRUE(s.ok());
        EXPECT_EQ(module_row(*s), expected) << payload;
    }
}

// Expected add-on row: the 1011 start, then each digit's seven-bit code taken from the G table for
// set B or the L table for set A, with 01 between digits. For example, "53" gives 4 + 7 + 2 + 7 =
// 20 modules, matching the EAN-2 width above.
TEST(EanUpc, AddOnsTakeTheirNumberSetsFromTheDigits) {
    struct Case {
        Symbology symbology;
        const char* payload;
        const char* sets;  // A or B per digit
    };
    // clang-format off
    const Case cases[] = {
        {Symbology::Ean2, "53", "AB"},       {Symbology::Ean2, "00", "AA"},
        {Symbology::Ean2, "99", "BB"},       {Symbology::Ean2, "02", "BA"},
        {Symbology::Ean5, "52495", "BABAA"}, {Symbology::Ean5, "00000", "BBAAA"},
    };
    // clang-format on
    for (const Case& c : cases) {
        std::string expected = "1011";
        // The loop stops at the payload's terminating NUL, so it covers two digits for EAN-2 and
        // five for EAN-5.
        for (std::size_t i = 0; c.payload[i]; ++i) {
            if (i) expected += "01";
            const int d = c.payload[i] - '0';
            expected += bits7(c.sets[i] == 'B' ? EAN_G_CODES[d] : EAN_L_CODES[d]);
        }
        Result<Symbol> s = encode_symbology(c.symbology, c.payload, {});
        ASSERT_TRUE(s.ok());
        EXPECT_EQ(module_row(*s), expected) << c.payload;
    }
}

// Shows each rule as the string the helper builds. A last digit of 0-2 gives ns, the first two
// digits, the last digit, 0000 and then digits three to five, so "123450" becomes 0 12 0 0000 345.
// A last digit of 3 gives 0 123 00000 45, 4 gives 0 1234 00000 5, and 5-9 gives 0 12345 0000 then
// that digit.
TEST(EanUpc, UpceExpandsByItsLastDigit) {
    struct Case {
        char ns;
        const char* digits;
        const char* upca;
    };
    const Case cases[] = {
        {'0', "123450", "01200000345"}, {'0', "123451", "01210000345"}, {'0', "123452", "01220000345"},
        {'0', "123453", "01230000045"}, {'0', "123454", "01234000005"}, {'0', "123455", "01234500005"},
        {'1', "123456", "11234500006"}, {'0', "123459", "01234500009"},
    };
    for (const Case& c : cases) EXPECT_EQ(expand_upce_to_upca(c.ns, c.digits), c.upca) << c.digits;
}

// Number system 1 uses the complement of the parity pattern chosen by the check digit, so the left
// guard is followed by the six codes with no centre guard.
TEST(EanUpc, UpceNumberSystemOneDrawsTheComplementedParity) {
    // 1123456: UPC-A 11234500006, check digit 2; number sets are the complement of UPCE_PARITY[2].
    Result<Symbol> s = encode_symbology(Symbology::Upce, "1123456", {});
    ASSERT_TRUE(s.ok());
    // The XOR flips all six parity bits, so each digit's A/B choice is reversed.
    const std::uint8_t parity = UPCE_PARITY[2] ^ 0b111111;
    std::string expected = "101";
    for (int i = 0; i < 6; ++i) {
        // Data digits 1 to 6 of "1123456" follow the number-system digit.
        const int d = i + 1;
        // Bit 5 - i gives digit i's set, taking the most significant bit first. A set bit selects
        // the G code.
        expected += bits7((parity >> (5 - i)) & 1u ? EAN_G_CODES[d] : EAN_L_CODES[d]);
    }
    // The UPC-E end guard, which brings the width to 3 + 42 + 6 = 51.
    expected += "010101";
    EXPECT_EQ(module_row(*s), expected);
}

// The last argument is the data length without the check. Seven digits get a check appended, eight
// digits have their last digit verified, and separators are dropped first.
TEST(EanUpc, CheckDigitIsAppendedOrVerified) {
    EXPECT_EQ(*append_or_verify_ean_check("EAN-8", "963-8507", 7), "96385074");
    EXPECT_EQ(*append_or_verify_ean_check("EAN-8", "96385074", 7), "96385074");
    EXPECT_EQ(*append_or_verify_ean_check("UPC-A", "0 36000 29145", 11), "036000291452");
    Result<std::string> wrong = append_or_verify_ean_check("UPC-A", "036000291453", 11);
    ASSERT_FALSE(wrong.ok());
    // The message names the symbology label given, the digit found and the digit computed.
    EXPECT_EQ(format_error_message(wrong.error()), "UPC-A: invalid check digit '3' (expected '2')");
}

// Letters and non-ASCII digits are removed before the length is counted, which is why "ABC"
// reports length 0.
TEST(EanUpc, RefusalsCarryTheirExactMessages) {
    using K = EncodeError::Kind;
    // clang-format off
    const testing::ErrorCase cases[] = {
        {Symbology::Ean13, "", K::EmptyInput, "input data must not be empty"},
        {Symbology::Ean2, "", K::EmptyInput, "input data must not be empty"},
        {Symbology::Ean13, "4006381333932", K::InvalidCheckDigit, "EAN-13: invalid check digit '2' (expected '1')"},
        {Symbology::Ean13, "40063813339", K::InvalidLength, "EAN-13: invalid length 11 (expected 12 or 13 digits)"},
        {Symbology::Ean13, "ABC", K::InvalidLength, "EAN-13: invalid length 0 (expected 12 or 13 digits)"},
        // Fullwidth and other non-ASCII digits are dropped like letters.
        {Symbology::Ean13, "\xEF\xBC\x94" "00638133393", K::InvalidLength,
         "EAN-13: invalid length 11 (expected 12 or 13 digits)"},
        {Symbology::Isbn13, "4006381333931", K::InvalidOption, "invalid option: ISBN-13 must start with 978 or 979"},
        {Symbology::Isbn13, "9783161484101", K::InvalidCheckDigit, "ISBN-13: invalid check digit '1' (expected '0')"},
        // The check digit is tested before the prefix.
        {Symbology::Isbn13, "4006381333932", K::InvalidCheckDigit, "ISBN-13: invalid check digit '2' (expected '1')"},
        {Symbology::Isbn13, "97831614841", K::InvalidLength, "ISBN-13: invalid length 11 (expected 12 or 13 digits)"},
        {Symbology::Ean8, "96385075", K::InvalidCheckDigit, "EAN-8: invalid check digit '5' (expected '4')"},
        {Symbology::Ean8, "963850", K::InvalidLength, "EAN-8: invalid length 6 (expected 7 or 8 digits)"},
        {Symbology::Upca, "0360002914521", K::InvalidLength, "UPC-A: invalid length 13 (expected 11 or 12 digits)"},
        {Symbology::Upce, "01234566", K::InvalidCheckDigit, "UPC-E: invalid check digit '6' (expected '5')"},
        {Symbology::Upce, "2123456", K::InvalidOption, "invalid option: UPC-E number system must be 0 or 1"},
        {Symbology::Upce, "21234565", K::InvalidOption, "invalid option: UPC-E number system must be 0 or 1"},
        {Symbology::Upce, "12345", K::InvalidLength, "UPC-E: invalid length 5 (expected 6, 7, or 8 digits)"},
        {Symbology::Upce, "123456789", K::InvalidLength, "UPC-E: invalid length 9 (expected 6, 7, or 8 digits)"},
        {Symbology::Ean2, "123", K::InvalidLength, "EAN-2: invalid length 3 (expected 2 digits)"},
        {Symbology::Ean2, "\xD9\xA1\xD9\xA2", K::InvalidLength, "EAN-2: invalid length 0 (expected 2 digits)"},
        {Symbology::Ean5, "1234", K::InvalidLength, "EAN-5: invalid length 4 (expected 5 digits)"},
    };
    // clang-format on
    testing::expect_encode_errors(cases);
}

// The family entry point refuses an id outside its family and reports the numeric id in the
// message.
TEST(EanUpc, OutsideTheFamilyIsUnsupported) {
    Result<Symbol> s = encode_ean_upc_family(Symbology::Code128, "123", {});
    ASSERT_FALSE(s.ok());
    EXPECT_EQ(format_error_message(s.error()), "unsupported symbology id: 100");
    // An empty payload is refused first, whatever the id.
    EXPECT_EQ(encode_ean_upc_family(Symbology::Code128, "", {}).error().kind, EncodeError::Kind::EmptyInput);
}

// A bar_height given in the options becomes the module height and quiet_zone is copied unchanged.
// Without them, both come from the catalogue entry for the symbology.
TEST(EanUpc, OptionsReachTheLinearBuilder) {
    EncodeOptions options;
    options.bar_height = 20;
    options.quiet_zone = 3;
    Result<Symbol> s = encode_symbology(Symbology::Ean8, "9638507", options);
    ASSERT_TRUE(s.ok());
    EXPECT_EQ(s->modules.height, 20u);
    EXPECT_EQ(s->quiet_zone, 3u);
    Result<Symbol> d = encode_symbology(Symbology::Ean8, "9638507", {});
    ASSERT_TRUE(d.ok());
    EXPECT_EQ(d->modules.height, lookup_symbology_info(Symbology::Ean8).default_height);
    EXPECT_EQ(d->quiet_zone, lookup_symbology_info(Symbology::Ean8).quiet_zone);
}

}  // namespace
}  // namespace orvantis
