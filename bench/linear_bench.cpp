// Encoding speed of the common linear codes, one typical payload each, symbol build
// (packed row, grid of the default bar height, text and label) included.
#include <benchmark/benchmark.h>

#include "core/dispatch.h"

namespace {

using orvantis::Symbology;

void encode(benchmark::State& state, Symbology symbology, const char* payload) {
    const orvantis::EncodeOptions options;
    for (auto _ : state) {
        auto symbol = orvantis::encode_symbology(symbology, payload, options);
        benchmark::DoNotOptimize(symbol);
    }
}

BENCHMARK_CAPTURE(encode, linear_ean13, Symbology::Ean13, "400638133393");
BENCHMARK_CAPTURE(encode, linear_ean8, Symbology::Ean8, "9638507");
BENCHMARK_CAPTURE(encode, linear_upca, Symbology::Upca, "03600029145");
BENCHMARK_CAPTURE(encode, linear_code128, Symbology::Code128, "ORD-2024/0815-774411");
BENCHMARK_CAPTURE(encode, linear_code39, Symbology::Code39, "ORVANTIS-1234");
BENCHMARK_CAPTURE(encode, linear_code93, Symbology::Code93, "ORVANTIS-1234");
BENCHMARK_CAPTURE(encode, linear_itf14, Symbology::Itf14, "1001234567890");
BENCHMARK_CAPTURE(encode, linear_codabar, Symbology::Codabar, "A40156B");

}  // namespace
