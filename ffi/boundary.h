// What every export of the C interface shares: the handle, the per-thread last
// error, output buffers and the frame that keeps internal failures from crossing.
#pragma once

#include <exception>
#include <string>
#include <string_view>

#include "core/symbol.h"
#include "orvantis.h"

struct OrvantisHandle {
    orvantis::Symbol symbol;
    orvantis::EncodeOptions options;
    bool show_text = true;
};

namespace orvantis::ffi {

// Stores a copy of the message as this thread's last error, NUL bytes as blanks.
void set_last_error(std::string_view message);
void clear_last_error();
// This thread's last error; the empty text when none was set. Valid until the next set or clear.
const char* last_error_text();

// Hands bytes to the caller in a block of exactly their length; empty output owns no memory.
OrvantisBuffer make_buffer(std::string_view bytes, std::uint32_t width, std::uint32_t height, std::uint32_t stride);

inline OrvantisBuffer failed_buffer(std::int32_t status) { return OrvantisBuffer{nullptr, 0, 0, 0, 0, status}; }

inline constexpr const char* ENCODER_PANIC = "Internal encoder panic safely intercepted at FFI boundary";
inline constexpr const char* RENDERER_PANIC = "Internal renderer panic safely intercepted at FFI boundary";
inline constexpr const char* AUDIT_PANIC = "Internal panic safely intercepted at FFI boundary";

// Runs `body`; any exception (bad_alloc included) becomes the call's failure value
// and a fixed message, so a host process never dies because of one bad call.
template <typename Body, typename Failure>
auto contain(const char* message, Failure failure, Body&& body) noexcept -> decltype(body()) {
    try {
        return body();
    } catch (...) {
        try {
            set_last_error(message);
        } catch (...) {
            // Out of memory while storing the message: the failure value still tells.
        }
        return failure;
    }
}

}  // namespace orvantis::ffi
