/* A C99 program built against an installed Orvantis, found through pkg-config or
 * find_package(Orvantis): it encodes, renders and releases through the installed
 * header and library. tests/targets/msvc_host.c prints the same line. */
#include <stdio.h>
#include <string.h>

#include <orvantis.h>

#include "../fnv1a.h"

int main(void) {
    const char* payload = "https://example.com/orvantis";
    OrvantisHandle* h = orvantis_encode_by_name("qr", (const uint8_t*)payload, strlen(payload), NULL);
    OrvantisBuffer svg;
    if (h == NULL) {
        fprintf(stderr, "encode failed: %s\n", orvantis_last_error());
        return 1;
    }
    svg = orvantis_render_svg(h);
    printf("orvantis %s: %lu symbologies, QR Code %lux%lu, SVG of %lu bytes, FNV-1a %08lx\n", orvantis_version(),
           (unsigned long)orvantis_symbology_count(), (unsigned long)orvantis_symbol_width(h),
           (unsigned long)orvantis_symbol_height(h), (unsigned long)svg.len, fnv1a(svg.data, svg.len));
    if (svg.status != 0 || svg.len < 5 || memcmp(svg.data, "<svg ", 5) != 0) return 1;
    orvantis_free_buffer(svg);
    orvantis_free_handle(h);
    return 0;
}
