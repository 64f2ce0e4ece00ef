// The QR family entry: decides for each QR symbology which bytes are encoded, with or
// without FNC1, under which text and options, and hands them to QR Code or Micro QR.
#include "core/families.h"
#include "core/gs1.h"
#include "core/matrix/qr.h"
#include "core/payloads.h"

namespace orvantis {

namespace {

// EPC-QR and Swiss QR-Bill are read at level M with UTF-8 declared (ECI 26).
EncodeOptions payment_options(const EncodeOptions& options) {
    EncodeOptions copy = options;
    copy.ecc_level = 2;
    copy.eci = 26;
    return copy;
}

Result<Symbol> encode_gs1_qr(std::string_view payload, const EncodeOptions& options) {
    Result<std::vector<Gs1Element>> elements = parse_gs1(payload);
    if (!elements) return std::move(elements).error();
    std::string human_readable = gs1_human_text(*elements);
    const std::string data = join_gs1_elements(*elements, GS1_GROUP_SEPARATOR);
    return encode_qr_model2(Symbology::Gs1Qr, data, true, std::move(human_readable), options);
}

}  // namespace

Result<Symbol> encode_qr_family(Symbology symbology, std::string_view payload, const EncodeOptions& options) {
    switch (symbology) {
    case Symbology::Qr: return encode_qr_model2(symbology, payload, false, std::string(payload), options);
    case Symbology::MicroQr: return encode_micro_qr(payload, options);
    case Symbology::Gs1Qr: return encode_gs1_qr(payload, options);
    case Symbology::EpcQr: {
        Result<std::string> block = build_epc_qr_payload(payload);
        if (!block) return std::move(block).error();
        return encode_qr_model2(symbology, *block, false, "EPC-QR SEPA", payment_options(options));
    }
    case Symbology::SwissQr:
        return encode_qr_model2(symbology, payload, false, "Swiss QR-Bill", payment_options(options));
    default: return EncodeError::unsupported_symbology(symbology_id(symbology));
    }
}

}  // namespace orvantis
