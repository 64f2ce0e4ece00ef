// Encoding, handles, accessors, catalogue, version and the last-error export.
#include <cstdlib>
#include <cstring>

#include "core/dispatch.h"
#include "core/text.h"
#include "ffi/boundary.h"

namespace orvantis::ffi {

namespace {

// Empty outputs point here: non-null, owns nothing, never read or freed.
unsigned char EMPTY_OUTPUT = 0;

// A null options pointer keeps every EncodeOptions default and shows text. Otherwise each field is
// mapped on its own: an ecc_level above 4 becomes 0 rather than the default 2, and a zero
// row_height, module_px or dpi falls back to 3, 4 or 300.
EncodeOptions resolve_options(const OrvantisOptions* o, bool& show_text) {
    EncodeOptions opts;
    show_text = true;
    if (!o) return opts;
    opts.ecc_level = o->ecc_level <= 4 ? o->ecc_level : 0;
    // A negative quiet zone leaves the option unset, so the symbol takes its catalogue quiet zone.
    if (o->quiet_zone >= 0) opts.quiet_zone = static_cast<std::uint32_t>(o->quiet_zone);
    // A zero or negative bar height leaves it unset: linear symbols use the catalogue height, and
    // a budget failure then names the payload rather than the bar_height option.
    if (o->bar_height > 0) opts.bar_height = static_cast<std::uint32_t>(o->bar_height);
    opts.row_height = o->row_height == 0 ? 3 : o->row_height;
    opts.module_px = o->module_px == 0 ? 4 : o->module_px;
    opts.dpi = o->dpi == 0 ? 300 : o->dpi;
    opts.bearer_bars = o->bearer_bars != 0;
    opts.dm_rectangular = o->dm_rectangular != 0;
    show_text = o->show_text != 0;
    return opts;
}

// Checks run in a fixed order: empty payload, unknown id, invalid UTF-8, then the encoder. The
// first failure sets its message and returns null. Clearing first means a success leaves the empty
// last-error text. The caller owns the returned handle and releases it with orvantis_free_handle.
OrvantisHandle* encode_by_id(std::uint32_t id, const std::uint8_t* data, std::size_t len,
                             const OrvantisOptions* options) {
    clear_last_error();
    // A null pointer is refused even with a non-zero length, so the view below never reads through
    // null.
    if (data == nullptr || len == 0) {
        set_last_error("Empty input payload (data_len == 0)");
        return nullptr;
    }
    std::optional<Symbology> symbology = lookup_symbology_by_id(id);
    if (!symbology) {
        set_last_error("Unsupported symbology ID: " + std::to_string(id));
        return nullptr;
    }
    // The view borrows the caller's bytes for the length of this call.
    std::string_view payload(reinterpret_cast<const char*>(data), len);
    if (!is_valid_utf8(payload)) {
        set_last_error("Input payload is not valid UTF-8");
        return nullptr;
    }
    bool show_text = true;
    EncodeOptions opts = resolve_options(options, show_text);
    Result<Symbol> result = encode_symbology(*symbology, payload, opts);
    if (!result) {
        set_last_error(format_error_message(result.error()));
        return nullptr;
    }
    // Allocation failure here throws; both exports wrap this in contain, which returns null with
    // ENCODER_PANIC.
    return new OrvantisHandle{std::move(result).value(), opts, show_text};
}

}  // namespace

// Empty output points at EMPTY_OUTPUT with len 0, which orvantis_free_buffer skips. A failed
// malloc throws, so every caller must catch it.
OrvantisBuffer make_buffer(std::string_view bytes, std::uint32_t width, std::uint32_t height, std::uint32_t stride) {
    if (bytes.empty()) return OrvantisBuffer{&EMPTY_OUTPUT, 0, width, height, stride, 0};
    auto* block = static_cast<std::uint8_t*>(std::malloc(bytes.size()));
    if (!block) throw std::bad_alloc();
    std::memcpy(block, bytes.data(), bytes.size());
    return OrvantisBuffer{block, bytes.size(), width, height, stride, 0};
}

}  // namespace orvantis::ffi

using namespace orvantis;
using namespace orvantis::ffi;

extern "C" {

ORVANTIS_API OrvantisHandle* orvantis_encode(uint32_t symbology_id, const uint8_t* data, size_t data_len,
                                             const OrvantisOptions* options) {
    return contain(ENCODER_PANIC, static_cast<OrvantisHandle*>(nullptr),
                   [&] { return encode_by_id(symbology_id, data, data_len, options); });
}

ORVANTIS_API OrvantisHandle* orvantis_encode_by_name(const char* name, const uint8_t* data, size_t data_len,
                                                     const OrvantisOptions* options) {
    return contain(ENCODER_PANIC, static_cast<OrvantisHandle*>(nullptr), [&]() -> OrvantisHandle* {
        clear_last_error();
        if (name == nullptr) {
            set_last_error("Null symbology name");
            return nullptr;
        }
        std::string_view text(name);
        if (!is_valid_utf8(text)) {
            set_last_error("Invalid UTF-8 symbology name");
            return nullptr;
        }
        std::optional<Symbology> symbology = lookup_symbology_by_name(text);
        if (!symbology) {
            std::string message = "Unknown symbology name: '";
            message += text;
            message += '\'';
            set_last_error(message);
            return nullptr;
        }
        // The name path rejoins the id path, which clears the last error again and checks the
        // payload.
        return encode_by_id(symbology_id(*symbology), data, data_len, options);
    });
}

ORVANTIS_API void orvantis_free_handle(OrvantisHandle* handle) { delete handle; }

ORVANTIS_API void orvantis_free_buffer(OrvantisBuffer buffer) {
    // The len test keeps the shared EMPTY_OUTPUT byte from reaching free.
    if (buffer.data != nullptr && buffer.len != 0) std::free(buffer.data);
}

ORVANTIS_API void orvantis_free_string(char* text) { std::free(text); }

ORVANTIS_API const char* orvantis_last_error(void) { return last_error_text(); }

ORVANTIS_API uint32_t orvantis_symbol_width(const OrvantisHandle* handle) {
    return handle ? static_cast<uint32_t>(handle->symbol.modules.width) : 0;
}

ORVANTIS_API uint32_t orvantis_symbol_height(const OrvantisHandle* handle) {
    return handle ? static_cast<uint32_t>(handle->symbol.modules.height) : 0;
}

// The copy includes the terminating NUL and is released with orvantis_free_string.
ORVANTIS_API char* orvantis_version_label(const OrvantisHandle* handle) {
    if (!handle) return nullptr;
    const std::string& label = handle->symbol.version_label;
    auto* copy = static_cast<char*>(std::malloc(label.size() + 1));
    // Out of memory: no text rather than ending the host process.
    if (!copy) return nullptr;
    std::memcpy(copy, label.c_str(), label.size() + 1);
    return copy;
}

ORVANTIS_API uint32_t orvantis_symbology_count(void) { return static_cast<uint32_t>(SYMBOLOGIES.size()); }

ORVANTIS_API OrvantisBuffer orvantis_list_symbologies_json(void) {
    // Only an allocation can fail here; it must not unwind into C frames.
    try {
        std::string json;
        json.reserve(8192);
        write_symbology_listing_json(json);
        return make_buffer(json, 0, 0, 0);
    } catch (...) {
        // Status -99 with null data tells the caller the listing could not be built.
        return failed_buffer(-99);
    }
}

// The literals join at compile time into static storage, which the caller must not free.
ORVANTIS_API const char* orvantis_version(void) { return "1.0.0+" ORVANTIS_BUILD_TAG; }

}  // extern "C"
