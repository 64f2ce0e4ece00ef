/*
 * Decodes rasters with zxing-wasm by running a node script outside the process. Each raster is
 * written to a temporary binary PGM file, node is run over a batch of those files with the format
 * name, and each JSON line it prints becomes a Decoded value. decode_with_zxing_wasm splits the
 * input into batches and returns one result per raster, in input order. When a batch fails as a
 * whole, the same error is copied to every raster in it. The Symbol overload draws with rasterize
 * and picks the format name from the symbology.
 */
#include "tests/support/zxing_wasm_oracle.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

namespace orvantis::testing {
namespace {

// The node script sits beside this file; ORVANTIS_ZXING_WASM_DIR overrides its folder.
std::filesystem::path oracle_dir() {
    // An unset or empty variable falls back to the source tree.
    if (const char* dir = std::getenv("ORVANTIS_ZXING_WASM_DIR"); dir && *dir) return dir;
    return std::filesystem::path(ORVANTIS_SOURCE_DIR) / "tests" / "support" / "zxing_wasm";
}

// One shell word: single-quoted, with embedded quotes spelled '\''.
std::string shell_quote(std::string_view word) {
    // Inside single quotes the shell takes every character literally except the closing quote, so
    // each ' is written as close, escaped quote, reopen: it's becomes 'it'\''s'.
    std::string q = "'";
    for (char c : word) {
        if (c == '\'') q += "'\\''";
        else q += c;
    }
    q += '\'';
    return q;
}

// A private temporary file holding the raster as binary PGM; removed on destruction.
class TempPgm {
public:
    // mkstemp creates the file under a unique name and returns an open descriptor. path_ is set as
    // soon as the file exists, so the destructor removes it even when a later step fails and ok_
    // stays false.
    explicit TempPgm(const Raster& r) {
        const std::filesystem::path dir = std::filesystem::temp_directory_path();
        std::string name = (dir / "orvantis-zxing-wasm-XXXXXX").string();
        const int fd = mkstemp(name.data());
        if (fd < 0) return;
        path_ = name;
        std::FILE* f = fdopen(fd, "wb");
        if (!f) {
            close(fd);
            return;
        }
        // The header gives P5, the width, the height and maxval 255, followed by the bytes row by
        // row.
        std::fprintf(f, "P5\n%d %d\n255\n", r.width, r.height);
        ok_ = std::fwrite(r.pixels.data(), 1, r.pixels.size(), f) == r.pixels.size();
        // fclose flushes buffered data and can fail on its own, so ok_ needs both the full write
        // and a clean close.
        ok_ = (std::fclose(f) == 0) && ok_;
    }
    ~TempPgm() {
        if (!path_.empty()) std::remove(path_.c_str());
    }
    TempPgm(const TempPgm&) = delete;
    TempPgm& operator=(const TempPgm&) = delete;
    bool ok() const { return ok_; }
    const std::string& path() const { return path_; }

private:
    std::string path_;
    bool ok_ = false;
};

// The value of the JSON string field `"key":"..."` at or after `from` (ASCII escapes only).
bool json_string_field(const std::string& json, std::string_view key, std::size_t from, std::string& out) {
    std::string pattern;
    pattern.reserve(key.size() + 4);
    pattern += '"';
    pattern += key;
    pattern += "\":\"";
    std::size_t pos = json.find(pattern, from);
    if (pos == std::string::npos) return false;
    out.clear();
    for (pos += pattern.size(); pos < json.size() && json[pos] != '"'; ++pos) {
        char c = json[pos];
        if (c == '\\' && pos + 1 < json.size()) {
            c = json[++pos];
            if (c == 'u' && pos + 4 < json.size()) {
                c = static_cast<char>(std::stoi(json.substr(pos + 1, 4), nullptr, 16));
                pos += 4;
            } else if (c == 'n') {
                c = '\n';
            } else if (c == 't') {
                c = '\t';
            }
        }
        out += c;
    }
    // Returns false when the string runs to the end of the line without a closing quote.
    return pos < json.size();
}

// Each pair of hex digits becomes one byte, so "1d41" gives 0x1D then 0x41; an odd last digit is
// dropped.
std::string from_hex(const std::string& hex) {
    std::string bytes;
    bytes.reserve(hex.size() / 2);
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
        bytes += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
    return bytes;
}

// One output line of the node script: {"file":..., "results":[...], "error":...}.
Decoded parse_oracle_line(const std::string& line) {
    Decoded d;
    const std::size_t results = line.find("\"results\":[");
    // Offset 11 is just past the opening bracket; a ']' there means an empty results array, so
    // nothing was found.
    if (results == std::string::npos || line.compare(results + 11, 1, "]") == 0) {
        std::string why;
        json_string_field(line, "error", 0, why);
        d.error = "zxing-wasm found nothing" + (why.empty() ? std::string() : " (" + why + ")");
        return d;
    }
    std::string hex;
    // All three fields are searched from the results array onward, so they come from its first
    // result; a missing one marks the line unreadable.
    if (!json_string_field(line, "format", results, d.format) || !json_string_field(line, "bytes", results, hex) ||
        !json_string_field(line, "symbologyIdentifier", results, d.symbology_identifier)) {
        d.error = "unreadable zxing-wasm output: " + line;
        return d;
    }
    d.bytes = from_hex(hex);
    d.found = true;
    return d;
}

// One node run over a batch small enough for one shell command line.
std::vector<Decoded> decode_batch(const std::filesystem::path& dir, std::span<const Raster> rasters,
                                  std::string_view format) {
    // Every failure path returns one Decoded per raster, so callers can index results by input
    // position.
    auto fail_all = [&](const std::string& why) {
        std::vector<Decoded> all(rasters.size());
        for (Decoded& d : all) d.error = why;
        return all;
    };
    // Files are held by pointer because TempPgm cannot be copied. They stay on disk until this
    // function returns, after node has read them.
    std::vector<std::unique_ptr<TempPgm>> files;
    std::string command = "node " + shell_quote((dir / "decode.mjs").string()) + " " + shell_quote(format);
    for (const Raster& r : rasters) {
        files.push_back(std::make_unique<TempPgm>(r));
        if (!files.back()->ok()) return fail_all("could not write a temporary PGM file");
        command += ' ';
        command += shell_quote(files.back()->path());
    }
    // Standard error joins the output, so a failing run's messages end up in the error text.
    command += " 2>&1";
    std::FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return fail_all("could not run node");
    std::string output;
    char buf[4096];
    for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, pipe)) > 0;) output.append(buf, n);
    // pclose returns node's wait status; anything non-zero fails the whole batch.
    const int status = pclose(pipe);

    std::vector<std::string> lines;
    for (std::size_t pos = 0; pos < output.size();) {
        std::size_t end = output.find('\n', pos);
        if (end == std::string::npos) end = output.size();
        // Only lines starting with {"file": are results; other output, such as warnings, is
        // skipped. Results are matched to rasters by their order.
        if (output.compare(pos, 8, "{\"file\":") == 0) lines.push_back(output.substr(pos, end - pos));
        pos = end + 1;
    }
    if (status != 0 || lines.size() != rasters.size())
        return fail_all("zxing-wasm oracle failed (status " + std::to_string(status) + "): " + output);
    std::vector<Decoded> decoded;
    decoded.reserve(lines.size());
    for (const std::string& line : lines) decoded.push_back(parse_oracle_line(line));
    return decoded;
}

}  // namespace

std::vector<Decoded> decode_with_zxing_wasm(std::span<const Raster> rasters, std::string_view format) {
    const std::filesystem::path dir = oracle_dir();
    std::vector<Decoded> decoded;
    decoded.reserve(rasters.size());
    // Without the package, every raster gets the same installation hint and node is never run.
    if (!std::filesystem::exists(dir / "node_modules" / "zxing-wasm")) {
        decoded.resize(rasters.size());
        for (Decoded& d : decoded)
            d.error = "zxing-wasm is not installed: run `npm ci --ignore-scripts` in " + dir.string();
        return decoded;
    }
    // A shell command line holds at most 128 KiB: 200 temporary paths stay well below.
    constexpr std::size_t batch = 200;
    // Batches hold at most 200 rasters: 450 rasters run as 200, 200 and 50, and their results are
    // appended in order.
    for (std::size_t i = 0; i < rasters.size(); i += batch) {
        std::vector<Decoded> part = decode_batch(dir, rasters.subspan(i, std::min(batch, rasters.size() - i)), format);
        for (Decoded& d : part) decoded.push_back(std::move(d));
    }
    return decoded;
}

// Single symbologies are tested before the id ranges, so one that also falls in a range gets its
// own name; anything unmatched asks for any format.
std::string zxing_wasm_format_for(Symbology s) {
    const std::uint32_t id = symbology_id(s);
    if (s == Symbology::DatabarLtd) return "DataBarLimited";
    if (id >= 150 && id <= 153) return "DataBar";
    if (s == Symbology::Rmqr) return "rMQRCode";
    if (s == Symbology::MicroQr) return "MicroQRCode";
    if (id >= 200 && id <= 205) return "QRCode";
    if (id >= 210 && id <= 212) return "DataMatrix";
    if (id >= 220 && id <= 222) return "Aztec";
    if (s == Symbology::Maxicode) return "MaxiCode";
    if (id >= 300 && id <= 302) return "PDF417";
    return "any";
}

Decoded decode_with_zxing_wasm(const Raster& raster, std::string_view format) {
    // A one-element span always yields exactly one result, so front() has an element to return.
    return decode_with_zxing_wasm(std::span<const Raster>(&raster, 1), format).front();
}

Decoded decode_with_zxing_wasm(const Symbol& symbol, int scale) {
    return decode_with_zxing_wasm(rasterize(symbol, scale), zxing_wasm_format_for(symbol.symbology));
}

}  // namespace orvantis::testing
