/* A C99 host that drives the whole C interface over a fixed table of payloads and
 * option records and prints one line per result: every render of every symbology
 * (length, width, height, stride, status and a 64-bit FNV-1a digest of the bytes),
 * every audit field as its bit pattern, every refusal message, the accessors, the
 * listing and the version. Builds for different targets must print the same text;
 * the test script compares the x86-64 output with the 32-bit x86 and Windows ones.
 *
 * Nothing here formats a float: the output must not depend on the host's C library.
 *
 * Usage: output_digest [SHARD COUNT]
 * With a shard, only every COUNT-th symbology of the listing is covered, starting at
 * SHARD, so that COUNT processes share the work; shard 0 also covers the listing, the
 * version and the calls with null or unknown arguments. */
#include <math.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "orvantis.h"

/* What was compared, summed up on the last line. */
static unsigned long renders, audits, refusals, encodes;

/* The case the next lines belong to, written at the start of each of them. */
static char context[96];

static void put_hex(unsigned long long value, int digits) {
    char text[17];
    int i;
    for (i = digits - 1; i >= 0; --i) {
        text[i] = "0123456789abcdef"[value & 15u];
        value >>= 4;
    }
    text[digits] = '\0';
    fputs(text, stdout);
}

static unsigned long long fnv1a(const uint8_t* data, size_t len) {
    unsigned long long hash = 0xcbf29ce484222325ULL;
    size_t i;
    for (i = 0; i < len; ++i) {
        hash ^= data[i];
        hash *= 0x100000001b3ULL;
    }
    return hash;
}

/* A float as its bit pattern, so that equal lines mean equal bits. */
static void put_float_bits(float value) {
    uint32_t bits;
    memcpy(&bits, &value, sizeof bits);
    put_hex(bits, 8);
}

static void report_buffer(const char* what, OrvantisBuffer b) {
    printf("%s %s len=", context, what);
    put_hex((unsigned long long)b.len, 16);
    printf(" w=%lu h=%lu stride=%lu status=%ld fnv=", (unsigned long)b.width, (unsigned long)b.height,
           (unsigned long)b.stride, (long)b.status);
    put_hex(b.data != NULL ? fnv1a(b.data, b.len) : 0, 16);
    fputc('\n', stdout);
    orvantis_free_buffer(b);
    ++renders;
}

static void report_audit(const OrvantisHandle* h) {
    OrvantisAuditReport r;
    int32_t result;
    memset(&r, 0, sizeof r);
    result = orvantis_audit_quality(h, &r);
    printf("%s audit=%ld grade=%c qz=%u score=", context, (long)result, r.grade ? r.grade : '-',
           (unsigned)r.quiet_zone_ok);
    put_float_bits(r.score);
    fputs(" x_mm=", stdout);
    put_float_bits(r.x_dimension_mm);
    fputs(" x_mil=", stdout);
    put_float_bits(r.x_dimension_mil);
    fputs(" w_mm=", stdout);
    put_float_bits(r.width_mm);
    fputs(" h_mm=", stdout);
    put_float_bits(r.height_mm);
    fputs(" dark=", stdout);
    put_float_bits(r.dark_ratio);
    fputc('\n', stdout);
    ++audits;
}

/* Module sizes in points for PDF and EPS: the clamps, then sizes that binary fractions
 * do not hold exactly, where the float steps of the writers show. */
static float module_points(int i) {
    static const float sizes[] = {-3.0f, 0.0f, 0.1f, 0.33f, 0.85f, 1.1f, 2.0f, 3.3f, 123.456f};
    return i < (int)(sizeof sizes / sizeof sizes[0]) ? sizes[i] : (float)NAN;
}
#define MODULE_POINT_COUNT 10

static void render_vectors(const OrvantisHandle* h, int every_size) {
    char what[32];
    int i;
    for (i = 0; i < MODULE_POINT_COUNT; ++i) {
        if (!every_size && i != 4) continue;
        sprintf(what, "pdf[%d]", i);
        report_buffer(what, orvantis_render_pdf(h, module_points(i)));
        sprintf(what, "eps[%d]", i);
        report_buffer(what, orvantis_render_eps(h, module_points(i)));
    }
}

/* The outputs drawn at the handle's pixels or dots per module. */
static void render_rasters(const OrvantisHandle* h) {
    report_buffer("svg", orvantis_render_svg(h));
    report_buffer("png", orvantis_render_png(h));
    report_buffer("zpl", orvantis_render_zpl(h, 20, 20));
    report_buffer("escpos", orvantis_render_escpos(h));
    report_buffer("gray", orvantis_render_grayscale(h));
    report_buffer("1bit", orvantis_render_1bit(h));
}

/* Encodes; on success prints the accessors, else the refusal. Returns the handle or NULL. */
static OrvantisHandle* encode(uint32_t id, const char* payload, size_t len, const OrvantisOptions* options) {
    OrvantisHandle* h = orvantis_encode(id, (const uint8_t*)payload, len, options);
    ++encodes;
    if (h == NULL) {
        printf("%s refused: %s\n", context, orvantis_last_error());
        ++refusals;
        return NULL;
    }
    {
        char* label = orvantis_version_label(h);
        printf("%s symbol %lux%lu %s\n", context, (unsigned long)orvantis_symbol_width(h),
               (unsigned long)orvantis_symbol_height(h), label != NULL ? label : "(null)");
        orvantis_free_string(label);
    }
    return h;
}

typedef struct Payload {
    const char* bytes;
    size_t len; /* 0: up to the NUL */
} Payload;

/* Payloads valid for each symbology at least once, some valid for many, and refusals. */
static const Payload PAYLOADS[] = {
    {"12345678901", 0},
    {"0123456789012", 0},
    {"HELLO WORLD 123", 0},
    {"Hello, World! ~{}|", 0},
    {"(01)09501101530003(17)250101(10)ABC123", 0},
    {"[10]ABC[21]XYZ[01]09501101530003", 0},
    {"RR123456785DE", 0},
    {"\xC3\x84\xC3\x96\xC3\x9C \xC3\xA4\xC3\xB6\xC3\xBC \xE2\x82\xAC \xE6\xBC\xA2\xE5\xAD\x97", 0},
    {"A123BJC5D6E71", 0},
    {"ORVANTIS-DATAMATRIX-ECC200-BENCH-0123456789-abcdefghijklmnopqrstuvwxyz", 0},
    {"1234567", 0},
    {"12", 0},
    {"12345", 0},
    {"123456", 0},
    {"9780306406157", 0},
    {"01234565", 0},
    {"10614141234567890", 0},
    {"0081 8270 9980 0000 2002 8101 276", 0},
    {"1234567812345678", 0},
    {"11210012341234567AB19XY1A", 0},
    {"0123456709498765432101234567891", 0},
    {"15400233-16-4-205", 0},
    {"A", 0},
    {"BFSWDE33BER|Wikimedia Foerdergesellschaft|DE33 1002 0500 0001 1947 00|EUR123.45|CHAR", 0},
    {"SPC\n0200\n1\nCH4431999123000889012\nS\nRobert Schneider AG\nRue du Lac\n1268\n2501\nBiel\nCH\n\n\n\n\n\n\n\n"
     "1949.75\nCHF\nS\nPia-Maria Rutschmann-Schnyder\nGrosse Marktgasse\n28\n9400\nRorschach\nCH\nQRR\n"
     "210000000003139471430009017\nOrder of 15 June 2020\nEPD",
     0},
    {"A\0B", 3},     /* a NUL inside: valid for some, a message with a blank for others */
    {"\xC3\x28", 0}, /* not UTF-8 */
    {"", 0},         /* empty */
};
#define PAYLOAD_COUNT (sizeof PAYLOADS / sizeof PAYLOADS[0])

/* A long run of digits: the largest sizes the float steps meet (2,058 digits). */
static char long_digits[2059];

static size_t payload_length(const Payload* p) { return p->len != 0 ? p->len : strlen(p->bytes); }

static OrvantisOptions options_for(uint32_t module_px, uint32_t dpi) {
    OrvantisOptions o;
    memset(&o, 0, sizeof o);
    o.ecc_level = 2;
    o.quiet_zone = -1;
    o.row_height = 3;
    o.module_px = module_px;
    o.dpi = dpi;
    o.show_text = 1;
    return o;
}

/* Every output of one symbology and payload. A long payload draws its rasters at one
 * pixel per module only: larger ones take seconds and test no other arithmetic. */
static void cover(uint32_t id, int payload_index, const char* payload, size_t len, int long_payload) {
    static const uint32_t pixels[] = {1, 3, 7};
    static const uint32_t resolutions[] = {127, 203, 400, 600};
    OrvantisOptions records[4];
    OrvantisHandle* h;
    size_t p, d, r;

    sprintf(context, "%lu/%d/default", (unsigned long)id, payload_index);
    h = encode(id, payload, len, NULL);
    if (h == NULL) return; /* refused with the defaults: the other records are not tried */
    if (long_payload) report_buffer("svg", orvantis_render_svg(h));
    else render_rasters(h);
    render_vectors(h, 1);
    report_audit(h);
    orvantis_free_handle(h);

    for (p = 0; p < sizeof pixels / sizeof pixels[0]; ++p) {
        for (d = 0; d < sizeof resolutions / sizeof resolutions[0]; ++d) {
            OrvantisOptions o = options_for(pixels[p], resolutions[d]);
            sprintf(context, "%lu/%d/px%lu/dpi%lu", (unsigned long)id, payload_index, (unsigned long)pixels[p],
                    (unsigned long)resolutions[d]);
            h = encode(id, payload, len, &o);
            if (h == NULL) continue;
            /* The resolution changes only the audit. */
            if (d == 0 && (!long_payload || pixels[p] == 1)) render_rasters(h);
            report_audit(h);
            orvantis_free_handle(h);
        }
    }

    /* A zeroed record, and records that turn on what the defaults leave off. */
    memset(records, 0, sizeof records);
    records[1] = options_for(2, 300);
    records[1].ecc_level = 4;
    records[1].quiet_zone = 3;
    records[1].bar_height = 20;
    records[1].row_height = 5;
    records[1].bearer_bars = 1;
    records[1].dm_rectangular = 1;
    records[2] = options_for(5, 1200);
    records[2].ecc_level = 1;
    records[2].bar_height = 1;
    records[2].row_height = 1;
    records[2].show_text = 0;
    records[3] = options_for(0, 0);
    records[3].ecc_level = 255;
    records[3].quiet_zone = 0;
    for (r = 0; r < sizeof records / sizeof records[0]; ++r) {
        sprintf(context, "%lu/%d/record%lu", (unsigned long)id, payload_index, (unsigned long)r);
        h = encode(id, payload, len, &records[r]);
        if (h == NULL) continue;
        if (!long_payload) render_rasters(h);
        render_vectors(h, 0);
        report_audit(h);
        orvantis_free_handle(h);
    }
}

/* The calls with null or unknown arguments, and name lookups. */
static void cover_edges(void) {
    OrvantisAuditReport report;
    strcpy(context, "edges");
    report_buffer("svg(null)", orvantis_render_svg(NULL));
    report_buffer("pdf(null)", orvantis_render_pdf(NULL, 1.0f));
    printf("edges audit(null)=%ld\n", (long)orvantis_audit_quality(NULL, &report));
    printf("edges width(null)=%lu height(null)=%lu label(null)=%s\n", (unsigned long)orvantis_symbol_width(NULL),
           (unsigned long)orvantis_symbol_height(NULL), orvantis_version_label(NULL) == NULL ? "null" : "set");
    encode(99, "x", 1, NULL);
    encode(0xFFFFFFFFu, "x", 1, NULL);
    encode(100, NULL, 5, NULL);
    {
        static const char* names[] = {" Code-128 ", "QR", "nope", "\xFF", NULL};
        size_t i;
        for (i = 0; i < sizeof names / sizeof names[0]; ++i) {
            OrvantisHandle* h = orvantis_encode_by_name(names[i], (const uint8_t*)"HELLO", 5, NULL);
            sprintf(context, "name[%lu]", (unsigned long)i);
            printf("%s %s: %s\n", context, h != NULL ? "encoded" : "refused", orvantis_last_error());
            if (h != NULL) report_buffer("svg", orvantis_render_svg(h));
            orvantis_free_handle(h);
        }
    }
}

int main(int argc, char** argv) {
    OrvantisBuffer listing = orvantis_list_symbologies_json();
    const unsigned long shard = argc > 2 ? strtoul(argv[1], NULL, 10) : 0;
    const unsigned long shards = argc > 2 ? strtoul(argv[2], NULL, 10) : 1;
    unsigned long position = 0;
    const char* cursor;
    char* json;
    unsigned symbologies = 0;

    if (listing.status != 0 || shards == 0) return 1;
    json = malloc(listing.len + 1);
    if (json == NULL) return 1;
    memcpy(json, listing.data, listing.len);
    json[listing.len] = '\0';
    if (shard == 0) {
        printf("version %s\n", orvantis_version());
        printf("count %lu\n", (unsigned long)orvantis_symbology_count());
        strcpy(context, "listing");
        report_buffer("json", listing);
        printf("%s\n", json);
    } else {
        orvantis_free_buffer(listing);
    }

    {
        size_t i;
        for (i = 0; i < sizeof long_digits - 1; ++i) long_digits[i] = (char)('0' + (i * 7 + 3) % 10);
    }

    /* Every symbology of the listing, by its id and by its code. */
    for (cursor = strstr(json, "\"id\":"); cursor != NULL; cursor = strstr(cursor + 1, "\"id\":")) {
        const uint32_t id = (uint32_t)strtoul(cursor + 5, NULL, 10);
        const char* code = strstr(cursor, "\"code\":\"");
        size_t i;
        if (position++ % shards != shard) continue;
        ++symbologies;
        for (i = 0; i < PAYLOAD_COUNT; ++i) cover(id, (int)i, PAYLOADS[i].bytes, payload_length(&PAYLOADS[i]), 0);
        cover(id, (int)PAYLOAD_COUNT, long_digits, sizeof long_digits - 1, 1);
        if (code != NULL) {
            char name[64];
            size_t n = strcspn(code + 8, "\"");
            OrvantisHandle* h;
            if (n >= sizeof name) n = sizeof name - 1;
            memcpy(name, code + 8, n);
            name[n] = '\0';
            h = orvantis_encode_by_name(name, (const uint8_t*)PAYLOADS[0].bytes, strlen(PAYLOADS[0].bytes), NULL);
            sprintf(context, "%lu/by-name", (unsigned long)id);
            printf("%s %s %s\n", context, name, h != NULL ? "encoded" : orvantis_last_error());
            if (h != NULL) report_buffer("svg", orvantis_render_svg(h));
            orvantis_free_handle(h);
        }
    }
    free(json);
    if (shard == 0) cover_edges();

    printf("compared: symbologies=%u payloads=%lu encodes=%lu refused=%lu renders=%lu audits=%lu\n", symbologies,
           (unsigned long)PAYLOAD_COUNT + 1, encodes, refusals, renders, audits);
    return 0;
}
