// Code 128 encoding speed: the optimiser alone and the whole family entry.
#include <benchmark/benchmark.h>

#include <string>

#include "core/families.h"
#include "core/linear/code128.h"

namespace {

// A typical label payload of 20 characters: letters, a digit run, a separator.
const std::string TYPICAL = "ORD-2024/0815-774411";

// 1000 characters that keep the optimiser busy: digit runs of odd and even
// length, upper and lower case, punctuation and control characters.
std::string mixed_payload() {
    const std::string pieces[] = {"12345", "ABCDEF", "abc", "\t", "987654", "Hello, World! ", "7", "\x01\x02"};
    std::string s;
    for (std::size_t i = 0; s.size() < 1000; ++i) s += pieces[i % std::size(pieces)];
    s.resize(1000);
    return s;
}

void BM_Code128Codewords(benchmark::State& state, const std::string& payload) {
    for (auto _ : state) {
        auto codewords = orvantis::encode_code128_codewords(payload, false);
        benchmark::DoNotOptimize(codewords);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * payload.size()));
}

void BM_Code128Symbol(benchmark::State& state, const std::string& payload) {
    for (auto _ : state) {
        auto symbol = orvantis::encode_code128_family(orvantis::Symbology::Code128, payload, {});
        benchmark::DoNotOptimize(symbol);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * payload.size()));
}

const std::string MIXED = mixed_payload();

BENCHMARK_CAPTURE(BM_Code128Codewords, typical_20, TYPICAL);
BENCHMARK_CAPTURE(BM_Code128Codewords, mixed_1000, MIXED);
BENCHMARK_CAPTURE(BM_Code128Symbol, typical_20, TYPICAL);
BENCHMARK_CAPTURE(BM_Code128Symbol, mixed_1000, MIXED);

}  // namespace
