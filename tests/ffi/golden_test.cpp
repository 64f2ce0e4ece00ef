// Golden outputs: every byte the C interface hands out, pinned to the file
// golden_outputs.tsv beside this test, so that a rewrite of the internals that moves a
// single output byte, a size, a status or an error text fails here.
//
// Each line is one encode: symbology id, option set, payload name, then "ok WxH" or
// "error", a 64-bit FNV-1a hash over every field the call and its renders return, and
// a 16-bit tag per output (s svg, p png, d pdf, e eps, z zpl, x escpos, g grayscale,
// 1 1bit, a audit) so a failure shows which output moved. Lines starting "api" pin the calls that take no
// payload (catalogue, version, names, null arguments).
//
// The file is recorded from a build whose outputs are known good. To record it again,
// after a change that is meant to move outputs, run
//   ORVANTIS_GOLDEN_WRITE=tests/ffi/golden_outputs.tsv build/dev/tests/orvantis_tests --gtest_filter='Golden*'
// and review the diff: every changed line is an output that changed.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "orvantis.h"

namespace {

// Every catalogue id, as host programs pass them.
// clang-format off
constexpr std::uint32_t IDS[] = {
    100, 101, 102, 103, 104, 105, 106, 110, 111, 112, 113, 114,
    115, 116, 120, 121, 122, 123, 124, 125, 126, 127, 128, 130,
    131, 132, 133, 134, 135, 136, 137, 140, 141, 142, 143, 144,
    145, 146, 147, 148, 149, 150, 151, 152, 153, 154, 200, 201,
    202, 203, 204, 205, 210, 211, 212, 220, 221, 222, 230, 240,
    300, 301, 302, 303, 400, 401, 402, 403, 410, 411, 412, 420,
    430,
};
// clang-format on

// FNV-1a, 64 bits: the same value for the same bytes on every platform and compiler.
struct Fnv {
    // The FNV-1a 64-bit offset basis, the starting state for every hash.
    std::uint64_t h = 0xcbf29ce484222325ULL;
    void bytes(const void* data, std::size_t len) {
        const auto* p = static_cast<const unsigned char*>(data);
        // Each byte is XORed in, then the state is multiplied by the 64-bit FNV prime; unsigned
        // overflow wraps modulo 2^64, as FNV needs.
        for (std::size_t i = 0; i < len; ++i) h = (h ^ p[i]) * 0x100000001b3ULL;
    }
    // Hashes only the viewed bytes, with no terminator.
    void text(std::string_view s) { bytes(s.data(), s.size()); }
};

// One-shot hash of a string, used for the whole-record hashes and the 16-bit tags.
std::uint64_t fnv(std::string_view s) {
    Fnv f;
    f.text(s);
    return f.h;
}

// Zero-padded lowercase hex of the given width; out holds 16 digits plus the NUL, so a width above
// 16 would be truncated by snprintf.
std::string hex(std::uint64_t v, int digits) {
    char out[17];
    std::snprintf(out, sizeof out, "%0*llx", digits, static_cast<unsigned long long>(v));
    return out;
}

// Concatenates count copies of unit; a count of 0 gives "".
std::string repeat(std::string_view unit, std::size_t count) {
    std::string s;
    for (std::size_t i = 0; i < count; ++i) s += unit;
    return s;
}

std::string digits(std::size_t count) {
    std::string s;
    // Digit i is (7i + 3) mod 10, giving the period-10 cycle 3074185296; the wNN payloads reuse
    // its prefixes.
    for (std::size_t i = 0; i < count; ++i) s += static_cast<char>('0' + (i * 7 + 3) % 10);
    return s;
}

struct Payload {
    // Becomes the third column of a golden line, so it must be unique among the payloads a
    // symbology receives under one option set.
    std::string name;
    std::string bytes;
};

// Sent to every symbology: digits of the lengths the fixed-length codes take and
// around them, text with markup and control characters, GS1 element strings, UTF-8,
// and the refusals (empty, broken UTF-8).
std::vector<Payload> generic_payloads() {
    std::vector<Payload> p;
    // Payload names d1 to d50, each holding digits(n).
    for (std::size_t n : {1, 2, 7, 8, 11, 12, 13, 17, 20, 50}) {
        std::string name = "d";
        name += std::to_string(n);  // not "d" + to_string: g++ 12 warns falsely on it (-Wrestrict)
        p.push_back({name, digits(n)});
    }
    p.push_back({"upper", "ORVANTIS TEST-2026"});
    p.push_back({"mixed", "Hello, World! 42"});
    p.push_back({"markup", "a&b<c>d\"e'f&amp;<x/>"});
    // The literal is split so that \x7f does not take the following D as another hex digit; length
    // 15 is the 14 written bytes plus the literal's own terminating NUL, so both NULs reach the
    // encoder.
    p.push_back({"control", std::string("A\tB\r\nC\x01\x1d\x1e\x04\x7f"
                                        "D\0E",
                                        15)});
    p.push_back({"gs1", "(01)09501101530003(17)260101(10)AB12"});
    p.push_back({"gs1_brackets", "[01]09501101530003[10]X1"});
    // Split at the escapes so that a following 'e' is not read as a further hex digit.
    p.push_back({"utf8",
                 "Gr\xC3\xBC\xC3\x9F"
                 "e \xE6\x9D\xB1\xE4\xBA\xAC \xE2\x82\xAC"});
    p.push_back({"spaced", " 123 456 "});
    p.push_back({"long", repeat("Orvantis 0123456789 abc ABC-./+ ", 8)});
    p.push_back({"empty", ""});
    // C3 must be followed by a continuation byte, and '(' is not one, so this payload is not valid
    // UTF-8.
    p.push_back({"bad_utf8", "AB\xC3\x28"});
    return p;
}

// A payload chosen for one symbology; width, when non-zero, is the symbol width it must
// keep under the default options, so that a case aimed at a row-width boundary stays
// on it.
struct OwnPayload {
    std::uint32_t id;
    const char* name;
    std::string bytes;
    // Zero means the width is not checked; OwnPayloadsKeepTheirWidths asserts any non-zero value
    // under the null option set.
    std::uint32_t width = 0;
};

std::vector<OwnPayload> own_payloads() {
    // A multi-line payload joined with '\n', including a run of empty lines.
    const std::string swiss =
        "SPC\n0200\n1\nCH4431999123000889012\nS\nRobert Schneider AG\nRue du Lac\n1268\n2501\nBiel\nCH\n\n\n\n\n\n\n\n"
        "1949.75\nCHF\nS\nPia-Maria Rutschmann-Schnyder\nGrosse Marktgasse\n28\n9400\nRorschach\nCH\nQRR\n"
        "210000000003139471430009017\nOrder of 15 June 2020\nEPD";
    // Entries are looked up by id in record_all; several may share an id as long as their names
    // differ.
    return {
        {100, "ok", "ORVANTIS-2026-9876543210"},
        {100, "c128_past_103", repeat("abcdefghij", 12)},
        {100, "c128_digits_past_103", digits(240)},
        {100, "c128_shifts",
         "aB\x01"
         "cD\x02"
         "12345eF"},
        {101, "ok", "[01]09506000134352[17]271231[10]LOT99"},
        {102, "ok", "09506000134352"},
        {103, "ok", "10614141234567890"},
        {104, "ok", "RR123456785DE"},
        {105, "ok", "0081 8270 9980 0000 2002 8101 276"},
        {106, "ok", "A123BJC5D6E71"},
        {110, "ok", "4006381333931"},
        {111, "ok", "96385074"},
        {112, "ok", "036000291452"},
        {113, "ok", "01234565"},
        {114, "ok", "978-3-16-148410-0"},
        {115, "ok", "42"},
        {116, "ok", "24680"},
        {120, "ok", "ORVANTIS-39"},
        {120, "w64", "307", 64},
        {121, "ok", "CODE39"},
        {122, "ok", "a@b Code"},
        {123, "ok", "TEST93"},
        {123, "c93_past_15", "CODE93 PAST 15 V"},
        {123, "c93_past_20", "CODE93 WELL PAST TWENTY VALUES"},
        {123, "c93_extended", "code 93 & <full ascii>\t"},
        {123, "w127", "3074185296", 127},
        {124, "ok", "12345678"},
        {125, "ok", "123456"},
        {126, "ok", "12345678"},
        {127, "ok", "A123BJC5D6E71"},
        {128, "ok", "CODE39"},
        {130, "ok", "0123456789"},
        {131, "ok", "10012345678902"},
        {132, "ok", "1234567890123"},
        {133, "ok", "12345678901"},
        {134, "ok", "0123456789"},
        {135, "ok", "0123456789"},
        {135, "w65", "3074", 65},
        {136, "ok", "0123456789"},
        {137, "ok", "0123456789"},
        {140, "ok", "A12345B"},
        {141, "ok", "0123456789"},
        {141, "w128", "40865-001079-", 128},
        {142, "ok", "0123456789"},
        {142, "w127", "307418529", 127},
        {143, "ok", "0123456789abcdef"},
        {144, "ok", "Telepen ABC"},
        {145, "ok", "0099"},
        {146, "ok", "131070"},
        {146, "w63", "16382", 63},
        {146, "w64", "20478", 64},
        {146, "w65", "34814", 65},
        {147, "ok", "17"},
        {148, "ok", "123456"},
        {149, "ok", "19"},
        {149, "w63", "3074185", 63},
        {150, "ok", "09501101530003"},
        {151, "ok", "09501101530003"},
        {152, "ok", "09501101530003"},
        {153, "ok", "09501101530003"},
        {154, "ok", "09501101530003"},
        {200, "ok", "https://orvantis.example/bench/qr-model"},
        {200, "w65", digits(605), 65},
        {201, "ok", "12345"},
        {202, "ok", "0123456789"},
        {203, "ok", "(01)09501101530003(17)250101(10)ABC123"},
        {204, "ok", "BFSWDE33BER|Wikimedia Foerdergesellschaft|DE33 1002 0500 0001 1947 00|EUR123.45|CHAR"},
        {205, "ok", swiss},
        {210, "ok", "ORVANTIS-DATAMATRIX-ECC200-BENCH"},
        {210, "w64", digits(409), 64},
        {211, "ok", "(01)09501101530003(10)ABC123"},
        {212, "ok", "A123BJC5D6E71"},
        {220, "ok", "ORVANTIS-AZTEC-ISO24778-BENCH"},
        {221, "ok", "25"},
        {222, "ok", "A123BJC5D6E71"},
        {230, "ok", "ABC"},
        {240, "ok", "DotCode 2026 orvantis"},
        {240, "digits", "0123456789012345"},
        {240, "w63", digits(183), 63},
        {240, "w64", digits(187), 64},
        {240, "w65", digits(195), 65},
        {240, "w127", digits(775), 127},
        {240, "w128", digits(785), 128},
        {300, "ok", "Orvantis ISO/IEC 15438 PDF417 High-Speed Engine"},
        {301, "ok", "0123456789"},
        {302, "ok", "MicroPDF417"},
        {303, "ok", "Codablock F 0123456789 orvantis"},
        {400, "ok", "0123456709498765432101234567891"},
        {401, "ok", "12345"},
        {402, "ok", "12345678901"},
        {403, "ok", "A"},
        {410, "ok", "SN34RD1A"},
        {411, "ok", "SN34RD1A"},
        {411, "w127", "3074185296307418", 127},
        {412, "ok", "1100000000000XY11"},
        {420, "ok", "1234567812345678"},
        {430, "ok", "1-2 z"},
    };
}

// One column-two case of the golden file: the encode options plus the arguments the PDF, EPS and
// ZPL renders take.
struct OptionSet {
    const char* name;
    // Passed as a NULL pointer when empty, otherwise as a pointer into this optional.
    std::optional<OrvantisOptions> options;  // none: NULL options
    float module_pt;                         // for the PDF and EPS writers
    std::uint32_t zpl_x, zpl_y;
    bool all_payloads;  // every generic payload, else only the symbology's own and a few
};

// Arguments in the field order of OrvantisOptions, filled by aggregate initialisation.
OrvantisOptions options(std::uint8_t ecc, std::int32_t quiet, std::int32_t bar_height, std::uint32_t row_height,
                        std::uint32_t module_px, std::uint32_t dpi, bool bearer, bool rectangular, bool text) {
    return {ecc, quiet, bar_height, row_height, module_px, dpi, bearer, rectangular, text};
}

// Built once on first use; front() must stay the "null" set, because record_api and
// OwnPayloadsKeepTheirWidths take it as the default.
const std::vector<OptionSet>& option_sets() {
    // clang-format off
    static const std::vector<OptionSet> sets = {
        {"null", std::nullopt, 0.0f, 0, 0, true},
        {"zero", OrvantisOptions{}, 1.0f, 0, 0, true},
        {"tight", options(4, 0, 1, 1, 1, 127, true, true, true), 0.35f, 10, 20, false},
        {"tall", options(1, 50, 2, 7, 3, 600, false, false, true), 2.5f, 1000, 0, false},
        {"bigpx", options(3, 0, 1, 1, 25, 300, true, true, false), 7.25f, 0, 999, false},
        {"odd", options(9, 3, -4, 2, 2, 96, true, false, true), -1.0f, 4294967295u, 1, false},
        {"over", options(0, 2000000000, 0, 3, 4000000000u, 4000000000u, true, true, true),
         1e30f, 0, 0, false},
    };
    // clang-format on
    return sets;
}

// The few generic payloads every option set also gets.
bool in_short_table(const std::string& name) {
    // Four generic payloads that every option set also gets, so sets without all_payloads still
    // cover digits, markup, GS1 and UTF-8.
    return name == "d13" || name == "markup" || name == "gs1" || name == "utf8";
}

// Appends one output's fields to the record and returns its 16-bit tag.
std::string add_buffer(std::string& record, const char* label, char tag, OrvantisBuffer b) {
    // One text line holding every metadata field, including whether data is null, so a change in
    // status or size moves the hash even when the bytes do not.
    std::string fields = std::string(label) + " status=" + std::to_string(b.status) + " len=" + std::to_string(b.len) +
                         " w=" + std::to_string(b.width) + " h=" + std::to_string(b.height) +
                         " stride=" + std::to_string(b.stride) + " null=" + (b.data ? "0" : "1");
    Fnv data;
    // With null data nothing is hashed, so the data hash is the offset basis.
    if (b.data) data.bytes(b.data, b.len);
    fields += " fnv=" + hex(data.h, 16) + "\n";
    // The buffer is released here, after hashing; callers pass ownership in and must not touch it
    // afterwards.
    orvantis_free_buffer(b);
    record += fields;
    // The tag is the letter, '=' and the low 16 bits of this output's line hash in four hex
    // digits, so a moved output is named in the tag column.
    return std::string(1, tag) + "=" + hex(fnv(fields) & 0xffff, 4);
}

// Floats are pinned by their bit pattern, so no decimal formatting difference can move a line, and
// -0 and NaN payloads stay distinct.
std::string float_bits(float f) { return hex(std::bit_cast<std::uint32_t>(f), 8); }

std::string add_audit(std::string& record, const OrvantisHandle* h) {
    OrvantisAuditReport r;
    // The report is filled with a known byte pattern first, so any field the call leaves unwritten
    // (as with a null handle) is pinned as that pattern.
    std::memset(&r, 0xA5, sizeof r);
    const std::int32_t status = orvantis_audit_quality(h, &r);
    std::string fields = "audit status=" + std::to_string(status) + " grade=" + std::to_string(r.grade) +
                         " score=" + float_bits(r.score) + " qz=" + std::to_string(r.quiet_zone_ok) +
                         " xmm=" + float_bits(r.x_dimension_mm) + " xmil=" + float_bits(r.x_dimension_mil) +
                         " wmm=" + float_bits(r.width_mm) + " hmm=" + float_bits(r.height_mm) +
                         " dark=" + float_bits(r.dark_ratio) + "\n";
    record += fields;
    return "a=" + hex(fnv(fields) & 0xffff, 4);
}

// Returns the string quoted, or the word null for NULL, and releases it either way.
std::string take_string(char* s) {
    std::string out = s ? std::string("\"") + s + "\"" : "null";
    orvantis_free_string(s);
    return out;
}

// Everything a host can read about a handle (or about the failure that gave none),
// summarised as "ok WxH<TAB>hash<TAB>tags" or "error<TAB>hash".
std::string describe(OrvantisHandle* h, const OptionSet& set) {
    std::string record;
    // On failure only the error text is hashed, and the line carries no tags.
    if (!h) {
        record = std::string("error ") + orvantis_last_error();
        return "error\t" + hex(fnv(record), 16);
    }
    const std::uint32_t w = orvantis_symbol_width(h);
    const std::uint32_t ht = orvantis_symbol_height(h);
    // The label is taken and freed before the renders start.
    record = "ok w=" + std::to_string(w) + " h=" + std::to_string(ht) +
             " label=" + take_string(orvantis_version_label(h)) + "\n";
    std::string tags;
    // The renders run in a fixed order, giving tags in the order s p d e z x g 1 a; reordering
    // them changes no hash but changes the tag column.
    tags += add_buffer(record, "svg", 's', orvantis_render_svg(h));
    tags += " " + add_buffer(record, "png", 'p', orvantis_render_png(h));
    tags += " " + add_buffer(record, "pdf", 'd', orvantis_render_pdf(h, set.module_pt));
    tags += " " + add_buffer(record, "eps", 'e', orvantis_render_eps(h, set.module_pt));
    tags += " " + add_buffer(record, "zpl", 'z', orvantis_render_zpl(h, set.zpl_x, set.zpl_y));
    tags += " " + add_buffer(record, "escpos", 'x', orvantis_render_escpos(h));
    tags += " " + add_buffer(record, "grayscale", 'g', orvantis_render_grayscale(h));
    tags += " " + add_buffer(record, "1bit", '1', orvantis_render_1bit(h));
    tags += " " + add_audit(record, h);
    // The handle is released only after every render and the audit have used it.
    orvantis_free_handle(h);
    // For example "ok 90x50", a tab, the 16-digit record hash, a tab, then the nine tags.
    return "ok " + std::to_string(w) + "x" + std::to_string(ht) + "\t" + hex(fnv(record), 16) + "\t" + tags;
}

// Passes a pointer into the set's optional, or NULL for the "null" set.
OrvantisHandle* encode(std::uint32_t id, const std::string& bytes, const OptionSet& set) {
    return orvantis_encode(id, reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size(),
                           set.options ? &*set.options : nullptr);
}

std::string line(const std::string& a, const std::string& b, const std::string& c, const std::string& d) {
    // Four tab-separated columns; case_key treats the first three as the identity of the line.
    return a + "\t" + b + "\t" + c + "\t" + d;
}

// The calls that take no payload: catalogue, version, names and null arguments.
void record_api(std::vector<std::string>& out) {
    // Every api line uses the null option set.
    const OptionSet& null_set = option_sets().front();
    out.push_back(line("api", "count", "-", std::to_string(orvantis_symbology_count())));
    out.push_back(line("api", "version", "-", orvantis_version()));
    {
        std::string record;
        // Only the record hash is kept; the tag is not needed for a line with a single output.
        add_buffer(record, "json", 'j', orvantis_list_symbologies_json());
        out.push_back(line("api", "list_json", "-", hex(fnv(record), 16)));
    }
    {
        std::string record;
        // Each render and the audit get a null handle, pinning the status and zeroed fields they
        // return for it.
        add_buffer(record, "svg", 's', orvantis_render_svg(nullptr));
        add_buffer(record, "png", 'p', orvantis_render_png(nullptr));
        add_buffer(record, "pdf", 'd', orvantis_render_pdf(nullptr, 1.0f));
        add_buffer(record, "eps", 'e', orvantis_render_eps(nullptr, 1.0f));
        add_buffer(record, "zpl", 'z', orvantis_render_zpl(nullptr, 0, 0));
        add_buffer(record, "escpos", 'x', orvantis_render_escpos(nullptr));
        add_buffer(record, "grayscale", 'g', orvantis_render_grayscale(nullptr));
        add_buffer(record, "1bit", '1', orvantis_render_1bit(nullptr));
        add_audit(record, nullptr);
        // A valid handle with a null report pointer, so only the status of that call is pinned.
        OrvantisHandle* h = encode(100, "x", null_set);
        record += "audit_null_report=" + std::to_string(orvantis_audit_quality(h, nullptr)) + "\n";
        orvantis_free_handle(h);
        record += "width=" + std::to_string(orvantis_symbol_width(nullptr)) +
                  " height=" + std::to_string(orvantis_symbol_height(nullptr)) +
                  " label=" + take_string(orvantis_version_label(nullptr)) + "\n";
        out.push_back(line("api", "null_arguments", "-", hex(fnv(record), 16)));
    }
    struct ByName {
        const char* label;
        const char* name;
        const char* data;
    };
    // Exact, spaced, upper-case and full catalogue names, plus failing cases, each run through
    // describe.
    const ByName names[] = {
        {"code128", "code128", "ORVANTIS"},
        {"code128_spaced_dash", " Code-128 ", "ORVANTIS"},
        {"qr_full_name", "QR Code (V1\xE2\x80\x93V40)", "hello"},
        {"datamatrix", "datamatrix", "ABC"},
        {"dotcode_upper", "DOTCODE", "123"},
        {"ean13", "ean13", "4006381333931"},
        {"unknown", "nope", "x"},
        {"bad_utf8", "\xC3\x28", "x"},
        {"code128_empty", "code128", ""},
    };
    for (const ByName& n : names) {
        OrvantisHandle* h = orvantis_encode_by_name(n.name, reinterpret_cast<const std::uint8_t*>(n.data),
                                                    std::strlen(n.data), nullptr);
        out.push_back(line("api", "by_name", n.label, describe(h, null_set)));
    }
    // A null name and null data, each recorded with its error text.
    OrvantisHandle* h = orvantis_encode_by_name(nullptr, reinterpret_cast<const std::uint8_t*>("x"), 1, nullptr);
    out.push_back(line("api", "by_name", "null", describe(h, null_set)));
    h = orvantis_encode(100, nullptr, 3, nullptr);
    out.push_back(line("api", "encode", "null_data", describe(h, null_set)));
    // Ids outside the catalogue, including 0 and the largest uint32_t.
    for (std::uint32_t id : {0u, 99u, 173u, 4294967295u}) {
        out.push_back(line("api", "encode", "id" + std::to_string(id), describe(encode(id, "1", null_set), null_set)));
    }
}

// API lines first, then for each id and each option set its own payloads followed by the generic
// ones; the output order is fixed, but the comparison goes by case key.
std::vector<std::string> record_all(std::vector<std::uint32_t>& ids_encoded) {
    std::vector<std::string> out;
    record_api(out);
    const std::vector<Payload> generic = generic_payloads();
    const std::vector<OwnPayload> own = own_payloads();
    for (std::uint32_t id : IDS) {
        bool encoded = false;
        for (const OptionSet& set : option_sets()) {
            auto run = [&](const std::string& name, const std::string& bytes) {
                std::string result = describe(encode(id, bytes, set), set);
                // Set if any payload under any option set succeeded for this id.
                encoded = encoded || result.starts_with("ok");
                out.push_back(line(std::to_string(id), set.name, name, result));
            };
            for (const OwnPayload& p : own) {
                if (p.id == id) run(p.name, p.bytes);
            }
            for (const Payload& p : generic) {
                if (set.all_payloads || in_short_table(p.name)) run(p.name, p.bytes);
            }
        }
        // The test compares the length of this list with IDS, so every catalogue id must encode at
        // least one payload.
        if (encoded) ids_encoded.push_back(id);
    }
    return out;
}

std::vector<std::string> read_lines(const std::string& path) {
    std::vector<std::string> lines;
    // A missing file gives an empty vector, which the caller asserts against.
    std::ifstream in(path);
    for (std::string l; std::getline(in, l);) lines.push_back(l);
    return lines;
}

std::string case_key(const std::string& l) {
    std::size_t tabs = 0, i = 0;
    // Stops just past the third tab, so the key keeps the trailing tab: "100\tnull\td13\t" for a
    // line beginning "100\tnull\td13\tok ...".
    for (; i < l.size() && tabs < 3; ++i) tabs += l[i] == '\t';
    return l.substr(0, i);
}

TEST(Golden, OwnPayloadsKeepTheirWidths) {
    const OptionSet& null_set = option_sets().front();
    for (const OwnPayload& p : own_payloads()) {
        SCOPED_TRACE(std::to_string(p.id) + " " + p.name);
        OrvantisHandle* h = encode(p.id, p.bytes, null_set);
        // No early return on failure: the width check then runs against a null handle, which
        // reports 0.
        EXPECT_NE(h, nullptr) << orvantis_last_error();
        if (p.width) {
            EXPECT_EQ(orvantis_symbol_width(h), p.width);
        }
        orvantis_free_handle(h);
    }
}

TEST(Golden, EveryOutputMatchesTheRecordedFile) {
    std::vector<std::uint32_t> ids_encoded;
    const std::vector<std::string> actual = record_all(ids_encoded);
    EXPECT_EQ(ids_encoded.size(), std::size(IDS)) << "every symbology encodes at least one payload";

    // Write mode records the current outputs and skips the comparison, so it cannot fail on the
    // file it has just written.
    if (const char* path = std::getenv("ORVANTIS_GOLDEN_WRITE")) {
        // Binary mode keeps '\n' untranslated, so the file stays byte-identical across platforms.
        std::ofstream out(path, std::ios::binary);
        for (const std::string& l : actual) out << l << '\n';
        ASSERT_TRUE(out.good()) << "cannot write " << path;
        GTEST_SKIP() << "wrote " << actual.size() << " lines to " << path;
    }

    const std::vector<std::string> expected = read_lines(ORVANTIS_GOLDEN_PATH);
    ASSERT_FALSE(expected.empty()) << "missing golden file " << ORVANTIS_GOLDEN_PATH;
    // Lines are matched by case (id, options, payload), so an added or dropped case
    // shows as itself instead of shifting every line after it.
    std::map<std::string, std::string> expected_by_case;
    // A duplicate key in the file keeps only its last line.
    for (const std::string& e : expected) expected_by_case[case_key(e)] = e;
    std::ostringstream report;
    std::size_t differences = 0;
    auto note = [&](const std::string& what, const std::string& e, const std::string& a) {
        // Every difference is counted, but only the first 20 are kept in the report.
        if (++differences > 20) return;
        report << what << "\n  expected: " << e << "\n  actual:   " << a << "\n";
    };
    for (const std::string& a : actual) {
        const auto it = expected_by_case.find(case_key(a));
        if (it == expected_by_case.end()) {
            note("new case", "(none)", a);
            continue;
        }
        // Same case, different result: some output, status, size or error text moved.
        if (it->second != a) note("moved", it->second, a);
        // Matched entries are erased, so what is left afterwards is exactly the cases that were
        // not produced.
        expected_by_case.erase(it);
    }
    // Leftover cases are reported in key order, as std::map keeps them sorted.
    for (const auto& [key, e] : expected_by_case) note("case gone", e, "(none)");
    EXPECT_EQ(differences, 0u) << "outputs moved (first 20 of " << differences << "; columns: id, options, payload, "
                               << "result, hash, per-output tags):\n"
                               << report.str();
}

}  // namespace
