// The single entry from a symbology and a payload to the family encoder that serves it.
#pragma once

#include <string_view>

#include "core/error.h"
#include "core/symbol.h"

namespace orvantis {

// The payload is valid UTF-8. Returns the family entry's Symbol or EncodeError unchanged.
Result<Symbol> encode_symbology(Symbology symbology, std::string_view payload, const EncodeOptions& options);

}  // namespace orvantis
