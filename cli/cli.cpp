#include "cli/cli.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "core/dispatch.h"
#include "core/error.h"
#include "core/render/audit.h"
#include "core/render/raster.h"
#include "core/render/vector.h"
#include "core/text.h"

namespace orvantis::cli {
namespace {

constexpr std::string_view PROGRAM_NAME = "orvantis-cli";
constexpr std::string_view VERSION = "1.0.0";
constexpr std::string_view TAGLINE = "fast, exact barcode engine";
constexpr std::string_view ENCODE_USAGE =
    "Usage: orvantis-cli encode <symbology> <data> [svg|png|pdf|eps|zpl] [out_file]\n";

// Pixels per module for SVG and PNG, dots per module for ZPL and the audit.
constexpr std::uint32_t MODULE_PX = EncodeOptions{}.module_px;
constexpr float MODULE_PT = 2.0f;  // PDF and EPS
constexpr std::uint32_t ZPL_ORIGIN_X = 20;
constexpr std::uint32_t ZPL_ORIGIN_Y = 20;
constexpr std::uint32_t AUDIT_DPI = EncodeOptions{}.dpi;
constexpr std::string_view DEFAULT_FORMAT = "svg";

// Writes all of `bytes` to `fd`, resuming after partial writes and signals.
// Returns 0, or the errno of the failed write.
int write_all(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return 0;
}

void report_output_failure(std::string_view target, int error) {
    std::string line;
    line += PROGRAM_NAME;
    line += ": failed writing output to ";
    line += target;
    line += ": ";
    line += std::strerror(error);
    line += '\n';
    write_standard_error(line);
}

// Creates or truncates the file (0666 before the umask) and writes every byte.
// Returns 0, or the errno of the step that failed; a created file stays.
int write_output_file(const std::string& path, std::string_view bytes) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0) return errno;
    const int write_error = write_all(fd, bytes);
    // close() can be the first to see a deferred write error (NFS, quotas).
    const int close_error = ::close(fd) == 0 ? 0 : errno;
    return write_error != 0 ? write_error : close_error;
}

// Appends `text` left-aligned in a field of `width` characters. Widths count
// Unicode scalar values, so the en dash of "QR Code (V1–V40)" takes one place.
void append_padded(std::string& out, std::string_view text, std::size_t width) {
    out += text;
    std::size_t chars = 0;
    for (unsigned char byte : text)
        if ((byte & 0xC0) != 0x80) ++chars;  // every byte but a UTF-8 continuation byte starts a character
    if (chars < width) out.append(width - chars, ' ');
}

void append_right_aligned(std::string& out, std::string_view text, std::size_t width) {
    if (text.size() < width) out.append(width - text.size(), ' ');
    out += text;
}

// The report's fields; the issue texts are not printed.
std::string format_summary_line(const Symbol& symbol, const QualityReport& report, std::uint32_t dpi) {
    std::string line = "[Orvantis] ";
    line += symbol.version_label;
    line += " | ";
    line += std::to_string(symbol.modules.width);
    line += 'x';
    line += std::to_string(symbol.modules.height);
    line += " modules | ";
    line += report.standard;
    line += " Grade ";
    line += report.grade;
    line += " (";
    append_fixed(line, report.score, 1);
    line += ") | ";
    append_fixed(line, report.width_mm, 2);
    line += 'x';
    append_fixed(line, report.height_mm, 2);
    line += " mm @ ";
    line += std::to_string(dpi);
    line += " DPI\n";
    return line;
}

// The writer the format word names, or nothing for a word that names none.
std::optional<std::string> render_format(std::string_view format, const Symbol& symbol) {
    if (format == "svg") return render_svg(symbol, MODULE_PX, true);
    if (format == "png") return render_png(symbol, MODULE_PX);
    if (format == "pdf") return render_pdf(symbol, MODULE_PT);
    if (format == "eps") return render_eps(symbol, MODULE_PT);
    if (format == "zpl") return render_zpl(symbol, MODULE_PX, ZPL_ORIGIN_X, ZPL_ORIGIN_Y);
    return std::nullopt;
}

}  // namespace

bool write_standard_output(std::string_view bytes) {
    const int error = write_all(STDOUT_FILENO, bytes);
    if (error == 0) return true;
    report_output_failure("standard output", error);
    return false;
}

void write_standard_error(std::string_view text) { (void)write_all(STDERR_FILENO, text); }

bool check_utf8_word(std::span<const std::string_view> words, std::size_t index) {
    const std::string_view word = words[index];
    if (is_valid_utf8(word)) return true;
    // Never pass the malformed bytes on: printable ASCII as is, every other byte as \xHH.
    static constexpr char HEX[] = "0123456789ABCDEF";
    std::string line = "Invalid argument: word ";
    line += std::to_string(index);
    line += " is not valid UTF-8 text: \"";
    for (unsigned char byte : word) {
        if (byte >= 0x20 && byte < 0x7F && byte != '\\' && byte != '"') {
            line += static_cast<char>(byte);
        } else {
            line += "\\x";
            line += HEX[byte >> 4];
            line += HEX[byte & 0xF];
        }
    }
    line += "\"\n";
    write_standard_error(line);
    return false;
}

ExitStatus run_cli(std::span<const std::string_view> words) {
    if (words.size() < 2) return print_usage();
    if (!check_utf8_word(words, 1)) return ExitStatus::UsageError;
    const std::string_view command = words[1];
    if (command == "list") return run_list_command();
    if (command == "bench") return run_bench_command(words);
    if (command == "encode") return run_encode_command(words);
    std::string line = "Unknown command: ";
    line += command;
    line += '\n';
    write_standard_error(line);
    return ExitStatus::UsageError;
}

ExitStatus print_usage() {
    std::string text = "Orvantis ";
    text += VERSION;
    text += " \u2014 ";
    text += TAGLINE;
    text += " (";
    text += std::to_string(SYMBOLOGIES.size());
    text += " symbologies)\n";
    text +=
        "Usage:\n"
        "  orvantis-cli list\n"
        "  orvantis-cli bench [iterations]\n"
        "  orvantis-cli encode <symbology> <data> [svg|png|pdf|eps|zpl] [out_file]\n";
    return write_standard_output(text) ? ExitStatus::Ok : ExitStatus::OutputFailed;
}

ExitStatus run_list_command() {
    std::string text;
    text.reserve(SYMBOLOGIES.size() * 128);
    for (const SymbologyInfo& row : SYMBOLOGIES) {
        append_right_aligned(text, std::to_string(symbology_id(row.id)), 3);
        text += " | ";
        append_padded(text, row.code, 20);
        text += " | ";
        append_padded(text, row.name, 32);
        text += " | ";
        text += row.standard;
        text += '\n';
    }
    return write_standard_output(text) ? ExitStatus::Ok : ExitStatus::OutputFailed;
}

std::optional<std::uint32_t> parse_decimal_u32(std::string_view word) {
    if (!word.empty() && word.front() == '+') word.remove_prefix(1);
    if (word.empty()) return std::nullopt;
    std::uint64_t value = 0;
    for (char c : word) {
        if (!is_ascii_digit(c)) return std::nullopt;
        value = value * 10 + static_cast<std::uint64_t>(c - '0');
        if (value > UINT32_MAX) return std::nullopt;  // also keeps long runs of digits from overflowing
    }
    return static_cast<std::uint32_t>(value);
}

std::optional<Symbology> resolve_symbology_arg(std::string_view word) {
    // No code or name is all digits, so the name step never hides an id.
    if (const auto by_name = lookup_symbology_by_name(word)) return by_name;
    if (const auto number = parse_decimal_u32(word))
        if (const auto by_id = lookup_symbology_by_id(*number)) return by_id;
    std::string line = "Unknown symbology: ";
    line += word;
    line += '\n';
    write_standard_error(line);
    return std::nullopt;
}

ExitStatus run_encode_command(std::span<const std::string_view> words) {
    if (words.size() < 4) {
        write_standard_error(ENCODE_USAGE);
        return ExitStatus::UsageError;
    }
    // Each word is checked for UTF-8 where it is first read, so the order of the
    // diagnostics stays: symbology, encoder, summary, format, output.
    if (!check_utf8_word(words, 2)) return ExitStatus::UsageError;
    const std::optional<Symbology> symbology = resolve_symbology_arg(words[2]);
    if (!symbology) return ExitStatus::UsageError;

    const std::string_view format = words.size() > 4 ? words[4] : DEFAULT_FORMAT;

    // The data goes in as typed: not trimmed; an empty word is the encoder's to judge.
    if (!check_utf8_word(words, 3)) return ExitStatus::UsageError;
    const EncodeOptions options;
    const Result<Symbol> encoded = encode_symbology(*symbology, words[3], options);
    if (!encoded) {
        std::string line = "Encode error: ";
        format_error_message(encoded.error(), line);
        line += '\n';
        write_standard_error(line);
        return ExitStatus::EncodeFailed;
    }
    const Symbol& symbol = *encoded;

    const QualityReport report = audit_quality(symbol, MODULE_PX, AUDIT_DPI);
    write_standard_error(format_summary_line(symbol, report, AUDIT_DPI));

    if (words.size() > 4 && !check_utf8_word(words, 4)) return ExitStatus::UsageError;
    const std::optional<std::string> bytes = render_format(format, symbol);
    if (!bytes) {
        std::string line = "Unsupported format: ";
        line += format;
        line += '\n';
        write_standard_error(line);
        return ExitStatus::UsageError;
    }

    if (words.size() <= 5) return write_standard_output(*bytes) ? ExitStatus::Ok : ExitStatus::OutputFailed;

    if (!check_utf8_word(words, 5)) return ExitStatus::UsageError;
    const std::string out_file(words[5]);
    if (const int error = write_output_file(out_file, *bytes); error != 0) {
        report_output_failure(out_file, error);
        return ExitStatus::OutputFailed;
    }
    std::string line = "Wrote ";
    line += std::to_string(bytes->size());
    line += " bytes -> ";
    line += out_file;
    line += '\n';
    write_standard_error(line);
    return ExitStatus::Ok;
}

}  // namespace orvantis::cli
