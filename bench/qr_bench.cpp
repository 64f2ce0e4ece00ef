// QR Code encoding speed: a web address at level M and 1000- and 2900-byte payloads,
// each beside libqrencode encoding the same bytes in one 8-bit segment at the same level.
#include <benchmark/benchmark.h>

#include <string>

#include "core/dispatch.h"

#ifdef ORVANTIS_HAVE_QRENCODE
#include <qrencode.h>
#endif

namespace {

using orvantis::EncodeOptions;
using orvantis::Symbology;

const std::string WEB_ADDRESS = "https://www.orvantis.example/docs/qr-v2";  // 39 characters

// Printable ASCII with lower case: byte mode, no ECI.
std::string text_payload(std::size_t n) {
    std::string s(n, ' ');
    for (std::size_t i = 0; i < n; ++i) s[i] = static_cast<char>(33 + (i * 7919 + 13) % 94);
    return s;
}

const std::string PAYLOAD_1000 = text_payload(1000);
const std::string PAYLOAD_2900 = text_payload(2900);

// ecc_level option: 2 is M, 1 is L (2900 bytes exceed level M's 2331).
void orvantis_qr(benchmark::State& state, const std::string& payload, std::uint8_t ecc_level) {
    EncodeOptions options;
    options.ecc_level = ecc_level;
    for (auto _ : state) {
        auto symbol = orvantis::encode_symbology(Symbology::Qr, payload, options);
        if (!symbol.ok()) state.SkipWithError("encode failed");
        benchmark::DoNotOptimize(symbol);
    }
    state.SetLabel(orvantis::encode_symbology(Symbology::Qr, payload, options)->version_label);
}

BENCHMARK_CAPTURE(orvantis_qr, web_address_M, WEB_ADDRESS, 2);
BENCHMARK_CAPTURE(orvantis_qr, bytes_1000_M, PAYLOAD_1000, 2);
BENCHMARK_CAPTURE(orvantis_qr, bytes_2900_L, PAYLOAD_2900, 1);

#ifdef ORVANTIS_HAVE_QRENCODE
void libqrencode_qr(benchmark::State& state, const std::string& payload, QRecLevel level) {
    const auto* data = reinterpret_cast<const unsigned char*>(payload.data());
    const int size = static_cast<int>(payload.size());
    for (auto _ : state) {
        QRcode* code = QRcode_encodeData(size, data, 0, level);
        if (!code) state.SkipWithError("libqrencode failed");
        benchmark::DoNotOptimize(code);
        QRcode_free(code);
    }
    QRcode* code = QRcode_encodeData(size, data, 0, level);
    if (code) state.SetLabel("version " + std::to_string(code->version));
    QRcode_free(code);
}

BENCHMARK_CAPTURE(libqrencode_qr, web_address_M, WEB_ADDRESS, QR_ECLEVEL_M);
BENCHMARK_CAPTURE(libqrencode_qr, bytes_1000_M, PAYLOAD_1000, QR_ECLEVEL_M);
BENCHMARK_CAPTURE(libqrencode_qr, bytes_2900_L, PAYLOAD_2900, QR_ECLEVEL_L);
#endif

}  // namespace
