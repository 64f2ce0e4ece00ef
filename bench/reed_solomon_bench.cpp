// Reed-Solomon block encoding at the sizes the 2-D codes use.
#include <benchmark/benchmark.h>

#include <vector>

#include "core/math/reed_solomon.h"

namespace {

using namespace orvantis;

// QR 40-H block: 15 data bytes, 30 check bytes; 40-L: 118 data, 30 check; a Data Matrix
// 144x144 block, 156 data and 62 check. Tables built by the compiler, as the 2-D codes have them.
constexpr RsBlockEncoders<30, 62> BLOCK_ENCODERS(GF256_11D, 0);

void BM_RsBlockEncoder(benchmark::State& state) {
    const std::size_t data_len = static_cast<std::size_t>(state.range(0));
    const std::size_t n = static_cast<std::size_t>(state.range(1));
    std::vector<std::uint8_t> data(data_len);
    for (std::size_t i = 0; i < data_len; ++i) data[i] = static_cast<std::uint8_t>(i * 73 + 5);
    std::vector<std::uint8_t> check(n);
    const RsBlockEncoder encoder = BLOCK_ENCODERS[n];
    for (auto _ : state) {
        encoder.encode(data.data(), data.size(), 1, check.data(), 1);
        benchmark::DoNotOptimize(check.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_RsBlockEncoder)->Args({15, 30})->Args({118, 30})->Args({156, 62});

// Aztec blocks, tables built in each call: a compact symbol in GF(256), a full one of 22
// layers in GF(1024) and the full range of 32 layers in GF(4096), about 1400 words with a
// quarter check words.
template <unsigned M>
void BM_RsGf2m(benchmark::State& state, const ConstantGaloisField<M>& field) {
    const std::size_t data_len = static_cast<std::size_t>(state.range(0));
    const std::size_t n = static_cast<std::size_t>(state.range(1));
    std::vector<std::uint16_t> data(data_len);
    for (std::size_t i = 0; i < data_len; ++i) data[i] = static_cast<std::uint16_t>((i * 733 + 5) % field.size);
    for (auto _ : state) benchmark::DoNotOptimize(rs_encode_gf2m(field, data, n, 1));
}
BENCHMARK_CAPTURE(BM_RsGf2m, gf256, GF256_12D_WORDS)->Args({40, 20});
BENCHMARK_CAPTURE(BM_RsGf2m, gf1024, GF1024_409)->Args({600, 200});
BENCHMARK_CAPTURE(BM_RsGf2m, gf4096, GF4096_1069)->Args({20, 10})->Args({1100, 330});

// PDF417 at error-correction level 5 (64 words) and 8 (512 words).
void BM_RsPrimeField(benchmark::State& state) {
    const std::size_t data_len = static_cast<std::size_t>(state.range(0));
    const std::size_t n = static_cast<std::size_t>(state.range(1));
    std::vector<std::uint16_t> data(data_len);
    for (std::size_t i = 0; i < data_len; ++i) data[i] = static_cast<std::uint16_t>((i * 311 + 7) % 929);
    std::vector<std::uint16_t> generator(n + 1);
    prime_field_generator(n, 929, 3, generator.data());
    std::vector<std::uint16_t> check(n);
    for (auto _ : state) {
        rs_encode_prime_field(generator, 929, data.data(), data.size(), 1, check.data(), 1);
        benchmark::DoNotOptimize(check.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_RsPrimeField)->Args({100, 64})->Args({400, 512});

}  // namespace
