// Postal encoding speed through the family entry: the three codes with the most work per symbol.
#include <benchmark/benchmark.h>

#include <string>

#include "core/families.h"

namespace {

void BM_PostalSymbol(benchmark::State& state, orvantis::Symbology symbology, const std::string& payload) {
    for (auto _ : state) {
        auto symbol = orvantis::encode_postal_family(symbology, payload, {});
        benchmark::DoNotOptimize(symbol);
    }
}

BENCHMARK_CAPTURE(BM_PostalSymbol, usps_imb, orvantis::Symbology::UspsImb,
                  std::string("0123456709498765432101234567891"));
BENCHMARK_CAPTURE(BM_PostalSymbol, mailmark_l, orvantis::Symbology::Mailmark, std::string("21B12345612345678A11AA1A"));
BENCHMARK_CAPTURE(BM_PostalSymbol, auspost, orvantis::Symbology::Auspost, std::string("12345678901234567890123"));
BENCHMARK_CAPTURE(BM_PostalSymbol, rm4scc, orvantis::Symbology::Rm4scc, std::string("SN34RD1A"));

}  // namespace
