/* A host built for the MSVC ABI against the installed DLL: compiled by clang for
 * x86_64-pc-windows-msvc and linked by lld-link against orvantis.lib, with no C runtime.
 * It calls the library and three kernel32 functions, and prints the line that
 * tests/targets/consumer prints, so that the two hosts can be compared.
 *
 *   clang --target=x86_64-pc-windows-msvc -ffreestanding -c msvc_host.c -I<prefix>/include
 *   lld-link /entry:host_main /subsystem:console /nodefaultlib msvc_host.obj orvantis.lib kernel32.lib */
#include <orvantis.h>

#include "fnv1a.h"

typedef void* HANDLE;
#define STD_OUTPUT_HANDLE ((unsigned long)-11)
#define STD_ERROR_HANDLE ((unsigned long)-12)
__declspec(dllimport) HANDLE __stdcall GetStdHandle(unsigned long std_handle);
__declspec(dllimport) int __stdcall WriteFile(HANDLE file, const void* data, unsigned long len, unsigned long* written,
                                              void* overlapped);
__declspec(dllimport) __declspec(noreturn) void __stdcall ExitProcess(unsigned int code);

/* The line is put together here, as printf would have: texts, decimal and hex numbers. */
typedef struct Line {
    char text[256];
    unsigned long len;
} Line;

static void put_text(Line* line, const char* text) {
    while (*text != '\0' && line->len < sizeof line->text) line->text[line->len++] = *text++;
}

static void put_number(Line* line, unsigned long value, unsigned base, unsigned min_digits) {
    char digits[24];
    unsigned count = 0;
    do {
        digits[count++] = "0123456789abcdef"[value % base];
        value /= base;
    } while (value != 0 || count < min_digits);
    while (count > 0 && line->len < sizeof line->text) line->text[line->len++] = digits[--count];
}

static void write_line(unsigned long std_handle, const Line* line) {
    unsigned long written = 0;
    WriteFile(GetStdHandle(std_handle), line->text, line->len, &written, 0);
}

static int starts_with(const uint8_t* data, size_t len, const char* prefix) {
    size_t i;
    for (i = 0; prefix[i] != '\0'; ++i)
        if (i >= len || data[i] != (uint8_t)prefix[i]) return 0;
    return 1;
}

void host_main(void) {
    static const char payload[] = "https://example.com/orvantis";
    OrvantisHandle* h = orvantis_encode_by_name("qr", (const uint8_t*)payload, sizeof payload - 1, 0);
    OrvantisBuffer svg;
    Line line;
    line.len = 0;
    if (h == 0) {
        put_text(&line, "encode failed: ");
        put_text(&line, orvantis_last_error());
        put_text(&line, "\n");
        write_line(STD_ERROR_HANDLE, &line);
        ExitProcess(1);
    }
    svg = orvantis_render_svg(h);
    put_text(&line, "orvantis ");
    put_text(&line, orvantis_version());
    put_text(&line, ": ");
    put_number(&line, orvantis_symbology_count(), 10, 1);
    put_text(&line, " symbologies, QR Code ");
    put_number(&line, orvantis_symbol_width(h), 10, 1);
    put_text(&line, "x");
    put_number(&line, orvantis_symbol_height(h), 10, 1);
    put_text(&line, ", SVG of ");
    put_number(&line, (unsigned long)svg.len, 10, 1);
    put_text(&line, " bytes, FNV-1a ");
    put_number(&line, fnv1a(svg.data, svg.len), 16, 8);
    put_text(&line, "\n");
    write_line(STD_OUTPUT_HANDLE, &line);
    if (svg.status != 0 || !starts_with(svg.data, svg.len, "<svg ")) ExitProcess(1);
    orvantis_free_buffer(svg);
    orvantis_free_handle(h);
    ExitProcess(0);
}
