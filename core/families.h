// The family entries that encode_symbology dispatches to, one per encoder family.
// Each lives in its family's file under core/linear, core/postal, core/matrix or core/stacked.
#pragma once

#include <string_view>

#include "core/error.h"
#include "core/symbol.h"

namespace orvantis {

// Each family entry takes the Symbology because it serves several ids. The Code 128 family, for
// instance, switches on it to prepare each id's data, and answers UnsupportedSymbology for any id
// it does not serve.
Result<Symbol> encode_code128_family(Symbology symbology, std::string_view payload, const EncodeOptions& options);
Result<Symbol> encode_ean_upc_family(Symbology symbology, std::string_view payload, const EncodeOptions& options);
Result<Symbol> encode_code39_93_family(Symbology symbology, std::string_view payload, const EncodeOptions& options);
Result<Symbol> encode_itf_2of5_family(Symbology symbology, std::string_view payload, const EncodeOptions& options);
Result<Symbol> encode_legacy_1d_family(Symbology symbology, std::string_view payload, const EncodeOptions& options);
Result<Symbol> encode_databar_family(Symbology symbology, std::string_view payload, const EncodeOptions& options);
Result<Symbol> encode_qr_family(Symbology symbology, std::string_view payload, const EncodeOptions& options);
// Entries without a Symbology parameter serve exactly one symbology, so only the payload and
// options are passed on.
Result<Symbol> encode_rmqr(std::string_view payload, const EncodeOptions& options);
Result<Symbol> encode_datamatrix_family(Symbology symbology, std::string_view payload, const EncodeOptions& options);
Result<Symbol> encode_aztec_family(Symbology symbology, std::string_view payload, const EncodeOptions& options);
Result<Symbol> encode_maxicode(std::string_view payload, const EncodeOptions& options);
Result<Symbol> encode_dotcode(std::string_view payload, const EncodeOptions& options);
Result<Symbol> encode_pdf417_family(Symbology symbology, std::string_view payload, const EncodeOptions& options);
// Like every entry here, this returns either a Symbol or an EncodeError and leaves refusal of bad
// payloads to the family itself.
Result<Symbol> encode_codablock_f(std::string_view payload, const EncodeOptions& options);
Result<Symbol> encode_postal_family(Symbology symbology, std::string_view payload, const EncodeOptions& options);

}  // namespace orvantis
