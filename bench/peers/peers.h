// Orvantis against other barcode generators in one process: the workloads, the
// contenders that run them, and the timing of rows of contenders back to back.
#ifndef ORVANTIS_BENCH_PEERS_H
#define ORVANTIS_BENCH_PEERS_H

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace orvantis::bench {

// Which peers can make a workload's symbology, and with which settings.
enum class ZxingFormat {
    None,
    Ean13,
    Ean8,
    UpcA,
    UpcE,
    Code128,
    Code39,
    Code93,
    Itf,
    Codabar,
    Qr,
    DataMatrix,
    Pdf417,
    Aztec
};
enum class QrencodePeer { None, QrLevelM, MicroQrM4LevelQ };

struct Workload {
    std::string name;
    bool linear;                // 1-D codes have a lower encode goal than 2-D ones
    std::uint32_t orvantis_id;  // symbology id of the C interface
    std::string payload;        // the same bytes for every contender
    ZxingFormat zxing;
    int zxing_ecc;  // MultiFormatWriter's 0..8 scale; -1 keeps its default
    QrencodePeer qrencode;
    bool dmtx;
};

// One contender of a row: `run` performs one operation and says whether it succeeded;
// `describe` names the symbol it makes, to show the payloads are equivalent.
struct Contender {
    std::string name;
    std::function<bool()> run;
    std::function<std::string()> describe;
};

enum class Operation { Encode, EncodeSvg };

// Orvantis first, then every peer that supports the workload's symbology.
std::vector<Contender> make_contenders(const Workload& workload, Operation operation);

// The versions of Orvantis and of the peers this program runs, for the table's head.
std::string contender_versions();

struct TimingPlan {
    int rounds;
    double batch_ms;  // wall time of one contender's batch in one round
};

// Median microseconds per operation of each contender, in the order given. Every
// round runs each contender's batch once, the starting contender rotating per round.
std::vector<double> time_row(const std::vector<Contender>& contenders, const TimingPlan& plan);

}  // namespace orvantis::bench

#endif
