// Writers on a large matrix symbol (177 x 177 modules, the size of a version 40 QR
// Code) and a Code 128 shaped linear symbol, at typical module sizes.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "core/render/audit.h"
#include "core/render/raster.h"
#include "core/render/vector.h"

namespace {

using namespace orvantis;

// Fills every module of a 177 x 177 matrix from a linear congruential generator seeded with 1, so
// each run renders the same pattern, with about half the modules dark.
Symbol matrix_177() {
    Symbol s;
    s.symbology = Symbology::Qr;
    s.kind = SymbologyKind::Matrix;
    s.modules = BitMatrix(177, 177);
    s.quiet_zone = 4;
    std::uint32_t state = 1;
    for (std::size_t y = 0; y < 177; ++y)
        for (std::size_t x = 0; x < 177; ++x) {
            // Unsigned arithmetic wraps modulo 2^32, which the generator relies on; its low bits
            // cycle quickly, so only the top bit is used.
            state = state * 1664525u + 1013904223u;
            if (state >> 31) s.modules.set(x, y);
        }
    return s;
}

// Builds 200 module values of 0 or 1 from the same generator seeded with 7, then lets
// build_linear_symbol turn them into a Code 128 symbol.
Symbol linear_200() {
    std::vector<std::uint8_t> modules(200);
    std::uint32_t state = 7;
    for (auto& m : modules) {
        state = state * 1664525u + 1013904223u;
        m = static_cast<std::uint8_t>(state >> 31);
    }
    return build_linear_symbol(Symbology::Code128, modules, "BENCH", EncodeOptions{}).value();
}

// Both symbols are built once before any benchmark runs, so the timed loops measure only the
// writers.
const Symbol MATRIX = matrix_177();
const Symbol LINEAR = linear_200();

void BM_Grayscale(benchmark::State& state) {
    // A nonzero argument selects the matrix and zero selects the linear symbol.
    const Symbol& s = state.range(0) ? MATRIX : LINEAR;
    for (auto _ : state) benchmark::DoNotOptimize(render_grayscale_block(s, 4));
}
void BM_OneBit(benchmark::State& state) {
    const Symbol& s = state.range(0) ? MATRIX : LINEAR;
    for (auto _ : state) benchmark::DoNotOptimize(render_1bit_block(s, 4));
}
void BM_Png(benchmark::State& state) {
    const Symbol& s = state.range(0) ? MATRIX : LINEAR;
    std::size_t bytes = 0;
    for (auto _ : state) {
        std::string png = render_png(s, 4);
        bytes = png.size();
        benchmark::DoNotOptimize(png);
    }
    // Counts the last PNG's size once per iteration, so the reported rate is output bytes per
    // second.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
}
void BM_Svg(benchmark::State& state) {
    const Symbol& s = state.range(0) ? MATRIX : LINEAR;
    for (auto _ : state) benchmark::DoNotOptimize(render_svg(s, 4, true));
}
void BM_Pdf(benchmark::State& state) {
    const Symbol& s = state.range(0) ? MATRIX : LINEAR;
    for (auto _ : state) benchmark::DoNotOptimize(render_pdf(s, 2.0f));
}
void BM_Eps(benchmark::State& state) {
    const Symbol& s = state.range(0) ? MATRIX : LINEAR;
    for (auto _ : state) benchmark::DoNotOptimize(render_eps(s, 2.0f));
}
void BM_Zpl(benchmark::State& state) {
    const Symbol& s = state.range(0) ? MATRIX : LINEAR;
    // Four dots per module, with the label origin at 0, 0.
    for (auto _ : state) benchmark::DoNotOptimize(render_zpl(s, 4, 0, 0));
}
void BM_Audit(benchmark::State& state) {
    const Symbol& s = state.range(0) ? MATRIX : LINEAR;
    // Audits at four pixels per module and 300 DPI.
    for (auto _ : state) benchmark::DoNotOptimize(audit_quality(s, 4, 300));
}

// Argument 0: linear symbol, 1: 177 x 177 matrix.
BENCHMARK(BM_Grayscale)->Arg(0)->Arg(1);
BENCHMARK(BM_OneBit)->Arg(0)->Arg(1);
BENCHMARK(BM_Png)->Arg(0)->Arg(1);
BENCHMARK(BM_Svg)->Arg(0)->Arg(1);
BENCHMARK(BM_Pdf)->Arg(0)->Arg(1);
BENCHMARK(BM_Eps)->Arg(0)->Arg(1);
BENCHMARK(BM_Zpl)->Arg(0)->Arg(1);
BENCHMARK(BM_Audit)->Arg(0)->Arg(1);

}  // namespace
