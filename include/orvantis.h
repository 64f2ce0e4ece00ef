/*
 * Orvantis barcode engine: the C interface of the shared library.
 *
 * Encode a payload into an opaque handle, render the handle into caller-owned
 * buffers, audit its print quality, and give every handle, buffer and string
 * back to its free function. Failures of the encode calls leave their reason
 * for orvantis_last_error(), which is kept per thread.
 *
 * Valid C99 and C++.
 */
#ifndef ORVANTIS_H
#define ORVANTIS_H

#include <stddef.h>
#include <stdint.h>

#if defined(_WIN32)
#if defined(ORVANTIS_BUILDING_LIBRARY)
#define ORVANTIS_API __declspec(dllexport)
#else
#define ORVANTIS_API __declspec(dllimport)
#endif
#elif defined(__GNUC__)
#define ORVANTIS_API __attribute__((visibility("default")))
#else
#define ORVANTIS_API
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* Encoding options. Pass NULL for the defaults: ecc_level 2, the symbology's
 * quiet zone and bar height, row_height 3, module_px 4, dpi 300, no bearer
 * bars, square Data Matrix, text shown.
 *
 * Size limits, checked before anything is allocated:
 * - an encode whose bar_height or row_height would make a module grid of more than
 *   2^28 modules (each row counted in whole 64-module words) returns NULL with an
 *   "invalid option" last error naming the option and the limit;
 * - a payload whose length alone would make such a grid (a long linear code at its
 *   default bar height, or a long POSTNET, PLANET, RM4SCC or KIX) is refused the same
 *   way, the last error naming the payload's length in bytes;
 * - a render whose output would pass 1 GiB (2^30 bytes) returns status -99 with
 *   zeroed fields and the renderer's failure message as the last error. */
typedef struct OrvantisOptions {
    uint8_t ecc_level;      /* 0..4; 5 and above read as 0 */
    int32_t quiet_zone;     /* modules; negative: the symbology's default */
    int32_t bar_height;     /* rows; 0 or negative: the symbology's default */
    uint32_t row_height;    /* 0 becomes 3 */
    uint32_t module_px;     /* 0 becomes 4 */
    uint32_t dpi;           /* 0 becomes 300 */
    uint8_t bearer_bars;    /* non-zero: on */
    uint8_t dm_rectangular; /* non-zero: on */
    uint8_t show_text;      /* non-zero: human-readable text in SVG */
} OrvantisOptions;

/* An encoded symbol. Opaque; never changed after the encode call. */
typedef struct OrvantisHandle OrvantisHandle;

/* Output of the render and listing calls; give it back to orvantis_free_buffer. */
typedef struct OrvantisBuffer {
    uint8_t* data;  /* NULL on failure */
    size_t len;     /* bytes at data */
    uint32_t width; /* modules or pixels, as the call states */
    uint32_t height;
    uint32_t stride; /* bytes per row for raster outputs, else 0 */
    int32_t status;  /* 0 success, -1 null handle, -99 internal failure caught */
} OrvantisBuffer;

/* Print-quality audit. */
typedef struct OrvantisAuditReport {
    uint8_t grade; /* 'A', 'B', 'C', 'D' or 'F' */
    float score;
    uint8_t quiet_zone_ok;
    float x_dimension_mm;
    float x_dimension_mil;
    float width_mm;
    float height_mm;
    float dark_ratio;
} OrvantisAuditReport;

/* Encoding. Return NULL on failure, with the reason in orvantis_last_error(). */
ORVANTIS_API OrvantisHandle* orvantis_encode(uint32_t symbology_id, const uint8_t* data, size_t data_len,
                                             const OrvantisOptions* options);
ORVANTIS_API OrvantisHandle* orvantis_encode_by_name(const char* name, const uint8_t* data, size_t data_len,
                                                     const OrvantisOptions* options);

/* Rendering. */
ORVANTIS_API OrvantisBuffer orvantis_render_svg(const OrvantisHandle* handle);
ORVANTIS_API OrvantisBuffer orvantis_render_png(const OrvantisHandle* handle);
ORVANTIS_API OrvantisBuffer orvantis_render_pdf(const OrvantisHandle* handle, float module_pt);
ORVANTIS_API OrvantisBuffer orvantis_render_eps(const OrvantisHandle* handle, float module_pt);
ORVANTIS_API OrvantisBuffer orvantis_render_zpl(const OrvantisHandle* handle, uint32_t x, uint32_t y);
ORVANTIS_API OrvantisBuffer orvantis_render_escpos(const OrvantisHandle* handle);
ORVANTIS_API OrvantisBuffer orvantis_render_grayscale(const OrvantisHandle* handle);
ORVANTIS_API OrvantisBuffer orvantis_render_1bit(const OrvantisHandle* handle);

/* Audit: 0 success, -1 null argument, -99 internal failure caught. */
ORVANTIS_API int32_t orvantis_audit_quality(const OrvantisHandle* handle, OrvantisAuditReport* report);

/* Symbol accessors; 0 or NULL for a NULL handle. */
ORVANTIS_API uint32_t orvantis_symbol_width(const OrvantisHandle* handle);
ORVANTIS_API uint32_t orvantis_symbol_height(const OrvantisHandle* handle);
ORVANTIS_API char* orvantis_version_label(const OrvantisHandle* handle); /* free with orvantis_free_string */

/* Catalogue. */
ORVANTIS_API uint32_t orvantis_symbology_count(void);
ORVANTIS_API OrvantisBuffer orvantis_list_symbologies_json(void);

/* Library. The returned texts stay owned by the library. */
ORVANTIS_API const char* orvantis_version(void);
ORVANTIS_API const char* orvantis_last_error(void);

/* Release. NULL and zeroed arguments are ignored. */
ORVANTIS_API void orvantis_free_handle(OrvantisHandle* handle);
ORVANTIS_API void orvantis_free_buffer(OrvantisBuffer buffer);
ORVANTIS_API void orvantis_free_string(char* text);

#ifdef __cplusplus
}
#endif

#endif /* ORVANTIS_H */
