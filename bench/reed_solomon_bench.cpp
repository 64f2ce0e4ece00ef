// Reed-Solomon block encoding at the sizes the 2-D codes use.
#include <benchmark/benchmark.h>

#include <vector>

#include "core/math/reed_solomon.h"

namespace {

using namespace orvantis;

// QR 40-H block: 15 data bytes, 30 check bytes; 40-L: 118 data, 30 check.
void BM_RsGf256(benchmark::State& state) {
    const std::size_t data_len = static_cast<std::size_t>(state.range(0));
    const std::size_t n = static_cast<std::size_t>(state.range(1));
    std::vector<std::uint8_t> data(data_len);
    for (std::size_t i = 0; i < data_len; ++i) data[i] = static_cast<std::uint8_t>(i * 73 + 5);
    for (auto _ : state) benchmark::DoNotOptimize(rs_encode_gf256(GF256_11D, data, n, 0));
}
BENCHMARK(BM_RsGf256)->Args({15, 30})->Args({118, 30})->Args({156, 62});

// The same blocks through the table-driven encoder that the 2-D codes use (built beforehand).
void BM_Gf256BlockEncoder(benchmark::State& state) {
    const std::size_t data_len = static_cast<std::size_t>(state.range(0));
    const std::size_t n = static_cast<std::size_t>(state.range(1));
    std::vector<std::uint8_t> data(data_len);
    for (std::size_t i = 0; i < data_len; ++i) data[i] = static_cast<std::uint8_t>(i * 73 + 5);
    std::vector<std::uint8_t> check(n);
    const Gf256BlockEncoder& encoder = gf256_block_encoder(GF256_11D, n, 0);
    for (auto _ : state) {
        encoder.encode(data, check);
        benchmark::DoNotOptimize(check.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_Gf256BlockEncoder)->Args({15, 30})->Args({118, 30})->Args({156, 62});

// Aztec 32-layer full range: GF(4096), about 1400 words with a third check words.
void BM_RsGf2m(benchmark::State& state) {
    const GaloisField field = build_galois_field(12, 0x1069);
    const std::size_t data_len = static_cast<std::size_t>(state.range(0));
    const std::size_t n = static_cast<std::size_t>(state.range(1));
    std::vector<std::uint16_t> data(data_len);
    for (std::size_t i = 0; i < data_len; ++i) data[i] = static_cast<std::uint16_t>((i * 733 + 5) & 0xFFF);
    for (auto _ : state) benchmark::DoNotOptimize(rs_encode_gf2m(field, data, n, 1));
}
BENCHMARK(BM_RsGf2m)->Args({20, 10})->Args({1000, 400});

void BM_BuildGaloisField(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(build_galois_field(12, 0x1069));
}
BENCHMARK(BM_BuildGaloisField);

// PDF417 at error-correction level 5 (64 words) and 8 (512 words).
void BM_RsPrimeField(benchmark::State& state) {
    const std::size_t data_len = static_cast<std::size_t>(state.range(0));
    const std::size_t n = static_cast<std::size_t>(state.range(1));
    std::vector<std::uint16_t> data(data_len);
    for (std::size_t i = 0; i < data_len; ++i) data[i] = static_cast<std::uint16_t>((i * 311 + 7) % 929);
    for (auto _ : state) benchmark::DoNotOptimize(rs_encode_prime_field(data, n, 929, 3));
}
BENCHMARK(BM_RsPrimeField)->Args({100, 64})->Args({400, 512});

}  // namespace
