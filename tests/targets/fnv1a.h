/* FNV-1a of a buffer, for the hosts of the installed library: hosts that print the
 * same hash received the same bytes. */
#ifndef ORVANTIS_TESTS_FNV1A_H
#define ORVANTIS_TESTS_FNV1A_H

#include <stddef.h>
#include <stdint.h>

static unsigned long fnv1a(const uint8_t* data, size_t len) {
    uint32_t hash = 2166136261u;
    size_t i;
    for (i = 0; i < len; ++i) hash = (hash ^ data[i]) * 16777619u;
    return hash;
}

#endif
