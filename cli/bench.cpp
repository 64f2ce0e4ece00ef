// The bench command: times single encodes and SVG renders of eleven fixed samples on
// the main thread, then the parallel batch encoder on 10,000 generated payloads, and
// prints one table on standard output.
#include <array>
#include <charconv>
#include <chrono>
#include <cmath>
#include <string>
#include <vector>

#include "cli/cli.h"
#include "cli/error_debug.h"
#include "core/batch.h"
#include "core/dispatch.h"
#include "core/render/vector.h"

namespace orvantis::cli {
namespace {

struct BenchCase {
    Symbology symbology;
    std::string_view name;
    std::string_view payload;
};

// Every sample is valid for its symbology (check digits included), so a failing
// encode is a defect, never an input error.
constexpr std::array<BenchCase, 11> BENCH_CASES = {{
    {Symbology::Ean13, "EAN-13 (ISO 15420)", "4006381333931"},
    {Symbology::Code128, "Code 128 (ISO 15417)", "ORVANTIS-2026-9876543210"},
    {Symbology::Gs1128, "GS1-128", "[01]09506000134352[17]271231[10]LOT99"},
    {Symbology::Code39, "Code 39 (ISO 16388)", "ORVANTIS-39"},
    {Symbology::Itf14, "ITF-14 (ISO 16390)", "10012345678902"},
    {Symbology::DatabarOmni, "GS1 DataBar Omni", "09506000134352"},
    {Symbology::Qr, "QR Code (ISO 18004)", "https://orvantis.example/bench/qr-model"},
    {Symbology::Datamatrix, "DataMatrix ECC200", "ORVANTIS-DATAMATRIX-ECC200-BENCH"},
    {Symbology::Aztec, "Aztec (ISO 24778)", "ORVANTIS-AZTEC-ISO24778-BENCH"},
    {Symbology::Pdf417, "PDF417 (ISO 15438)", "Orvantis ISO/IEC 15438 PDF417 High-Speed Engine"},
    {Symbology::UspsImb, "USPS IMb (4-State)", "0123456709498765432101234567891"},
}};

struct BatchCase {
    std::string_view name;
    Symbology symbology;
};

constexpr std::array<BatchCase, 3> BATCH_CASES = {{
    {"Parallel Batch Code 128", Symbology::Code128},
    {"Parallel Batch DataMatrix", Symbology::Datamatrix},
    {"Parallel Batch QR Code", Symbology::Qr},
}};

constexpr std::uint32_t DEFAULT_BENCH_ITERATIONS = 5000;
constexpr std::uint32_t WARMUP_ENCODES = 100;
constexpr std::uint32_t MIN_SVG_ITERATIONS = 500;
constexpr std::size_t BATCH_SIZE = 10000;
constexpr std::uint32_t SVG_MODULE_PX = 3;
constexpr std::string_view BENCH_TITLE = "Encoder Benchmark";

constexpr std::size_t NAME_WIDTH = 24;
constexpr std::size_t US_WIDTH = 10;
constexpr std::size_t RATE_WIDTH = 14;
constexpr std::size_t SVG_WIDTH = 14;

using Clock = std::chrono::steady_clock;
static_assert(Clock::is_steady);

// Elapsed seconds between two readings of the monotonic clock; never negative.
double seconds_between(Clock::time_point t0, Clock::time_point t1) {
    const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(t1 - t0).count();
    if (ns <= 0) return 0.0;
    return static_cast<double>(ns / 1'000'000'000) + static_cast<double>(ns % 1'000'000'000) / 1e9;
}

// Keeps the compiler from dropping work whose results are otherwise unused.
void keep_alive(const std::size_t& value) { asm volatile("" : : "r"(&value) : "memory"); }

// Fixed notation with `decimals` digits and no group separators; "inf" and "NaN"
// for the quotients of a zero divisor.
std::string format_fixed(double value, int decimals) {
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value > 0 ? "inf" : "-inf";
    char buf[400];
    const auto r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, decimals);
    return std::string(buf, r.ptr);
}

// Fields are filled with blanks; a wider value is written whole.
void append_left(std::string& line, std::string_view text, std::size_t width) {
    line += text;
    if (text.size() < width) line.append(width - text.size(), ' ');
}

void append_right(std::string& line, std::string_view text, std::size_t width) {
    if (text.size() < width) line.append(width - text.size(), ' ');
    line += text;
}

std::string table_row(std::string_view name, double us_per_symbol, double symbols_per_sec,
                      std::string_view last_column) {  // written as given
    std::string line;
    append_left(line, name, NAME_WIDTH);
    line += " | ";
    append_right(line, format_fixed(us_per_symbol, 2), US_WIDTH);
    line += " | ";
    append_right(line, format_fixed(symbols_per_sec, 0), RATE_WIDTH);
    line += " | ";
    line += last_column;
    line += '\n';
    return line;
}

std::string table_head(std::uint32_t iterations) {
    std::string text = "=== Orvantis ";
    text += BENCH_TITLE;
    text += " (";
    text += std::to_string(iterations);
    text += " ops/symbology) ===\n";
    append_left(text, "Symbology", NAME_WIDTH);
    text += " | ";
    append_right(text, "us/symbol", US_WIDTH);
    text += " | ";
    append_right(text, "symbols/sec", RATE_WIDTH);
    text += " | ";
    append_right(text, "SVG us/sym", SVG_WIDTH);
    text += '\n';
    text.append(NAME_WIDTH, '-');
    text += "-+-";
    text.append(US_WIDTH, '-');
    text += "-+-";
    text.append(RATE_WIDTH, '-');
    text += "-+-";
    text.append(SVG_WIDTH, '-');
    text += '\n';
    return text;
}

// A sample that does not encode is a defect of the core (or an encoder missing from
// this build): the command stops with the error's structural text.
ExitStatus report_sample_failure(const BenchCase& sample, const EncodeError& error) {
    std::string line = "orvantis-cli: bench: sample \"";
    line += sample.name;
    line += "\" failed to encode: ";
    format_error_debug(error, line);
    line += '\n';
    write_standard_error(line);
    return ExitStatus::OutputFailed;
}

// Times one sample: N encodes, then S SVG renders of one more symbol.
ExitStatus run_sample_row(const BenchCase& sample, std::uint32_t iterations, const EncodeOptions& options,
                          std::size_t& total) {
    for (std::uint32_t i = 0; i < WARMUP_ENCODES; ++i) {
        const Result<Symbol> warm = encode_symbology(sample.symbology, sample.payload, options);
        if (warm) total += warm->modules.width;  // errors are discarded unexamined
    }

    const Clock::time_point t0 = Clock::now();
    for (std::uint32_t i = 0; i < iterations; ++i) {
        const Result<Symbol> encoded = encode_symbology(sample.symbology, sample.payload, options);
        if (!encoded) return report_sample_failure(sample, encoded.error());
        total += encoded->modules.width;
    }
    const Clock::time_point t1 = Clock::now();
    const double secs = seconds_between(t0, t1);
    const double n = static_cast<double>(iterations);
    const double us_per_symbol = secs * 1e6 / n;
    const double symbols_per_sec = n / secs;

    const Result<Symbol> symbol = encode_symbology(sample.symbology, sample.payload, options);
    if (!symbol) return report_sample_failure(sample, symbol.error());
    const std::uint32_t svg_iterations = std::max(MIN_SVG_ITERATIONS, iterations / 5);
    const Clock::time_point t2 = Clock::now();
    for (std::uint32_t i = 0; i < svg_iterations; ++i) total += render_svg(*symbol, SVG_MODULE_PX, true).size();
    const Clock::time_point t3 = Clock::now();
    const double svg_us = seconds_between(t2, t3) * 1e6 / static_cast<double>(svg_iterations);

    std::string svg_field;
    append_right(svg_field, format_fixed(svg_us, 2), SVG_WIDTH);
    const std::string line = table_row(sample.name, us_per_symbol, symbols_per_sec, svg_field);
    return write_standard_output(line) ? ExitStatus::Ok : ExitStatus::OutputFailed;
}

// "ORVANTIS-SERIAL-" and the serial in eight digits, serials 0 to 9999.
std::vector<std::string> make_batch_payloads() {
    std::vector<std::string> payloads;
    payloads.reserve(BATCH_SIZE);
    for (std::size_t serial = 0; serial < BATCH_SIZE; ++serial) {
        std::string payload = "ORVANTIS-SERIAL-00000000";
        for (std::size_t i = payload.size(), v = serial; v != 0; v /= 10)
            payload[--i] = static_cast<char>('0' + v % 10);
        payloads.push_back(std::move(payload));
    }
    return payloads;
}

}  // namespace

ExitStatus run_bench_command(std::span<const std::string_view> words) {
    // Argument words are UTF-8 text, as for every other command.
    if (words.size() > 2 && !check_utf8_word(words, 2)) return ExitStatus::UsageError;
    // An absent word or one that is no number runs the default count; 0 is accepted.
    const std::uint32_t iterations =
        (words.size() > 2 ? parse_decimal_u32(words[2]) : std::nullopt).value_or(DEFAULT_BENCH_ITERATIONS);

    if (!write_standard_output(table_head(iterations))) return ExitStatus::OutputFailed;

    const EncodeOptions options;
    std::size_t total = 0;
    for (const BenchCase& sample : BENCH_CASES) {
        if (const ExitStatus status = run_sample_row(sample, iterations, options, total); status != ExitStatus::Ok)
            return status;
    }

    const std::vector<std::string> payloads = make_batch_payloads();
    const double batch_size = static_cast<double>(BATCH_SIZE);
    for (const BatchCase& batch : BATCH_CASES) {
        const Clock::time_point t0 = Clock::now();
        const std::vector<Result<Symbol>> results = encode_batch(batch.symbology, payloads, options);
        const Clock::time_point t1 = Clock::now();
        if (results.size() != BATCH_SIZE) {
            std::string line = "orvantis-cli: bench: internal error: the batch encoder returned ";
            line += std::to_string(results.size());
            line += " results for ";
            line += std::to_string(BATCH_SIZE);
            line += " payloads\n";
            write_standard_error(line);
            return ExitStatus::OutputFailed;
        }
        total += results.size();
        const double secs = seconds_between(t0, t1);
        // The results are released after the row is printed; errors among them are not examined.
        if (!write_standard_output(table_row(batch.name, secs * 1e6 / batch_size, batch_size / secs, "(10,000 batch)")))
            return ExitStatus::OutputFailed;
    }
    keep_alive(total);
    return ExitStatus::Ok;
}

}  // namespace orvantis::cli
