/* A C99 host of the library: the header compiles as plain C, and the encode
 * path, the per-thread last error and the release calls work from C. */
#include <pthread.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "orvantis.h"

/* Count of failed CHECKs; main turns any non-zero count into exit status 1. */
static int failures = 0;

/* Reports the failing condition with file and line, then carries on so that one run shows every
   failure; the do-while(0) wrapper makes the macro a single statement, so it can stand under an if
   without braces. */
#define CHECK(cond)                                                                  \
    do {                                                                             \
        if (!(cond)) {                                                               \
            fprintf(stderr, "%s:%d: check failed: %s\n", __FILE__, __LINE__, #cond); \
            ++failures;                                                              \
        }                                                                            \
    } while (0)

/* Thread body: the last error is kept per thread, so this thread's error text is separate from the
   main thread's. */
static void* other_thread(void* arg) {
    (void)arg;
    /* A fresh thread starts with the empty text, whatever the main thread holds. */
    CHECK(strcmp(orvantis_last_error(), "") == 0);
    /* A failing encode sets the error text of this thread only. */
    CHECK(orvantis_encode(99, (const uint8_t*)"x", 1, NULL) == NULL);
    CHECK(strcmp(orvantis_last_error(), "Unsupported symbology ID: 99") == 0);
    return NULL;
}

int main(void) {
    const char* payload = "HELLO";
    /* Surrounding blanks and the dash in " Code-128 " are accepted by the name lookup. */
    OrvantisHandle* h = orvantis_encode_by_name(" Code-128 ", (const uint8_t*)payload, strlen(payload), NULL);
    CHECK(h != NULL);
    if (h != NULL) {
        char* label;
        OrvantisBuffer svg = orvantis_render_svg(h);
        OrvantisAuditReport report;
        CHECK(strcmp(orvantis_last_error(), "") == 0);
        /* HELLO gives start, five characters and a check, 7 codewords of 11 modules, plus the
           13-module stop: 7 × 11 + 13 = 90. */
        CHECK(orvantis_symbol_width(h) == 90);
        CHECK(orvantis_symbol_height(h) == 50);
        label = orvantis_version_label(h);
        CHECK(label != NULL && strcmp(label, "1D (90 modules)") == 0);
        /* The label is a heap copy that must go back through orvantis_free_string. */
        orvantis_free_string(label);
        CHECK(svg.status == 0 && svg.len > 0 && svg.width == 90 && svg.height == 50);
        orvantis_free_buffer(svg);
        CHECK(orvantis_audit_quality(h, &report) == 0 && report.grade == 'A');
        orvantis_free_handle(h);
    }

    /* A failure after a success replaces the empty text with one that quotes the name. */
    CHECK(orvantis_encode_by_name("nope", (const uint8_t*)"x", 1, NULL) == NULL);
    CHECK(strcmp(orvantis_last_error(), "Unknown symbology name: 'nope'") == 0);
    {
        pthread_t t;
        CHECK(pthread_create(&t, NULL, other_thread, NULL) == 0);
        CHECK(pthread_join(t, NULL) == 0);
    }
    /* The other thread's failure is not seen here. */
    CHECK(strcmp(orvantis_last_error(), "Unknown symbology name: 'nope'") == 0);

    /* 73 matches the number of catalogue ids the golden test lists. */
    CHECK(orvantis_symbology_count() == 73);
    {
        OrvantisBuffer json = orvantis_list_symbologies_json();
        CHECK(json.status == 0 && json.len > 2 && json.data[0] == '[');
        orvantis_free_buffer(json);
    }
    {
        /* An all-zero buffer must be accepted by the release call as a no-op. */
        OrvantisBuffer zero;
        memset(&zero, 0, sizeof zero);
        orvantis_free_buffer(zero);
    }
    /* Null arguments to the release calls are ignored, and the getters return 0 or NULL for a null
       handle. */
    orvantis_free_handle(NULL);
    orvantis_free_string(NULL);
    CHECK(orvantis_symbol_width(NULL) == 0 && orvantis_version_label(NULL) == NULL);
    CHECK(strncmp(orvantis_version(), "1.0.0+", 6) == 0);

    if (failures) fprintf(stderr, "%d check(s) failed\n", failures);
    return failures ? 1 : 0;
}
