// Families whose encoders are not in this release answer with their id.
#include "core/families.h"

namespace orvantis {

Result<Symbol> encode_databar_family(Symbology s, std::string_view, const EncodeOptions&) {
    return EncodeError::unsupported_symbology(symbology_id(s));
}
Result<Symbol> encode_rmqr(std::string_view, const EncodeOptions&) {
    return EncodeError::unsupported_symbology(symbology_id(Symbology::Rmqr));
}
Result<Symbol> encode_aztec_family(Symbology s, std::string_view, const EncodeOptions&) {
    return EncodeError::unsupported_symbology(symbology_id(s));
}
Result<Symbol> encode_dotcode(std::string_view, const EncodeOptions&) {
    return EncodeError::unsupported_symbology(symbology_id(Symbology::Dotcode));
}
Result<Symbol> encode_pdf417_family(Symbology s, std::string_view, const EncodeOptions&) {
    return EncodeError::unsupported_symbology(symbology_id(s));
}
Result<Symbol> encode_codablock_f(std::string_view, const EncodeOptions&) {
    return EncodeError::unsupported_symbology(symbology_id(Symbology::CodablockF));
}

}  // namespace orvantis
