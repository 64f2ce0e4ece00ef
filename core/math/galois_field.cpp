// GF(2^m) tables built at run time.
#include "core/math/galois_field.h"

namespace orvantis {

// Builds GF(2^m) exponent and logarithm tables at run time: exp gets 2 * 2^m zeroed entries and
// log gets 2^m, both filled by fill_galois_tables; an m outside 1..16 or a rejected polynomial
// fails as an internal error.
GaloisField build_galois_field(unsigned m, std::uint32_t poly) {
    if (m < 1 || m > 16) internal_failure("Galois field bit count must be 1 to 16");
    GaloisField field;
    field.size = std::uint32_t{1} << m;
    field.exp.assign(2 * static_cast<std::size_t>(field.size), 0);
    field.log.assign(field.size, 0);
    if (const char* fault = fill_galois_tables(m, poly, field.exp.data(), field.log.data())) internal_failure(fault);
    return field;
}

}  // namespace orvantis
