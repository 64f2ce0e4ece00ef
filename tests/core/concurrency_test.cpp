// Encoders share only constant tables and build the rest within the call; several threads
// encoding at the same time must get exactly what one thread gets. The sanitizer builds (thread sanitizer
// included, in the test script) watch the same run for races.
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "core/dispatch.h"

namespace orvantis {
namespace {

struct Job {
    Symbology symbology;
    std::string payload;
    std::uint8_t ecc_level;
};

std::vector<Job> jobs() {
    std::vector<Job> out;
    const Symbology matrix[] = {Symbology::Qr,      Symbology::MicroQr,   Symbology::Rmqr,   Symbology::Datamatrix,
                                Symbology::Aztec,   Symbology::Maxicode,  Symbology::Pdf417, Symbology::MicroPdf417,
                                Symbology::Dotcode, Symbology::CodablockF};
    for (int i = 0; i < 40; ++i) {
        // Lengths spread so that many check-word counts, and so many tables, are met.
        std::string payload(static_cast<std::size_t>(1 + (i * 37) % 160), static_cast<char>('A' + i % 26));
        for (Symbology s : matrix)
            out.push_back(
                {s, s == Symbology::MicroQr ? payload.substr(0, 8) : payload, static_cast<std::uint8_t>(i % 5)});
    }
    // Aztec symbols in GF(1024) and GF(4096), whose division tables each call builds.
    for (std::size_t length : {900u, 1800u}) out.push_back({Symbology::Aztec, std::string(length, 'Z'), 2});
    out.push_back({Symbology::Auspost, "1234567812345678", 2});
    out.push_back({Symbology::Mailmark, "11210012341234567AB19XY1A", 2});
    out.push_back({Symbology::UspsImb, "0123456709498765432101234567891", 2});
    return out;
}

std::vector<std::string> encode_all(const std::vector<Job>& work) {
    std::vector<std::string> out;
    for (const Job& job : work) {
        EncodeOptions options;
        options.ecc_level = job.ecc_level;
        Result<Symbol> r = encode_symbology(job.symbology, job.payload, options);
        if (!r) {
            out.push_back("error: " + format_error_message(r.error()));
            continue;
        }
        const BitMatrix& m = r->modules;
        std::string digest = r->version_label + ":";
        for (std::uint64_t w : m.words) digest.append(reinterpret_cast<const char*>(&w), sizeof w);
        out.push_back(std::move(digest));
    }
    return out;
}

TEST(ConcurrentEncode, EveryThreadGetsWhatOneThreadGets) {
    const std::vector<Job> work = jobs();
    std::vector<std::vector<std::string>> results(8);
    {
        std::vector<std::jthread> threads;
        for (auto& slot : results) threads.emplace_back([&work, &slot] { slot = encode_all(work); });
    }
    const std::vector<std::string> alone = encode_all(work);
    for (const auto& r : results) EXPECT_TRUE(r == alone);
}

}  // namespace
}  // namespace orvantis
