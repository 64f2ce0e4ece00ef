// Aztec Code encoding speed: the whole family entry on a label-sized payload and
// on 1000 bytes, and an Aztec Rune.
#include <benchmark/benchmark.h>

#include <string>

#include "core/families.h"

namespace {

// 40 bytes as on a shipping label: upper-case words, digits and punctuation.
const std::string TYPICAL = "SHIP TO ACME CORP 4711/2024-05 DOCK B-17";

// 1000 bytes mixing upper-case text (5-bit Upper mode) with lower-case,
// digit and byte runs (Binary Shift), so runs of every length come up.
std::string mixed_payload() {
    const std::string pieces[] = {"ORDER ", "12345678", "Hello, World! ", "ABC DEF ", "\x01\x02\xff", "x"};
    std::string s;
    for (std::size_t i = 0; s.size() < 1000; ++i) s += pieces[i % std::size(pieces)];
    s.resize(1000);
    return s;
}

const std::string MIXED = mixed_payload();

void BM_AztecSymbol(benchmark::State& state, const std::string& payload) {
    for (auto _ : state) {
        auto symbol = orvantis::encode_aztec_family(orvantis::Symbology::Aztec, payload, {});
        benchmark::DoNotOptimize(symbol);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * payload.size()));
}

void BM_AztecRune(benchmark::State& state) {
    for (auto _ : state) {
        auto symbol = orvantis::encode_aztec_family(orvantis::Symbology::AztecRunes, "173", {});
        benchmark::DoNotOptimize(symbol);
    }
}

BENCHMARK_CAPTURE(BM_AztecSymbol, typical_40, TYPICAL);
BENCHMARK_CAPTURE(BM_AztecSymbol, mixed_1000, MIXED);
BENCHMARK(BM_AztecRune);

}  // namespace
