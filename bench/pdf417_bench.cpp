// Stacked codes encoding speed: PDF417 at two sizes, MicroPDF417 and Codablock F.
#include <benchmark/benchmark.h>

#include <string>

#include "core/families.h"

namespace {

using orvantis::Symbology;

// A shipping-label payload of 60 bytes and a 600-byte document block.
const std::string LABEL = "SHIP TO: ACME GMBH, 10115 BERLIN; PO 2024-0815; 12 PCS; 7 KG";

std::string document() {
    std::string s;
    for (int i = 0; s.size() < 600; ++i) s += "Line " + std::to_string(i) + ": 0123456789 abcdefghij ABCDEFGHIJ\n";
    s.resize(600);
    return s;
}
// Built once before any benchmark runs, so only encoding is timed.
const std::string DOCUMENT = document();

// The symbology is a parameter, so one body serves PDF417 and MicroPDF417; the empty braces give
// default options.
void BM_Pdf417Family(benchmark::State& state, Symbology id, const std::string& payload) {
    for (auto _ : state) {
        auto symbol = orvantis::encode_pdf417_family(id, payload, {});
        benchmark::DoNotOptimize(symbol);
    }
    // Bytes per second lets the 60-byte and 600-byte rows be compared.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * payload.size()));
}

void BM_CodablockF(benchmark::State& state, const std::string& payload) {
    for (auto _ : state) {
        auto symbol = orvantis::encode_codablock_f(payload, {});
        benchmark::DoNotOptimize(symbol);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * payload.size()));
}

BENCHMARK_CAPTURE(BM_Pdf417Family, pdf417_label_60, Symbology::Pdf417, LABEL);
BENCHMARK_CAPTURE(BM_Pdf417Family, pdf417_document_600, Symbology::Pdf417, DOCUMENT);
BENCHMARK_CAPTURE(BM_Pdf417Family, micro_pdf417_label_60, Symbology::MicroPdf417, LABEL);
BENCHMARK_CAPTURE(BM_CodablockF, label_60, LABEL);
BENCHMARK_CAPTURE(BM_CodablockF, document_600, DOCUMENT);

}  // namespace
