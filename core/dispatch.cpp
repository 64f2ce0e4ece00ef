#include "core/dispatch.h"

#include "core/families.h"

namespace orvantis {

Result<Symbol> encode_symbology(Symbology symbology, std::string_view payload, const EncodeOptions& options) {
    const std::uint32_t id = symbology_id(symbology);
    if (symbology == Symbology::Rmqr) return encode_rmqr(payload, options);
    if (symbology == Symbology::Maxicode) return encode_maxicode(payload, options);
    if (symbology == Symbology::Dotcode) return encode_dotcode(payload, options);
    if (symbology == Symbology::CodablockF) return encode_codablock_f(payload, options);
    if (id >= 100 && id <= 106) return encode_code128_family(symbology, payload, options);
    if (id >= 110 && id <= 116) return encode_ean_upc_family(symbology, payload, options);
    if (id >= 120 && id <= 128) return encode_code39_93_family(symbology, payload, options);
    if (id >= 130 && id <= 137) return encode_itf_2of5_family(symbology, payload, options);
    if (id >= 140 && id <= 149) return encode_legacy_1d_family(symbology, payload, options);
    if (id >= 150 && id <= 154) return encode_databar_family(symbology, payload, options);
    if (id >= 200 && id <= 205) return encode_qr_family(symbology, payload, options);
    if (id >= 210 && id <= 212) return encode_datamatrix_family(symbology, payload, options);
    if (id >= 220 && id <= 222) return encode_aztec_family(symbology, payload, options);
    if (id >= 300 && id <= 302) return encode_pdf417_family(symbology, payload, options);
    if (id >= 400 && id <= 430) return encode_postal_family(symbology, payload, options);
    internal_failure("symbology without an encoder family");
}

}  // namespace orvantis
