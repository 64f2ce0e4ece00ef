// Families whose encoders are not in this release answer with their id.
#include "core/families.h"

namespace orvantis {

Result<Symbol> encode_maxicode(std::string_view, const EncodeOptions&) {
    return EncodeError::unsupported_symbology(symbology_id(Symbology::Maxicode));
}

}  // namespace orvantis
