// The per-thread last-error text of the C interface: made empty on a thread's first
// use, released when the thread ends, never shared between threads and never locked.
//
// Linux: a thread_local string, destroyed by the C runtime when its thread exits.
// Windows: MinGW's thread_local is emulated TLS, whose storage can be freed before the
// destructor of the object in it runs at thread exit. So there the thread holds only
// a pointer to its text, in a fiber-local storage slot whose release callback the
// system calls when the thread ends, and for every thread still holding a text when
// FreeLibrary unloads the DLL.
#include <memory>
#include <new>
#include <string>

#include "ffi/boundary.h"

#ifdef _WIN32
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#endif

namespace orvantis::ffi {

namespace {

#ifdef _WIN32

// Allocated when the DLL is loaded, before any export can run.
DWORD text_index = FLS_OUT_OF_INDEXES;

void WINAPI release_text(void* text) { delete static_cast<std::string*>(text); }

std::string* existing_text() { return static_cast<std::string*>(FlsGetValue(text_index)); }

std::string& text_slot() {
    if (std::string* text = existing_text()) return *text;
    auto text = std::make_unique<std::string>();
    if (!FlsSetValue(text_index, text.get())) throw std::bad_alloc();
    return *text.release();
}

#else

thread_local std::string thread_text;

std::string* existing_text() { return &thread_text; }

std::string& text_slot() { return thread_text; }

#endif

}  // namespace

void set_last_error(std::string_view message) {
    std::string& text = text_slot();
    text.assign(message);
    for (char& c : text)
        if (c == '\0') c = ' ';
}

void clear_last_error() {
    // A thread without a text reads the empty text already.
    if (std::string* text = existing_text()) text->clear();
}

const char* last_error_text() {
    const std::string* text = existing_text();
    return text ? text->c_str() : "";
}

}  // namespace orvantis::ffi

#ifdef _WIN32

extern "C" BOOL WINAPI DllMain(HINSTANCE, DWORD reason, LPVOID reserved) {
    using orvantis::ffi::text_index;
    switch (reason) {
    case DLL_PROCESS_ATTACH:
        text_index = FlsAlloc(orvantis::ffi::release_text);
        return text_index != FLS_OUT_OF_INDEXES ? TRUE : FALSE;
    case DLL_PROCESS_DETACH:
        // FreeLibrary (reserved is null): FlsFree runs release_text for every thread
        // that still holds a text, while this code is mapped. At process exit the
        // system takes the whole heap back; nothing needs releasing one by one.
        if (reserved == nullptr && text_index != FLS_OUT_OF_INDEXES) FlsFree(text_index);
        return TRUE;
    default: return TRUE;
    }
}

#endif
