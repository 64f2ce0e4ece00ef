// orvantis_peers: Orvantis against zxing-cpp's writer, libqrencode and libdmtx on the
// same payloads in one process. Each row (a workload, encode alone or encode + SVG)
// runs its contenders back to back in rounds and prints the median time of each, the
// ratio fastest peer / Orvantis and whether that ratio reaches the row's goal.
//
//   orvantis_peers [--rounds N] [--batch-ms MS] [--filter TEXT] [--sizes]
#include <algorithm>
#include <charconv>
#include <cstdio>
#include <exception>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "bench/peers/peers.h"

namespace orvantis::bench {
namespace {

constexpr double LINEAR_ENCODE_GOAL = 3;
constexpr double MATRIX_ENCODE_GOAL = 5;
constexpr double SVG_GOAL = 5;

// Printable ASCII spread over the whole range, lower case included, so that QR Code
// takes it in byte mode.
std::string text_payload(std::size_t length) {
    std::string text(length, ' ');
    for (std::size_t i = 0; i < length; ++i) text[i] = static_cast<char>(33 + (i * 7919 + 13) % 94);
    return text;
}

// Every payload is valid as it stands for every contender, check digits included.
// Error-correction levels match Orvantis's default: QR M (zxing-cpp 4 of 8), PDF417
// security level 2. Aztec: Orvantis adds 23 %; zxing-cpp gets 2 of its 0..8 scale,
// which is not stated in percent. Micro QR: Orvantis picks M4-Q for twelve
// alphanumeric characters, which libqrencode is asked for. `--sizes` lists the symbols.
std::vector<Workload> workloads() {
    using Z = ZxingFormat;
    using Q = QrencodePeer;
    return {
        {"EAN-13", true, 110, "4006381333931", Z::Ean13, -1, Q::None, false},
        {"EAN-8", true, 111, "96385074", Z::Ean8, -1, Q::None, false},
        {"UPC-A", true, 112, "036000291452", Z::UpcA, -1, Q::None, false},
        {"UPC-E", true, 113, "01234565", Z::UpcE, -1, Q::None, false},
        {"Code 128", true, 100, "ORVANTIS-2026-9876543210", Z::Code128, -1, Q::None, false},
        {"Code 39", true, 120, "ORVANTIS-39", Z::Code39, -1, Q::None, false},
        {"Code 93", true, 123, "ORVANTIS-93", Z::Code93, -1, Q::None, false},
        {"ITF-14", true, 131, "10012345678902", Z::Itf, -1, Q::None, false},
        {"Codabar", true, 140, "A40156B", Z::Codabar, -1, Q::None, false},
        {"QR v3-M", false, 200, "https://orvantis.example/bench/qr-model", Z::Qr, 4, Q::QrLevelM, false},
        {"QR v26-M (1000 bytes)", false, 200, text_payload(1000), Z::Qr, 4, Q::QrLevelM, false},
        {"Micro QR M4-Q", false, 201, "ORVANTIS-MQR", Z::None, -1, Q::MicroQrM4LevelQ, false},
        {"Data Matrix 24x24", false, 210, "ORVANTIS-DATAMATRIX-ECC200-BENCH", Z::DataMatrix, -1, Q::None, true},
        {"Data Matrix 88x88", false, 210, text_payload(500), Z::DataMatrix, -1, Q::None, true},
        {"PDF417", false, 300, "Orvantis ISO/IEC 15438 PDF417 High-Speed Engine", Z::Pdf417, 2, Q::None, false},
        {"Aztec", false, 220, "ORVANTIS-AZTEC-ISO24778-BENCH", Z::Aztec, 2, Q::None, false},
    };
}

constexpr std::string_view PEERS[] = {"zxing-cpp", "libqrencode", "libdmtx"};
constexpr int NAME_WIDTH = 24;
constexpr int OPERATION_WIDTH = 12;
constexpr int TIME_WIDTH = 11;

struct Settings {
    TimingPlan plan{201, 0.5};
    std::string filter;
    bool sizes = false;
};

std::optional<double> number_of(std::string_view word) {
    double value = 0;
    const auto r = std::from_chars(word.data(), word.data() + word.size(), value);
    if (r.ec != std::errc{} || r.ptr != word.data() + word.size() || !(value > 0)) return std::nullopt;
    return value;
}

std::optional<Settings> parse_arguments(int argc, char** argv) {
    Settings settings;
    for (int i = 1; i < argc; ++i) {
        const std::string_view word = argv[i];
        if (word == "--sizes") {
            settings.sizes = true;
            continue;
        }
        if (i + 1 >= argc) return std::nullopt;
        const std::string_view value = argv[++i];
        if (word == "--filter") {
            settings.filter = value;
        } else if (word == "--rounds" && number_of(value)) {
            settings.plan.rounds = static_cast<int>(*number_of(value));
        } else if (word == "--batch-ms" && number_of(value)) {
            settings.plan.batch_ms = *number_of(value);
        } else {
            return std::nullopt;
        }
    }
    if (settings.plan.rounds < 1) return std::nullopt;
    return settings;
}

std::string fixed(double value, int decimals) {
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    return text;
}

std::string cell(std::string_view text, int width, bool left = false) {
    const std::string s(text);
    const std::size_t pad = s.size() < static_cast<std::size_t>(width) ? static_cast<std::size_t>(width) - s.size() : 0;
    return left ? s + std::string(pad, ' ') : std::string(pad, ' ') + s;
}

void print_head(const Settings& settings) {
    std::printf(
        "=== Orvantis against its peers: median us per operation of %d rounds, %s ms batches back to back ===\n",
        settings.plan.rounds, fixed(settings.plan.batch_ms, 1).c_str());
    std::printf("%s\n", contender_versions().c_str());
    std::string line = cell("Workload", NAME_WIDTH, true) + " | " + cell("Operation", OPERATION_WIDTH, true) + " | " +
                       cell("orvantis", TIME_WIDTH);
    for (std::string_view peer : PEERS) line += " | " + cell(peer, TIME_WIDTH);
    line += " | peer/orvantis | goal | result";
    std::printf("%s\n%s\n", line.c_str(), std::string(line.size(), '-').c_str());
}

// One row: the times in the table's column order, the ratio and the verdict.
bool print_row(const Workload& workload, Operation operation, const std::vector<Contender>& contenders,
               const std::vector<double>& us) {
    const double goal = operation == Operation::EncodeSvg ? SVG_GOAL
                        : workload.linear                 ? LINEAR_ENCODE_GOAL
                                                          : MATRIX_ENCODE_GOAL;
    std::string line = cell(workload.name, NAME_WIDTH, true) + " | " +
                       cell(operation == Operation::Encode ? "encode" : "encode + SVG", OPERATION_WIDTH, true) + " | " +
                       cell(fixed(us[0], 3), TIME_WIDTH);
    std::optional<double> fastest_peer;
    for (std::string_view peer : PEERS) {
        std::string time = "-";
        for (std::size_t i = 1; i < contenders.size(); ++i) {
            if (contenders[i].name != peer) continue;
            time = fixed(us[i], 3);
            fastest_peer = std::min(fastest_peer.value_or(us[i]), us[i]);
        }
        line += " | " + cell(time, TIME_WIDTH);
    }
    const double ratio = fastest_peer ? *fastest_peer / us[0] : 0;
    const bool pass = ratio >= goal;
    line += " | " + cell(fixed(ratio, 2) + "x", 13) + " | " + cell(fixed(goal, 0) + "x", 4) + " | " +
            (pass ? "PASS" : "FAIL");
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
    return pass;
}

void print_sizes(const std::vector<Workload>& selected) {
    std::printf("=== Symbols made by each contender ===\n");
    for (const Workload& workload : selected) {
        std::string line = workload.name + ":";
        for (const Contender& c : make_contenders(workload, Operation::Encode))
            line += "  " + c.name + " " + c.describe() + ";";
        std::printf("%s\n", line.c_str());
    }
    std::printf("\n");
}

int run(const Settings& settings) {
    std::vector<Workload> selected;
    for (Workload& workload : workloads())
        if (workload.name.find(settings.filter) != std::string::npos) selected.push_back(std::move(workload));
    if (settings.sizes) print_sizes(selected);

    // The first row timed ran slower than the same row timed later, run after run (the
    // clock and the caches still settling), so the first workload runs once untimed.
    if (!selected.empty()) time_row(make_contenders(selected.front(), Operation::Encode), settings.plan);

    print_head(settings);
    int rows = 0;
    int passed = 0;
    for (const Workload& workload : selected) {
        for (Operation operation : {Operation::Encode, Operation::EncodeSvg}) {
            const std::vector<Contender> contenders = make_contenders(workload, operation);
            passed += print_row(workload, operation, contenders, time_row(contenders, settings.plan)) ? 1 : 0;
            ++rows;
        }
    }
    std::printf("%d of %d rows reach the goal\n", passed, rows);
    return 0;
}

}  // namespace
}  // namespace orvantis::bench

int main(int argc, char** argv) {
    const std::optional<orvantis::bench::Settings> settings = orvantis::bench::parse_arguments(argc, argv);
    if (!settings) {
        std::fprintf(stderr, "usage: orvantis_peers [--rounds N] [--batch-ms MS] [--filter TEXT] [--sizes]\n");
        return 2;
    }
    try {
        return orvantis::bench::run(*settings);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "orvantis_peers: %s\n", e.what());
        return 1;
    }
}
