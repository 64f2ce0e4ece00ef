// MaxiCode encode speed: a short text, a full symbol of mixed case and digits, and one
// that latches between Code Sets A and B at every byte. No peer writes MaxiCode.
#include <benchmark/benchmark.h>

#include <string>

#include "core/families.h"

namespace {

const std::string& payload(std::int64_t which) {
    static const std::string samples[] = {
        "ORVANTIS MAXICODE BENCH",
        "FULL SYMBOL 0123456789 THE QUICK BROWN FOX JUMPS OVER THE LAZY DOG, 2024/06/30 #42 abc",
        "aBcDeFgHiJkLmNoPqRsTuVwXyZaBcDeFgHiJkLmNoPqR",
    };
    return samples[which];
}

void BM_MaxiCode(benchmark::State& state) {
    const std::string& text = payload(state.range(0));
    const orvantis::EncodeOptions options;
    for (auto _ : state) {
        orvantis::Result<orvantis::Symbol> r = orvantis::encode_maxicode(text, options);
        if (!r) state.SkipWithError("encode failed");
        benchmark::DoNotOptimize(r);
    }
}
BENCHMARK(BM_MaxiCode)->Arg(0)->Arg(1)->Arg(2);

}  // namespace
