// DotCode encode speed: a short label payload and a text that fills a grid near the
// 200-module limit (every trial places and scores up to eight masks).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

#include "core/families.h"

namespace {

// Printable ASCII from a fixed linear congruential sequence.
std::string text_of(std::size_t length) {
    std::string s;
    s.reserve(length);
    std::uint32_t x = 12345;
    for (std::size_t i = 0; i < length; ++i) {
        x = x * 1103515245u + 12345u;
        s += static_cast<char>(' ' + (x >> 16) % 95);
    }
    return s;
}

void BM_DotCode(benchmark::State& state) {
    const std::string payload = state.range(0) == 0 ? std::string("ORVANTIS-DOTCODE-0123456789") : text_of(900);
    const orvantis::EncodeOptions options;
    for (auto _ : state) {
        auto r = orvantis::encode_dotcode(payload, options);
        if (!r) state.SkipWithError("encode failed");
        benchmark::DoNotOptimize(r);
    }
}
BENCHMARK(BM_DotCode)->Arg(0)->Arg(1);

}  // namespace
