// MaxiCode encode speed: a short Mode 4 text, a full Mode 4 symbol of mixed case and
// digits, and a Mode 2 structured carrier message. No peer writes MaxiCode.
#include <benchmark/benchmark.h>

#include <string>

#include "core/families.h"

namespace {

const std::string& payload(std::int64_t which) {
    static const std::string samples[] = {
        "ORVANTIS MAXICODE BENCH",
        "FULL SYMBOL 0123456789012345678 THE QUICK BROWN FOX JUMPS OVER THE LAZY DOG, 2024/06/30 #42 abc",
        "[)>\x1E" "01\x1D" "96152382802\x1D" "840\x1D" "001\x1D" "1Z00004951\x1DUPSN\x1D" "06X610\x1D" "159\x1D"
        "1234567\x1D" "1/1\x1D\x1DY\x1D" "634 ALPHA DR\x1DPITTSBURGH\x1DPA\x1E\x04",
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
