// orvantis-cli run as a user runs it: a child process with its own standard output and
// standard error, each checked apart from the other and from the exit status.
#ifdef ORVANTIS_CLI_PATH

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iomanip>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/catalogue.h"
#include "core/dispatch.h"
#include "core/error.h"
#include "tests/support/cli_process.h"
#include "tests/support/render_fixtures.h"

namespace orvantis {
namespace {

namespace fs = std::filesystem;
using testing::ProcessResult;
using testing::run_program;
using testing::split_lines;
using testing::Stdout;

// Read in binary mode, so the bytes compare exactly with what the CLI writes to standard output; a
// missing file yields an empty string.
std::string read_file(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Captured standard output unless a test asks for /dev/full or a closed pipe.
ProcessResult run_cli(const std::vector<std::string>& args, Stdout mode = Stdout::Captured) {
    return run_program(ORVANTIS_CLI_PATH, args, mode);
}

// Unicode scalar values, not bytes.
std::size_t count_characters(std::string_view text) {
    // Counts every byte that is not a continuation byte (10xxxxxx), one per character: an en
    // dash's three bytes E2 80 93 count as 1.
    std::size_t n = 0;
    for (unsigned char c : text) n += (c & 0xC0) != 0x80;
    return n;
}

// Any result but UnsupportedSymbology means the encoder is built in, even when this payload fails.
bool encoder_available(Symbology symbology, std::string_view payload) {
    const Result<Symbol> r = encode_symbology(symbology, payload, EncodeOptions{});
    return r.ok() || r.error().kind != EncodeError::Kind::UnsupportedSymbology;
}

// GTEST_SKIP returns from the enclosing function; in SetUp that skips the test body too. The macro
// is a bare if, so an else written after it would bind to it.
#define REQUIRE_ENCODER(symbology, payload) \
    if (!encoder_available(symbology, payload)) GTEST_SKIP() << "encoder not in this build"

// The same text as the encode line of the full usage, with "Usage: " in front and a single space.
constexpr const char* ENCODE_USAGE = "Usage: orvantis-cli encode <symbology> <data> [svg|png|pdf|eps|zpl] [out_file]\n";
// Code 128 "ABC": start B, three data, check and stop = 68 modules, 50 rows, quiet zone 10;
// 4 dots at 300 dpi make a 0.3387 mm module.
constexpr const char* CODE128_ABC_SUMMARY =
    "[Orvantis] 1D (68 modules) | 68x50 modules | ISO/IEC 15416 Grade A (4.0) | 29.80x23.71 mm @ 300 DPI\n";

// With no words the usage goes to standard output with status 0, not to standard error.
TEST(CliUsage, NoWordsPrintsTheFiveUsageLinesOnStandardOutput) {
    const ProcessResult run = run_cli({});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.err, "");
    const std::vector<std::string> lines = split_lines(run.out);
    ASSERT_EQ(lines.size(), 5u) << run.out;
    EXPECT_TRUE(lines[0].starts_with("Orvantis 1.0.0 \u2014 ")) << lines[0];
    EXPECT_TRUE(lines[0].ends_with(" (73 symbologies)")) << lines[0];
    // Everything after the first newline must match exactly, the four lines and the final newline.
    EXPECT_EQ(run.out.substr(run.out.find('\n') + 1),
              "Usage:\n"
              "  orvantis-cli list\n"
              "  orvantis-cli bench [iterations]\n"
              "  orvantis-cli encode <symbology> <data> [svg|png|pdf|eps|zpl] [out_file]\n");
}

// Commands match exactly: no case folding, no trimming, no plurals, and "help" is not one; the
// word is echoed as typed, the empty word included.
TEST(CliUsage, UnknownCommandsAreReportedAsTypedWithStatus2) {
    for (const std::string word : {"LIST", "Encode", "lists", "", " list", "help"}) {
        SCOPED_TRACE("command '" + word + "'");
        const ProcessResult run = run_cli({word, "code128", "ABC"});
        EXPECT_EQ(run.status, 2);
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.err, "Unknown command: " + word + "\n");
    }
}

// Extra words after list are ignored; one line per catalogue row, in catalogue order.
TEST(CliList, PrintsEveryCatalogueRowInColumnsOfCharacters) {
    const ProcessResult run = run_cli({"list", "ignored", "words"});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.err, "");
    const std::vector<std::string> lines = split_lines(run.out);
    ASSERT_EQ(lines.size(), SYMBOLOGY_COUNT);
    EXPECT_EQ(run.out.back(), '\n');
    for (std::size_t i = 0; i < SYMBOLOGY_COUNT; ++i) {
        const SymbologyInfo& row = SYMBOLOGIES[i];
        SCOPED_TRACE(row.code);
        const std::string& line = lines[i];
        // The id right-aligned in 3 columns, then " | ".
        EXPECT_TRUE(line.starts_with((std::ostringstream() << std::setw(3) << symbology_id(row.id)).str() + " | "));
        EXPECT_TRUE(line.ends_with(std::string(" | ") + row.standard));
        // The bars line up by character on every line, whatever the bytes of the name.
        const std::size_t name_end = line.find(" | ", 6 + 20 + 3);
        ASSERT_NE(name_end, std::string::npos);
        // 3 + 3 + 20 + 3 + 32 = 61 characters before the name's closing bar, counted as characters
        // so multi-byte names still line up.
        EXPECT_EQ(count_characters(std::string_view(line).substr(0, name_end)), 3u + 3 + 20 + 3 + 32);
        // After the code's own characters the 20-wide field holds only blanks.
        EXPECT_EQ(line.substr(6, 20).find_first_not_of(' ', std::string_view(row.code).size()), std::string::npos);
    }
    // "code128" is 7 characters plus 13 blanks; "Code 128" is 8 plus 24.
    EXPECT_EQ(lines[0],
              "100 | code128" + std::string(13, ' ') + " | Code 128" + std::string(24, ' ') + " | ISO/IEC 15417");
    const auto qr =
        std::find_if(lines.begin(), lines.end(), [](const std::string& l) { return l.starts_with("200 "); });
    ASSERT_NE(qr, lines.end());
    // "QR Code (V1–V40)" is 16 characters but 18 bytes; padding by characters gives 16 blanks to
    // reach 32.
    EXPECT_EQ(*qr, "200 | qr" + std::string(18, ' ') + " | QR Code (V1\u2013V40)" + std::string(16, ' ') +
                       " | ISO/IEC 18004");
}

// encode needs at least a symbology and data; either shortfall gives the same line with status 2.
TEST(CliEncode, TooFewWordsPrintsTheEncodeUsageLine) {
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"encode"}, std::vector<std::string>{"encode", "code128"}}) {
        const ProcessResult run = run_cli(args);
        EXPECT_EQ(run.status, 2);
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.err, ENCODE_USAGE);
    }
}

// Each spelling must give the same SVG as "code128" and the same summary; ids accept a '+' and
// leading zeros.
TEST(CliEncode, SymbologyWordResolvesByNameOrByUntrimmedDecimalId) {
    REQUIRE_ENCODER(Symbology::Code128, "ABC");
    const ProcessResult reference = run_cli({"encode", "code128", "ABC"});
    ASSERT_EQ(reference.status, 0) << reference.err;
    for (const std::string word : {" Code-128 ", "CODE 128", "code_128", "100", "+100", "0100", "000000000100"}) {
        SCOPED_TRACE("symbology '" + word + "'");
        const ProcessResult run = run_cli({"encode", word, "ABC"});
        EXPECT_EQ(run.status, 0);
        EXPECT_EQ(run.err, CODE128_ABC_SUMMARY);
        EXPECT_EQ(run.out, reference.out);
    }
}

// Ids are not trimmed, unknown ids and values past 32 bits are refused rather than wrapped, and
// the unknown symbology is reported before the "bogus" format is looked at.
TEST(CliEncode, UnknownSymbologyWordsAreReportedAsTyped) {
    for (const std::string word : {" 100", "100 ", "107", "431", "-100", "+", "", "++100", "1e2", "4294967296",
                                   "4294967395", "99999999999999999999", "code129"}) {
        SCOPED_TRACE("symbology '" + word + "'");
        const ProcessResult run = run_cli({"encode", word, "ABC", "bogus"});
        EXPECT_EQ(run.status, 2);
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.err, "Unknown symbology: " + word + "\n");
    }
}

// The format is checked only after a successful encode has printed the summary, matched
// case-sensitively and untrimmed; the named file is never created.
TEST(CliEncode, UnsupportedFormatComesAfterTheSummaryLine) {
    REQUIRE_ENCODER(Symbology::Code128, "ABC");
    for (const std::string format : {"SVG", "jpg", "", " svg"}) {
        SCOPED_TRACE("format '" + format + "'");
        const fs::path never = fs::path(::testing::TempDir()) / "orvantis_cli_never_written";
        const ProcessResult run = run_cli({"encode", "code128", "ABC", format, never.string()});
        EXPECT_EQ(run.status, 2);
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.err, std::string(CODE128_ABC_SUMMARY) + "Unsupported format: " + format + "\n");
        EXPECT_FALSE(fs::exists(never));
    }
}

// An encode failure ends with status 1 and no summary, and the format word is never checked.
TEST(CliEncode, EncoderErrorComesBeforeTheFormatAndPrintsNothingElse) {
    // The empty word reaches the encoder as an empty payload; the encoder's own message is the text.
    const Result<Symbol> expected = encode_symbology(Symbology::Code128, "", EncodeOptions{});
    ASSERT_FALSE(expected.ok());
    const ProcessResult run = run_cli({"encode", "code128", "", "not-a-format"});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "Encode error: " + format_error_message(expected.error()) + "\n");
}

// 39.62 mm is 117 modules of 0.3387 mm, 95 plus 11 each side; 27.77 mm is 82, 60 rows plus 11
// above and below.
TEST(CliEncode, SummaryLineOfA95By60LinearSymbol) {
    REQUIRE_ENCODER(Symbology::Ean13, "400638133393");
    const ProcessResult run = run_cli({"encode", "ean13", "400638133393", "zpl"});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.err,
              "[Orvantis] 1D (95 modules) | 95x60 modules | ISO/IEC 15416 Grade A (4.0) | 39.62x27.77 mm @ 300 DPI\n");
}

// Malformed forms: a lone 0xFF, an overlong encoding, an encoded surrogate, a truncated sequence
// and 0xFE; word_index counts the command word as 1.
TEST(CliEncode, ArgumentWordsThatAreNotUtf8AreUsageErrors) {
    struct Case {
        std::vector<std::string> args;
        int word_index;
    };
    // clang-format off
    const std::vector<Case> cases = {
        {{"\xFF"}, 1},
        {{"encode", "code\xC0\xAF" "128", "ABC"}, 2},
        {{"encode", "code128", "AB\xED\xA0\x80"}, 3},  // an encoded surrogate
        {{"encode", "code128", "ABC", "sv\xE2\x82"}, 4},
        {{"encode", "code128", "ABC", "svg", "out\xFE.svg"}, 5},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE("word " + std::to_string(c.word_index));
        // The format and file words are read only after a successful encode.
        if (c.word_index >= 4 && !encoder_available(Symbology::Code128, "ABC")) continue;
        const ProcessResult run = run_cli(c.args);
        ASSERT_TRUE(run.exited);
        EXPECT_EQ(run.status, 2);
        EXPECT_EQ(run.out, "");
        ASSERT_FALSE(run.err.empty());
        // The last line, because for words 4 and 5 the summary line comes first.
        const std::string last_line = split_lines(run.err).back();
        const std::string expected_start =
            "Invalid argument: word " + std::to_string(c.word_index) + " is not valid UTF-8 text: \"";
        EXPECT_TRUE(last_line.starts_with(expected_start)) << run.err;
        // The malformed bytes are escaped, never passed on.
        EXPECT_TRUE(std::all_of(run.err.begin(), run.err.end(), [](char ch) { return (ch & 0x80) == 0; })) << run.err;
    }
}

// Each test gets its own directory from mkdtemp, removed in TearDown; dir_ stays empty when the
// test is skipped or mkdtemp fails, so nothing is removed then.
class CliOutput : public ::testing::Test {
protected:
    void SetUp() override {
        REQUIRE_ENCODER(Symbology::Code128, "ABC");
        std::string pattern = (fs::path(::testing::TempDir()) / "orvantis_cli_XXXXXX").string();
        // mkdtemp replaces the XXXXXX in place, hence the writable pattern.data().
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
    }
    void TearDown() override {
        if (!dir_.empty()) fs::remove_all(dir_);
    }
    fs::path dir_;
};

// Each format is written to a file, its size reported, compared with standard output, then opened
// by a reader that exits non-zero on a bad file.
TEST_F(CliOutput, EachFormatWrittenToAFileOpensInARealReader) {
    struct Case {
        const char* format;
        std::string program;  // empty: checked in-process
        std::vector<std::string> args;
    };
    const fs::path base = dir_ / "symbol";
    const std::vector<Case> cases = {
        {"svg", "xmllint", {"--noout"}},
        {"png", "", {}},  // libpng in-process: no extra tool on the test machine
        {"pdf", "pdftoppm", {"-r", "36", "-singlefile", "-png"}},
        {"eps", "gs", {"-q", "-dSAFER", "-dBATCH", "-dNOPAUSE", "-sDEVICE=nullpage", "-dEPSCrop"}},
        {"zpl", "", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.format);
        const fs::path file = dir_ / (std::string("code128.") + c.format);
        // A 100000-byte file already in place: the reported size only equals the file's size if
        // the CLI truncates it.
        std::ofstream(file) << std::string(100000, 'x');  // an existing longer file is truncated
        const ProcessResult run = run_cli({"encode", "code128", "ABC", c.format, file.string()});
        EXPECT_EQ(run.status, 0);
        EXPECT_EQ(run.out, "");
        const std::string bytes = read_file(file);
        ASSERT_FALSE(bytes.empty());
        // Summary first, then "Wrote N bytes -> path" with N equal to the file's size.
        EXPECT_EQ(run.err, std::string(CODE128_ABC_SUMMARY) + "Wrote " + std::to_string(bytes.size()) + " bytes -> " +
                               file.string() + "\n");
        // The same bytes go to standard output when no file is named.
        EXPECT_EQ(run_cli({"encode", "100", "ABC", c.format}).out, bytes);

        if (c.program.empty()) {
            if (std::string_view(c.format) == "png") {
                std::string error;
                const testing::Raster image = testing::read_png(bytes, &error);
                EXPECT_EQ(error, "");
                // (68 + 2 * 10) * 4 = 352 pixels.
                EXPECT_EQ(image.width, (68 + 2 * 10) * 4);  // 4 pixels per module, quiet zone included
            } else {
                EXPECT_TRUE(bytes.starts_with("^XA")) << bytes;
            }
            continue;
        }
        std::vector<std::string> args = c.args;
        args.push_back(file.string());
        // pdftoppm takes an output root after the input; with -singlefile it writes one PNG under
        // base.
        if (c.program == "pdftoppm") args.push_back(base.string());
        // Exit status 0 from the reader is the check that the file parsed.
        const ProcessResult reader = run_program(c.program, args);
        EXPECT_EQ(reader.status, 0) << c.program << ": " << reader.err << reader.out;
    }
}

// Without a format word the output is the same SVG as with "svg", on standard output.
TEST_F(CliOutput, DefaultFormatIsSvgOnStandardOutput) {
    const ProcessResult run = run_cli({"encode", "code128", "ABC"});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.err, CODE128_ABC_SUMMARY);
    EXPECT_EQ(run.out, run_cli({"encode", "code128", "ABC", "svg"}).out);
    EXPECT_NE(run.out.find("<svg"), std::string::npos);
}

// umask(0) only reads the current mask, which is restored at once; with a mask of 022 the file
// must be 0644.
TEST_F(CliOutput, NewFileGetsPermissions0666UnderTheUmask) {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    const fs::path file = dir_ / "new.zpl";
    ASSERT_EQ(run_cli({"encode", "code128", "ABC", "zpl", file.string()}).status, 0);
    struct stat st {};
    ASSERT_EQ(::stat(file.c_str(), &st), 0);
    // Only the permission bits are compared, not the file type.
    EXPECT_EQ(st.st_mode & 0777, 0666u & ~mask);
}

// Three failures: a missing directory fails at open, a directory path fails with EISDIR, /dev/full
// opens but fails on write; each after the summary, with status 101 and no "Wrote" line.
TEST_F(CliOutput, FileThatCannotBeCreatedOrWrittenIsFatal) {
    struct Case {
        std::string path;
        std::string system_error;
    };
    for (const Case& c : {Case{(dir_ / "missing" / "out.svg").string(), "No such file or directory"},
                          Case{dir_.string(), "Is a directory"}, Case{"/dev/full", "No space left on device"}}) {
        SCOPED_TRACE(c.path);
        const ProcessResult run = run_cli({"encode", "code128", "ABC", "svg", c.path});
        EXPECT_EQ(run.status, 101);
        EXPECT_EQ(run.out, "");
        ASSERT_TRUE(run.err.starts_with(CODE128_ABC_SUMMARY)) << run.err;
        EXPECT_NE(run.err.find("failed writing output"), std::string::npos) << run.err;
        EXPECT_NE(run.err.find(c.system_error), std::string::npos) << run.err;
        EXPECT_EQ(run.err.find("Wrote"), std::string::npos) << run.err;
    }
}

// Under a file-size limit the write past it fails with EFBIG instead of the signal
// ending the program silently.
TEST_F(CliOutput, FileSizeLimitIsAWriteFailure) {
    // The last argument of run_program is the file-size limit in bytes, 100, well below the SVG's
    // size.
    const fs::path file = dir_ / "big.svg";
    const ProcessResult run =
        run_program(ORVANTIS_CLI_PATH, {"encode", "code128", "ABC", "svg", file.string()}, Stdout::Captured, 100);
    // A child ended by a signal reports its negated signal number as the status.
    ASSERT_TRUE(run.exited) << "ended by signal " << -run.status;
    EXPECT_EQ(run.status, 101);
    ASSERT_TRUE(run.err.starts_with(CODE128_ABC_SUMMARY)) << run.err;
    EXPECT_NE(run.err.find("failed writing output"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("File too large"), std::string::npos) << run.err;
    EXPECT_EQ(run.err.find("Wrote"), std::string::npos) << run.err;
    // Output written before the failed write is left in the file.
    EXPECT_EQ(fs::file_size(file), 100u);  // the part that fit stays
}

// Standard output failures for the usage, list and encode paths: ENOSPC on /dev/full, EPIPE on a
// closed pipe, which must come out as status 101 and not as a death by SIGPIPE.
TEST(CliStandardOutput, WriteFailuresEndWithStatus101AndTheSystemError) {
    struct Case {
        std::vector<std::string> args;
        Stdout mode;
        std::string system_error;
    };
    std::vector<Case> cases = {
        {{}, Stdout::DevFull, "No space left on device"},
        {{"list"}, Stdout::DevFull, "No space left on device"},
        {{"list"}, Stdout::ClosedPipe, "Broken pipe"},
    };
    // The encode cases are added only when the Code 128 encoder is built in.
    if (encoder_available(Symbology::Code128, "ABC")) {
        cases.push_back({{"encode", "code128", "ABC", "png"}, Stdout::DevFull, "No space left on device"});
        cases.push_back({{"encode", "code128", "ABC"}, Stdout::ClosedPipe, "Broken pipe"});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.empty() ? "usage" : c.args[0]);
        const ProcessResult run = run_cli(c.args, c.mode);
        ASSERT_TRUE(run.exited) << "ended by signal " << -run.status;
        EXPECT_EQ(run.status, 101);
        EXPECT_NE(run.err.find(c.system_error), std::string::npos) << run.err;
    }
}

}  // namespace
}  // namespace orvantis

#endif  // ORVANTIS_CLI_PATH
