// The encode half of the C interface, called exactly as a host program would.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <thread>

#include "orvantis.h"

namespace {

// The C interface takes payloads as unsigned bytes, so string literals are reinterpreted rather
// than copied.
const std::uint8_t* bytes(const char* text) { return reinterpret_cast<const std::uint8_t*>(text); }

// Copied into a std::string at once, so EXPECT_EQ compares text and not pointers.
std::string last_error() { return orvantis_last_error(); }

// Encodes and returns the last error; fails the test if a handle came back.
std::string encode_failure(std::uint32_t id, const char* data, std::size_t len,
                           const OrvantisOptions* options = nullptr) {
    // The handle is freed even when the expectation fails, so that a handle returned by mistake is
    // not leaked; orvantis_free_handle accepts NULL, as FfiRelease checks.
    OrvantisHandle* h = orvantis_encode(id, bytes(data), len, options);
    EXPECT_EQ(h, nullptr);
    orvantis_free_handle(h);
    return last_error();
}

std::string encode_by_name_failure(const char* name, const char* data, std::size_t len) {
    OrvantisHandle* h = orvantis_encode_by_name(name, bytes(data), len, nullptr);
    EXPECT_EQ(h, nullptr);
    orvantis_free_handle(h);
    return last_error();
}

// The same message covers a zero length and a null data pointer, as the first two cases below
// show.
const char* const EMPTY = "Empty input payload (data_len == 0)";

// The checks run in a fixed order: payload present, then symbology id, then UTF-8; each case pairs
// two faults to show which one is reported.
TEST(FfiEncode, RejectsBadArgumentsInOrder) {
    EXPECT_EQ(encode_failure(100, "abc", 0), EMPTY);
    EXPECT_EQ(encode_failure(100, nullptr, 3), EMPTY);
    EXPECT_EQ(encode_failure(99, "", 0), EMPTY);  // the payload is checked before the id
    EXPECT_EQ(encode_failure(99, "x", 1), "Unsupported symbology ID: 99");
    EXPECT_EQ(encode_failure(107, "x", 1), "Unsupported symbology ID: 107");
    // The largest uint32_t is printed in full as an unsigned number, not as -1.
    EXPECT_EQ(encode_failure(4294967295u, "x", 1), "Unsupported symbology ID: 4294967295");
    EXPECT_EQ(encode_failure(99, "\xC3\x28", 2), "Unsupported symbology ID: 99");  // the id before the bytes
    EXPECT_EQ(encode_failure(100, "\xC3\x28", 2), "Input payload is not valid UTF-8");
    // ED A0 80 follows the lead-byte pattern but falls outside the ED row of the UTF-8 table,
    // where the second byte stops at 9F.
    EXPECT_EQ(encode_failure(100, "\xED\xA0\x80", 3), "Input payload is not valid UTF-8");  // a surrogate
}

// The name is checked before anything about the payload, so an unknown name wins even over an
// empty payload.
TEST(FfiEncode, ByNameChecksTheNameFirst) {
    EXPECT_EQ(encode_by_name_failure(nullptr, "x", 1), "Null symbology name");
    EXPECT_EQ(encode_by_name_failure("\xC3\x28", "x", 1), "Invalid UTF-8 symbology name");
    EXPECT_EQ(encode_by_name_failure("nope", "x", 1), "Unknown symbology name: 'nope'");
    // Quoted exactly as given, untrimmed.
    EXPECT_EQ(encode_by_name_failure(" QR Code (V1-V40)\t", "x", 1), "Unknown symbology name: ' QR Code (V1-V40)\t'");
    EXPECT_EQ(encode_by_name_failure("nope", "", 0), "Unknown symbology name: 'nope'");
    // A known name goes on to the payload checks.
    EXPECT_EQ(encode_by_name_failure(" Code-128 ", "", 0), EMPTY);
    // The name match ignores case and the dash, as CODE128 and " Code-128 " both reach the payload
    // checks.
    EXPECT_EQ(encode_by_name_failure("CODE128", "\xFF", 1), "Input payload is not valid UTF-8");
}

// The main thread fails first, then a second thread reads its own text before and after its own
// failure; neither thread sees the other's message.
TEST(FfiLastError, IsKeptPerThread) {
    EXPECT_EQ(encode_failure(99, "x", 1), "Unsupported symbology ID: 99");
    std::string fresh, own;
    std::thread other([&] {
        fresh = orvantis_last_error();
        OrvantisHandle* h = orvantis_encode_by_name("nope", bytes("x"), 1, nullptr);
        orvantis_free_handle(h);
        own = orvantis_last_error();
    });
    other.join();
    EXPECT_EQ(fresh, "");
    EXPECT_EQ(own, "Unknown symbology name: 'nope'");
    EXPECT_EQ(last_error(), "Unsupported symbology ID: 99");
}

// None of these calls resets or overwrites the last error, so the earlier failure text is still
// there afterwards.
TEST(FfiLastError, IsLeftAloneByCallsWithoutAFrame) {
    EXPECT_EQ(encode_failure(99, "x", 1), "Unsupported symbology ID: 99");
    EXPECT_EQ(orvantis_symbol_width(nullptr), 0u);
    EXPECT_EQ(orvantis_symbol_height(nullptr), 0u);
    EXPECT_EQ(orvantis_version_label(nullptr), nullptr);
    EXPECT_EQ(orvantis_symbology_count(), 73u);
    orvantis_free_buffer(orvantis_list_symbologies_json());
    EXPECT_NE(orvantis_version(), nullptr);
    EXPECT_EQ(last_error(), "Unsupported symbology ID: 99");
}

// Each call must return without touching memory; the buffers carry null data, and two of them have
// a negative last field.
TEST(FfiRelease, IgnoresNullAndZeroedArguments) {
    orvantis_free_handle(nullptr);
    orvantis_free_string(nullptr);
    OrvantisBuffer zero;
    std::memset(&zero, 0, sizeof zero);
    orvantis_free_buffer(zero);
    orvantis_free_buffer(OrvantisBuffer{nullptr, 0, 0, 0, 0, -1});
    orvantis_free_buffer(OrvantisBuffer{nullptr, 0, 0, 0, 0, -99});
    SUCCEED();  // under AddressSanitizer a bad release would have stopped the run
}

// The listing is a JSON array with no trailing NUL, and every metadata field of the buffer is
// zero.
TEST(FfiCatalogue, ListingBufferHoldsTheJsonWithoutTerminator) {
    const OrvantisBuffer json = orvantis_list_symbologies_json();
    ASSERT_NE(json.data, nullptr);
    EXPECT_EQ(json.status, 0);
    EXPECT_EQ(json.width, 0u);
    EXPECT_EQ(json.height, 0u);
    EXPECT_EQ(json.stride, 0u);
    // The string is built from len rather than read up to a NUL, so a stray NUL inside the data
    // would be caught by the find below.
    const std::string text(reinterpret_cast<const char*>(json.data), json.len);
    const std::string first =
        R"([{"id":100,"code":"code128","name":"Code 128","standard":"ISO/IEC 15417","iso15424":"]C0","kind":"Linear","quiet_zone":10},)";
    EXPECT_EQ(text.substr(0, first.size()), first);
    EXPECT_EQ(text.back(), ']');
    EXPECT_EQ(text.find('\0'), std::string::npos);
    std::size_t objects = 0;
    // Counting '{' equals the number of entries only because each entry is one flat object with no
    // nested braces.
    for (char c : text) objects += c == '{';
    EXPECT_EQ(objects, orvantis_symbology_count());
    EXPECT_NE(text.find(R"("id":430,"code":"japanpost","name":"Japan Post 4-State")"), std::string::npos);
    orvantis_free_buffer(json);
}

TEST(FfiVersion, IsOnePointZeroWithABuildTag) {
    // The version is checked as "1.0.0+" followed by at least one more character.
    const std::string version = orvantis_version();
    ASSERT_GT(version.size(), 6u);
    EXPECT_EQ(version.substr(0, 6), "1.0.0+");
    // Two calls give the same pointer, so the text must never be freed by the caller.
    EXPECT_EQ(orvantis_version(), orvantis_version());  // static text, same pointer
}

// ---- Paths that need a built encoder: skipped while the family answers with its id.

bool code128_missing(const std::string& message) { return message == "unsupported symbology id: 100"; }

// A failure is set up first, so that the empty text after the success shows that a success clears
// it.
TEST(FfiEncodeCode128, SuccessFillsTheHandleAndClearsTheLastError) {
    EXPECT_EQ(encode_failure(99, "x", 1), "Unsupported symbology ID: 99");
    OrvantisHandle* h = orvantis_encode(100, bytes("123456"), 6, nullptr);
    // The test is skipped rather than failed only when the last error equals the text
    // code128_missing checks.
    if (!h && code128_missing(last_error())) GTEST_SKIP() << "Code 128 encoder not built";
    ASSERT_NE(h, nullptr) << last_error();
    EXPECT_EQ(last_error(), "");
    // Start C, 12, 34, 56, check: 5 codewords of 11 modules and the 13-module stop.
    EXPECT_EQ(orvantis_symbol_width(h), 68u);
    EXPECT_EQ(orvantis_symbol_height(h), 50u);
    char* label = orvantis_version_label(h);
    ASSERT_NE(label, nullptr);
    EXPECT_STREQ(label, "1D (68 modules)");
    orvantis_free_string(label);
    orvantis_free_handle(h);
}

// Height depends on the options record: NULL or a zero or negative bar_height gives the catalogue
// height 50, a positive bar_height is taken as is, and bearers add four rows (3 + 4 = 7).
TEST(FfiEncodeCode128, ReadsTheOptionsRecord) {
    struct Case {
        const char* name;
        OrvantisOptions options;
        bool null_options;
        std::uint32_t height;
    };
    OrvantisOptions zeroed;
    std::memset(&zeroed, 0, sizeof zeroed);
    OrvantisOptions one_row = zeroed;
    one_row.bar_height = 1;
    OrvantisOptions negative = zeroed;
    negative.bar_height = -5;
    OrvantisOptions bearers = zeroed;
    bearers.bar_height = 3;
    bearers.bearer_bars = 7;
    const Case cases[] = {
        {"null record: catalogue height", zeroed, true, 50},
        {"zeroed record: bar height 0 keeps the default", zeroed, false, 50},
        {"bar height 1", one_row, false, 1},
        {"negative bar height keeps the default", negative, false, 50},
        {"bearers add four rows", bearers, false, 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The null case passes nullptr, even though its record is zeroed, so that NULL and a
        // zeroed record are both shown to give 50.
        OrvantisHandle* h = orvantis_encode(100, bytes("AB"), 2, c.null_options ? nullptr : &c.options);
        if (!h && code128_missing(last_error())) GTEST_SKIP() << "Code 128 encoder not built";
        ASSERT_NE(h, nullptr) << last_error();
        EXPECT_EQ(orvantis_symbol_height(h), c.height);
        orvantis_free_handle(h);
    }
}

// After encoding, both the payload and the options are overwritten; the height staying at 2 shows
// the handle kept its own copies.
TEST(FfiEncodeCode128, HandleOwnsCopiesOfItsInputs) {
    char payload[] = "HELLO";
    OrvantisOptions options;
    std::memset(&options, 0, sizeof options);
    options.bar_height = 2;
    OrvantisHandle* h = orvantis_encode(100, bytes(payload), 5, &options);
    if (!h && code128_missing(last_error())) GTEST_SKIP() << "Code 128 encoder not built";
    ASSERT_NE(h, nullptr) << last_error();
    std::memset(payload, 0, sizeof payload);
    options.bar_height = 99;
    EXPECT_EQ(orvantis_symbol_height(h), 2u);
    char* label = orvantis_version_label(h);
    char* again = orvantis_version_label(h);
    ASSERT_NE(label, nullptr);
    // Each label call returns a new allocation with the same text, and each one needs its own
    // release.
    EXPECT_NE(label, again);  // a new copy each time
    EXPECT_STREQ(label, again);
    orvantis_free_string(label);
    orvantis_free_string(again);
    orvantis_free_handle(h);
}

TEST(FfiEncodeCode128, EncoderErrorReachesTheLastErrorWordForWord) {
    const std::string message = encode_failure(100, "A\xC3\xA9", 3);
    if (code128_missing(message)) GTEST_SKIP() << "Code 128 encoder not built";
    // The first byte of the two-byte character is reported as U+00C3.
    EXPECT_EQ(message, "Code 128: invalid character '\xC3\x83' at index 1");
    // Messages from the GS1 variant (id 101) also reach the last error unchanged.
    EXPECT_EQ(encode_failure(101, "(01)09501101530004", 18), "GS1: invalid check digit '4' (expected '3')");
    EXPECT_EQ(encode_failure(101,
                             "(10)A\x1D"
                             "B",
                             7),
              "GS1 syntax error: control character 0x1D in value for AI (10) at index 1");
}

TEST(FfiEncodeByName, FindsTheSymbologyAndEncodes) {
    OrvantisHandle* h = orvantis_encode_by_name(" Code-128 ", bytes("123456"), 6, nullptr);
    if (!h && code128_missing(last_error())) GTEST_SKIP() << "Code 128 encoder not built";
    ASSERT_NE(h, nullptr) << last_error();
    EXPECT_EQ(last_error(), "");
    EXPECT_EQ(orvantis_symbol_width(h), 68u);
    orvantis_free_handle(h);
}

// A NUL inside a message is stored as a blank so the whole text survives as a C string.
TEST(FfiLastError, StoresAnEmbeddedNulAsABlank) {
    // The explicit length 3 passes the NUL as the third byte, so it is at index 2 and appears as a
    // blank in the message.
    const std::string message = encode_failure(130, "12\0", 3);
    if (message == "unsupported symbology id: 130") GTEST_SKIP() << "2 of 5 encoder not built";
    EXPECT_EQ(message, "Interleaved 2 of 5 (ITF): invalid character ' ' at index 2");
}

// Heights from the options record size the module grid; one over the module budget is
// refused before anything is allocated, with a message naming the option.
TEST(FfiEncode, GridOverTheModuleBudgetIsRefused) {
    // 100 letters, so that the stacked symbologies get more than one row.
    const std::string letters(100, 'A');
    struct Case {
        const char* name;
        std::uint32_t id;
        std::string payload;
        std::int32_t bar_height;
        std::uint32_t row_height;
        bool bearers;
        const char* option;  // the option and value the message names
    };
    const Case cases[] = {
        {"EAN-2 one word per row, 2^28 rows", 115, "12", 268435456, 0, false, "bar_height 268435456"},
        {"EAN-2 one row past the budget", 115, "12", 4194305, 0, false, "bar_height 4194305"},
        {"EAN-2 2^31-1 rows and bearers", 115, "12", 0x7FFFFFFF, 0, true, "bar_height 2147483647"},
        {"ITF-14 carries bearers", 131, "1234567890123", 0x7FFFFFFF, 0, false, "bar_height 2147483647"},
        {"Pharmacode Two-Track, three modules wide", 147, "4", 0x7FFFFFFF, 0, false, "bar_height 2147483647"},
        {"PDF417", 300, letters, 0, 40000000, false, "row_height 40000000"},
        {"PDF417 compact", 301, letters, 0, 0xFFFFFFFFu, false, "row_height 4294967295"},
        {"MicroPDF417", 302, "A", 0, 0xFFFFFFFFu, false, "row_height 4294967295"},
        {"Codablock F", 303, letters, 0, 10000000, false, "row_height 10000000"},
    };
    // Only the head and the tail of each message are fixed; the grid size in the middle depends on
    // each symbology's width.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The fields follow the order of the golden test's options() helper: ecc 2, quiet -1, then
        // bar_height, row_height, module_px 0, dpi 0, bearer, rectangular 0, text 0.
        OrvantisOptions options{2, -1, c.bar_height, c.row_height, 0, 0, c.bearers, 0, 0};
        const std::string message = encode_failure(c.id, c.payload.data(), c.payload.size(), &options);
        const std::string head = std::string("invalid option: ") + c.option + " makes a grid of ";
        EXPECT_EQ(message.substr(0, head.size()), head) << message;
        EXPECT_TRUE(message.ends_with(" modules, more than the limit of 268435456")) << message;
    }
    // Rows are counted by the 64-module words they take: EAN-2 is 20 modules wide.
    OrvantisOptions options{2, -1, 268435456, 0, 0, 0, 0, 0, 0};
    // 268435456 rows × 64 modules per row word = 17179869184 modules, 64 times the limit.
    EXPECT_EQ(encode_failure(115, "12", 2, &options),
              "invalid option: bar_height 268435456 makes a grid of 17179869184 modules, more than the limit of "
              "268435456");
    // The largest grid within the budget still encodes: 2^22 rows of one word.
    options.bar_height = 4194304;
    // 4194304 × 64 = 268435456 equals the limit exactly, so the limit is inclusive.
    OrvantisHandle* h = orvantis_encode(115, bytes("12"), 2, &options);
    ASSERT_NE(h, nullptr) << last_error();
    EXPECT_EQ(orvantis_symbol_height(h), 4194304u);
    orvantis_free_handle(h);
}

}  // namespace
