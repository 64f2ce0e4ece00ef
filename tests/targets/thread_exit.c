/* Windows host: threads that leave a last error and end must release their text once,
 * after its last use, and the DLL must unload cleanly while threads still hold texts.
 * Run it under wine with WINEDEBUG=warn+heap: a use or release of freed memory shows
 * there as a heap warning, which the test script counts as a failure.
 *
 * Usage: thread_exit [path of liborvantis.dll]
 * Loads the DLL itself, so that it can also unload it. */
#include <stdint.h>
#include <stdio.h>
#include <string.h>
#include <windows.h>

#define THREADS 20
#define ROUNDS 5

typedef void* (*EncodeFn)(uint32_t, const uint8_t*, size_t, const void*);
typedef void* (*EncodeByNameFn)(const char*, const uint8_t*, size_t, const void*);
typedef const char* (*LastErrorFn)(void);

static EncodeFn encode;
static EncodeByNameFn encode_by_name;
static LastErrorFn last_error;

/* An unknown name of 1 MiB: each thread's last error then holds more than 1 MiB, so
 * texts that are never released show in the process's memory. */
#define BIG_NAME_LEN (1u << 20)
static char big_name[BIG_NAME_LEN + 1];
static int failures = 0;

#define CHECK(cond)                                                                  \
    do {                                                                             \
        if (!(cond)) {                                                               \
            fprintf(stderr, "%s:%d: check failed: %s\n", __FILE__, __LINE__, #cond); \
            ++failures;                                                              \
        }                                                                            \
    } while (0)

static HMODULE load(const char* path) {
    HMODULE dll = LoadLibraryA(path);
    if (dll == NULL) {
        fprintf(stderr, "cannot load %s (error %lu)\n", path, (unsigned long)GetLastError());
        return NULL;
    }
    encode = (EncodeFn)(void (*)(void))GetProcAddress(dll, "orvantis_encode");
    encode_by_name = (EncodeByNameFn)(void (*)(void))GetProcAddress(dll, "orvantis_encode_by_name");
    last_error = (LastErrorFn)(void (*)(void))GetProcAddress(dll, "orvantis_last_error");
    if (encode == NULL || encode_by_name == NULL || last_error == NULL) {
        fprintf(stderr, "%s lacks the C interface\n", path);
        FreeLibrary(dll);
        return NULL;
    }
    return dll;
}

/* Threads may be held after leaving their error: each signals `ready`, then waits for `release`. */
typedef struct Hold {
    HANDLE ready;
    HANDLE release;
} Hold;

/* Leaves a message on the heap, reads it back, replaces it by a large one, and ends. */
static DWORD WINAPI leave_error(LPVOID arg) {
    const Hold* hold = (const Hold*)arg;
    const char* text;
    CHECK(strcmp(last_error(), "") == 0);
    CHECK(encode(99, (const uint8_t*)"x", 1, NULL) == NULL);
    CHECK(strcmp(last_error(), "Unsupported symbology ID: 99") == 0);
    CHECK(encode_by_name(big_name, (const uint8_t*)"x", 1, NULL) == NULL);
    text = last_error();
    CHECK(strlen(text) == BIG_NAME_LEN + 26 && strncmp(text, "Unknown symbology name: 'xx", 27) == 0);
    if (hold != NULL) {
        ReleaseSemaphore(hold->ready, 1, NULL);
        WaitForSingleObject(hold->release, INFINITE);
    }
    return 0;
}

static void run_threads(Hold* hold, HANDLE* threads) {
    int i;
    for (i = 0; i < THREADS; ++i) {
        threads[i] = CreateThread(NULL, 0, leave_error, hold, 0, NULL);
        CHECK(threads[i] != NULL);
    }
}

static void join_threads(HANDLE* threads) {
    int i;
    for (i = 0; i < THREADS; ++i) {
        if (threads[i] == NULL) continue;
        CHECK(WaitForSingleObject(threads[i], INFINITE) == WAIT_OBJECT_0);
        CloseHandle(threads[i]);
    }
}

/* Committed private memory of the process, summed over its address space. */
static size_t private_bytes(void) {
    MEMORY_BASIC_INFORMATION region;
    const char* address = NULL;
    size_t bytes = 0;
    while (VirtualQuery(address, &region, sizeof region) == sizeof region) {
        if (region.State == MEM_COMMIT && region.Type == MEM_PRIVATE) bytes += region.RegionSize;
        address = (const char*)region.BaseAddress + region.RegionSize;
        if (address <= (const char*)region.BaseAddress) break;
    }
    return bytes;
}

int main(int argc, char** argv) {
    const char* path = argc > 1 ? argv[1] : "liborvantis.dll";
    HANDLE threads[THREADS];
    Hold hold;
    HMODULE dll;
    int round;
    size_t settled;

    memset(big_name, 'x', BIG_NAME_LEN);
    dll = load(path);
    if (dll == NULL) return 2;

    /* Threads that end while the DLL stays loaded. After the first round the heap has
     * grown to what one round needs; texts kept after their threads would add 20 MiB
     * a round. */
    settled = 0;
    for (round = 0; round < ROUNDS; ++round) {
        run_threads(NULL, threads);
        join_threads(threads);
        if (round == 0) settled = private_bytes();
    }
    CHECK(private_bytes() < settled + (size_t)THREADS * BIG_NAME_LEN);
    CHECK(strcmp(last_error(), "") == 0);

    /* Threads that still hold their texts when the DLL is unloaded, and end after it. */
    hold.ready = CreateSemaphoreA(NULL, 0, THREADS, NULL);
    hold.release = CreateEventA(NULL, TRUE, FALSE, NULL);
    run_threads(&hold, threads);
    for (round = 0; round < THREADS; ++round)
        if (threads[round] != NULL) WaitForSingleObject(hold.ready, INFINITE);
    CHECK(encode(99, (const uint8_t*)"x", 1, NULL) == NULL);
    FreeLibrary(dll);
    SetEvent(hold.release);
    join_threads(threads);
    CloseHandle(hold.ready);
    CloseHandle(hold.release);

    /* Loaded again, the library starts every thread with the empty text. */
    dll = load(path);
    if (dll == NULL) return 2;
    CHECK(strcmp(last_error(), "") == 0);
    run_threads(NULL, threads);
    join_threads(threads);
    FreeLibrary(dll);

    printf("thread exit: %d threads left a last error and ended, %d while the DLL was unloaded; %s\n",
           THREADS * (ROUNDS + 1), THREADS, failures ? "FAILED" : "ok");
    return failures ? 1 : 0;
}
