// Placeholder until the family's encoder lands.
#include "core/families.h"

namespace orvantis {

Result<Symbol> encode_code39_93_family(Symbology s, std::string_view, const EncodeOptions&) {
    return EncodeError::unsupported_symbology(symbology_id(s));
}

}  // namespace orvantis
