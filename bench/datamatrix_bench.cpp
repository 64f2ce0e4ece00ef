// Data Matrix encode speed against zxing-cpp's writer and libdmtx's encoder, measured in
// the same run: the 32-character bench sample and a 1500-byte text (a 144x144 symbol here).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

#include "core/families.h"

#ifdef ORVANTIS_HAVE_ZXING
#include <ZXing/BarcodeFormat.h>
#include <ZXing/BitMatrix.h>
#include <ZXing/MultiFormatWriter.h>
#endif
#ifdef ORVANTIS_HAVE_DMTX
#include <dmtx.h>
#endif

namespace {

// Argument 0 of every benchmark below selects this text, so all three encoders time the same
// bytes.
const std::string SAMPLE = "ORVANTIS-DATAMATRIX-ECC200-BENCH";

// Printable ASCII from a fixed linear congruential sequence.
std::string text_of(std::size_t length) {
    std::string s;
    s.reserve(length);
    std::uint32_t x = 12345;
    for (std::size_t i = 0; i < length; ++i) {
        // A fixed seed and multiplier give the same text on every run; bits 16 and up, taken mod
        // 95, map onto ' ' through '~', so 0 gives ' ' and 94 gives '~'.
        x = x * 1103515245u + 12345u;
        s += static_cast<char>(' ' + (x >> 16) % 95);
    }
    return s;
}

const std::string& payload(std::int64_t which) {
    // A function-local static builds the 1500-byte text once, on first use; any argument other
    // than 0 selects it.
    static const std::string large = text_of(1500);
    return which == 0 ? SAMPLE : large;
}

void BM_Orvantis(benchmark::State& state) {
    const std::string& p = payload(state.range(0));
    const orvantis::EncodeOptions options;
    for (auto _ : state) {
        auto symbol = orvantis::encode_datamatrix_family(orvantis::Symbology::Datamatrix, p, options);
        // Reports the run as an error rather than timing failed encodes as if they had succeeded.
        if (!symbol) state.SkipWithError("encode failed");
        benchmark::DoNotOptimize(symbol);
    }
}
// ArgName labels the runs large:0 for the sample and large:1 for the 1500-byte text.
BENCHMARK(BM_Orvantis)->Name("DataMatrix/orvantis")->ArgName("large")->Arg(0)->Arg(1);

#ifdef ORVANTIS_HAVE_ZXING
void BM_Zxing(benchmark::State& state) {
    const std::string& p = payload(state.range(0));
    const ZXing::MultiFormatWriter writer(ZXing::BarcodeFormat::DataMatrix);
    for (auto _ : state) {
        ZXing::BitMatrix m = writer.encode(p, 0, 0);
        benchmark::DoNotOptimize(m);
    }
}
BENCHMARK(BM_Zxing)->Name("DataMatrix/zxing-cpp")->ArgName("large")->Arg(0)->Arg(1);
#endif

#ifdef ORVANTIS_HAVE_DMTX
void BM_Dmtx(benchmark::State& state) {
    // A copy rather than a reference, since dmtxEncodeDataMatrix takes a non-const byte pointer.
    std::string p = payload(state.range(0));
    for (auto _ : state) {
        // Create and destroy sit inside the loop, so each timed iteration includes the encoder's
        // setup and release; module size 1 and margin 0 make the rendered image the bare module
        // matrix.
        DmtxEncode* enc = dmtxEncodeCreate();
        dmtxEncodeSetProp(enc, DmtxPropModuleSize, 1);
        dmtxEncodeSetProp(enc, DmtxPropMarginSize, 0);
        if (dmtxEncodeDataMatrix(enc, static_cast<int>(p.size()), reinterpret_cast<unsigned char*>(p.data())) !=
            DmtxPass)
            state.SkipWithError("libdmtx encode failed");
        benchmark::DoNotOptimize(enc);
        dmtxEncodeDestroy(&enc);
    }
}
BENCHMARK(BM_Dmtx)->Name("DataMatrix/libdmtx")->ArgName("large")->Arg(0)->Arg(1);
#endif

}  // namespace
