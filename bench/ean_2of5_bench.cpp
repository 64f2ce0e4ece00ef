// Encoding speed of the EAN/UPC and 2 of 5 families, symbol build included.
#include <benchmark/benchmark.h>

#include "core/dispatch.h"

namespace {

// One body serves every row: BENCHMARK_CAPTURE passes the symbology and payload, and the default
// options are built once outside the timed loop.
void encode(benchmark::State& state, orvantis::Symbology symbology, const char* payload) {
    const orvantis::EncodeOptions options;
    for (auto _ : state) {
        auto symbol = orvantis::encode_symbology(symbology, payload, options);
        benchmark::DoNotOptimize(symbol);
    }
}

// Twelve digits here, where the peer workloads give EAN-13 as thirteen; UPC-E and ITF-14 below are
// likewise one digit shorter.
BENCHMARK_CAPTURE(encode, ean13, orvantis::Symbology::Ean13, "400638133393");
BENCHMARK_CAPTURE(encode, upce, orvantis::Symbology::Upce, "0123456");
BENCHMARK_CAPTURE(encode, ean5, orvantis::Symbology::Ean5, "52495");
BENCHMARK_CAPTURE(encode, itf14, orvantis::Symbology::Itf14, "1001234567890");
BENCHMARK_CAPTURE(encode, itf_40_digits, orvantis::Symbology::Itf, "1234567890123456789012345678901234567890");
BENCHMARK_CAPTURE(encode, c25_industrial, orvantis::Symbology::C25Industrial, "1234567890");

}  // namespace
