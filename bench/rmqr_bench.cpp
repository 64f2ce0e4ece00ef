// rMQR encode speed: the smallest symbol (R7x43) and the largest, full (R17x139 at M).
#include <benchmark/benchmark.h>

#include <string>

#include "core/families.h"

namespace {

void BM_RmqrEncode(benchmark::State& state) {
    const std::string payload(static_cast<std::size_t>(state.range(0)), 'r');
    const orvantis::EncodeOptions options;
    for (auto _ : state) {
        orvantis::Result<orvantis::Symbol> symbol = orvantis::encode_rmqr(payload, options);
        benchmark::DoNotOptimize(symbol);
    }
}
BENCHMARK(BM_RmqrEncode)->Arg(5)->Arg(150);

}  // namespace
