// The bench command run as a user runs it, with small iteration counts: the table's
// shape and texts, the iterations word, the exit statuses. Timings are never checked,
// only that each number is written in its column's notation.
#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "cli/error_debug.h"
#include "core/dispatch.h"
#include "core/error.h"
#include "tests/support/cli_process.h"

namespace orvantis {
namespace {

using testing::ProcessResult;
using testing::split_lines;

// The formatter comes from the CLI's own library and needs no CLI process.
std::string debug_text(const EncodeError& e) {
    // Starts empty, so the returned text is exactly what format_error_debug put in out, and any
    // extra text it wrote would fail every case below.
    std::string out;
    cli::format_error_debug(e, out);
    return out;
}

TEST(FormatErrorDebug, WritesVariantAndFieldNamesWithQuotedValues) {
    const struct {
        EncodeError error;
        const char* text;
    } cases[] = {
        {EncodeError::empty_input(), "EmptyInput"},
        {EncodeError::invalid_length("EAN-13", "12 or 13 digits", 5),
         R"(InvalidLength { symbology: "EAN-13", expected: "12 or 13 digits", actual: 5 })"},
        {EncodeError::invalid_character("Code 128", U'\u20ac', 3),
         "InvalidCharacter { symbology: \"Code 128\", ch: '\u20ac', index: 3 }"},
        {EncodeError::invalid_check_digit("UPC-A", U'7', U'2'),
         R"(InvalidCheckDigit { symbology: "UPC-A", expected: '7', actual: '2' })"},
        {EncodeError::data_too_large("QR Code", 7089, 7090),
         R"(DataTooLarge { symbology: "QR Code", max_capacity: 7089, actual: 7090 })"},
        {EncodeError::invalid_gs1_syntax("AI (01) needs 14 digits"), R"(InvalidGs1Syntax("AI (01) needs 14 digits"))"},
        {EncodeError::invalid_option("ecc_level 9"), R"(InvalidOption("ecc_level 9"))"},
        {EncodeError::unsupported_symbology(220), "UnsupportedSymbology(220)"},
        // Escapes: backslash, the enclosing quote, \n \r \t, other control characters in hexadecimal.
        {EncodeError::invalid_character("Code 39", U'\'', 0),
         R"(InvalidCharacter { symbology: "Code 39", ch: '\'', index: 0 })"},
        {EncodeError::invalid_character("Code 39", U'"', 1),
         R"(InvalidCharacter { symbology: "Code 39", ch: '"', index: 1 })"},
        {EncodeError::invalid_character("Code 39", U'\\', 2),
         R"(InvalidCharacter { symbology: "Code 39", ch: '\\', index: 2 })"},
        {EncodeError::invalid_character("Code 39", U'\n', 3),
         R"(InvalidCharacter { symbology: "Code 39", ch: '\n', index: 3 })"},
        {EncodeError::invalid_character("Code 39", U'\x1b', 4),
         R"(InvalidCharacter { symbology: "Code 39", ch: '\u{1b}', index: 4 })"},
        {EncodeError::invalid_character("Code 39", U'\0', 5),
         R"(InvalidCharacter { symbology: "Code 39", ch: '\u{0}', index: 5 })"},
        {EncodeError::invalid_character("Code 39", U'\u0085', 6),
         R"(InvalidCharacter { symbology: "Code 39", ch: '\u{85}', index: 6 })"},
        {EncodeError::invalid_gs1_syntax("bad \"AI\"\tat \\ end\r\x7f"),
         R"(InvalidGs1Syntax("bad \"AI\"\tat \\ end\r\u{7f}"))"},
        {EncodeError::invalid_option("it's \u00e9"), R"(InvalidOption("it's )"
                                                     "\u00e9"
                                                     R"("))"},
    };
    // EXPECT rather than ASSERT, so every mismatched case is reported in one run, each failure
    // showing both texts.
    for (const auto& c : cases) EXPECT_EQ(debug_text(c.error), c.text);
}

#ifdef ORVANTIS_CLI_PATH

// Runs the built CLI as a child; mode sets how its standard output is connected, captured unless a
// test asks for /dev/full.
ProcessResult run_cli(const std::vector<std::string>& args, testing::Stdout mode = testing::Stdout::Captured) {
    return testing::run_program(ORVANTIS_CLI_PATH, args, mode);
}

// The sample rows in table order.
constexpr const char* SAMPLE_NAMES[] = {
    "EAN-13 (ISO 15420)", "Code 128 (ISO 15417)", "GS1-128",           "Code 39 (ISO 16388)", "ITF-14 (ISO 16390)",
    "GS1 DataBar Omni",   "QR Code (ISO 18004)",  "DataMatrix ECC200", "Aztec (ISO 24778)",   "PDF417 (ISO 15438)",
    "USPS IMb (4-State)",
};
// Eleven sample rows: the whole-table test expects exactly that many between the rule and the
// batch rows.
constexpr std::size_t SAMPLE_COUNT = std::size(SAMPLE_NAMES);
// The batch rows, in the order they follow the sample rows.
constexpr const char* BATCH_NAMES[] = {"Parallel Batch Code 128", "Parallel Batch DataMatrix",
                                       "Parallel Batch QR Code"};

// 71 characters: a 24-wide name, " | ", a 10-wide field, " | ", and two 14-wide fields, so the
// fields start at 27, 40 and 57 and the bars sit at 25, 38 and 55.
constexpr const char* HEADER = "Symbology                |  us/symbol |    symbols/sec |     SVG us/sym";
// Same width as HEADER, with '+' where HEADER has '|'.
constexpr const char* RULE = "-------------------------+------------+----------------+---------------";

// Pads with trailing blanks up to width but never cuts, so a 25-character name comes back whole.
std::string padded(const char* name, std::size_t width) {
    std::string s = name;
    if (s.size() < width) s.append(width - s.size(), ' ');
    return s;
}

// A right-aligned number field: blanks, then "inf", "NaN" or digits with exactly
// `decimals` decimals (no decimal point for 0).
bool is_number_field(std::string_view field, std::size_t decimals, bool finite_only = false) {
    // Drops the leading blanks; an all-blank field has no non-blank, find_first_not_of gives npos,
    // and min clamps it to the size, leaving an empty view.
    field.remove_prefix(std::min(field.find_first_not_of(' '), field.size()));
    // inf and NaN pass only when finite_only is false.
    if (!finite_only && (field == "inf" || field == "NaN")) return true;
    // point is where the '.' must stand: for "12.34" with 2 decimals, 5 - 3 = 2; for 0 decimals it
    // is past the end, so no character is exempt from the digit check; a field shorter than
    // decimals + 1 gives 0.
    const std::size_t point = decimals == 0 ? field.size() : field.size() - std::min(field.size(), decimals + 1);
    // point 0 rejects an empty field and a field with no digit before the point, such as ".34";
    // the decimals check keeps field[size] from being read.
    if (point == 0 || (decimals != 0 && field[point] != '.')) return false;
    // Every other character must be an ASCII digit, so signs, thousands separators and exponents
    // fail.
    for (std::size_t i = 0; i < field.size(); ++i)
        if (i != point && !(field[i] >= '0' && field[i] <= '9')) return false;
    return true;
}

// Checks the banner, header, rule and the first `rows` sample rows, each in its columns.
void expect_table_head_and_sample_rows(const std::vector<std::string>& lines, std::uint32_t iterations,
                                       std::size_t rows) {
    // Banner, header and rule take three lines; an ASSERT here returns only from this helper, not
    // from the calling test.
    ASSERT_GE(lines.size(), 3 + rows);
    EXPECT_TRUE(lines[0].starts_with("=== Orvantis ")) << lines[0];
    // The count in the banner is the one the CLI parsed, not the word typed.
    EXPECT_TRUE(lines[0].ends_with(" (" + std::to_string(iterations) + " ops/symbology) ===")) << lines[0];
    EXPECT_EQ(lines[1], HEADER);
    EXPECT_EQ(lines[2], RULE);
    for (std::size_t i = 0; i < rows; ++i) {
        const std::string& row = lines[3 + i];
        SCOPED_TRACE(row);
        // Sample rows are as wide as HEADER, so their bars line up under it.
        ASSERT_EQ(row.size(), 71u);
        EXPECT_EQ(row.substr(0, 27), padded(SAMPLE_NAMES[i], 24) + " | ");
        // Microseconds per symbol with 2 decimals, symbols per second with none, SVG microseconds
        // with 2 decimals.
        EXPECT_TRUE(is_number_field(row.substr(27, 10), 2));
        EXPECT_EQ(row.substr(37, 3), " | ");
        EXPECT_TRUE(is_number_field(row.substr(40, 14), 0));
        EXPECT_EQ(row.substr(54, 3), " | ");
        EXPECT_TRUE(is_number_field(row.substr(57, 14), 2));
    }
}

// Checks the constants themselves, so the fixed offsets used by the row checks rest on them.
TEST(BenchCommand, HeaderAndRuleLineUp) {
    EXPECT_EQ(std::string(HEADER).size(), 71u);
    EXPECT_EQ(std::string(RULE).size(), 71u);
    for (const std::size_t bar : {25, 38, 55}) {  // the 26th, 39th and 56th characters
        EXPECT_EQ(HEADER[bar], '|');
        EXPECT_EQ(RULE[bar], '+');
    }
}

TEST(BenchCommand, PrintsTheWholeTable) {
    // Three iterations keep the run short; the extra word checks that further words are ignored.
    const ProcessResult run = run_cli({"bench", "3", "ignored"});
    // A child ended by a signal has no exit status to compare.
    ASSERT_TRUE(run.exited);
    const std::vector<std::string> lines = split_lines(run.out);
    expect_table_head_and_sample_rows(lines, 3, SAMPLE_COUNT);
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.err, "");
    // 3 head lines, 11 sample rows and 3 batch rows make 17.
    ASSERT_EQ(lines.size(), 3 + SAMPLE_COUNT + 3) << run.out;
    // Checked on the raw output, since the line count alone doesn't show whether the last line
    // ends with a newline.
    EXPECT_EQ(run.out.back(), '\n');
    for (std::size_t i = 0; i < 3; ++i) {
        const std::string& row = lines[3 + SAMPLE_COUNT + i];
        SCOPED_TRACE(row);
        // "Parallel Batch DataMatrix" has 25 characters: written whole, its row one longer.
        const std::string name = BATCH_NAMES[i];
        // Names longer than 24 push the rest of the row right: 25 for the DataMatrix row.
        const std::size_t name_width = std::max<std::size_t>(name.size(), 24);
        // 47 = " | " 3, a 10-wide field, " | " 3, a 14-wide field and " | (10,000 batch)" 17; so
        // 71 for a 24-character name, 72 for the DataMatrix row.
        ASSERT_EQ(row.size(), name_width + 47);
        EXPECT_EQ(row.substr(0, name_width + 3), padded(BATCH_NAMES[i], 24) + " | ");
        // Fields start 3 and 16 (3 + 10 + 3) characters after the name field.
        EXPECT_TRUE(is_number_field(row.substr(name_width + 3, 10), 2));
        EXPECT_TRUE(is_number_field(row.substr(name_width + 16, 14), 0));
        // The last column holds a fixed label instead of an SVG time.
        EXPECT_TRUE(row.ends_with(" | (10,000 batch)"));
    }
}

TEST(BenchCommand, ZeroIterationsGiveNonFiniteEncodeTimesAndStillTimeSvg) {
    const ProcessResult run = run_cli({"bench", "0"});
    ASSERT_TRUE(run.exited);
    const std::vector<std::string> lines = split_lines(run.out);
    expect_table_head_and_sample_rows(lines, 0, SAMPLE_COUNT);
    EXPECT_EQ(run.status, 0);
    // Bounded by lines.size() because the helper's ASSERT on the line count only leaves the
    // helper, and the loop would otherwise index past the end.
    for (std::size_t i = 0; i < SAMPLE_COUNT && 3 + i < lines.size(); ++i) {
        const std::string& row = lines[3 + i];
        SCOPED_TRACE(row);
        // The same columns as the sample-row check: 10 wide from 27, 14 wide from 40.
        const std::string us = row.substr(27, 10);
        const std::string rate = row.substr(40, 14);
        // N / secs is 0 unless the clock saw no time at all, then both quotients are 0 / 0.
        EXPECT_TRUE((us == "       inf" && rate == "             0") ||
                    (us == "       NaN" && rate == "           NaN"));
        // The SVG column still averages at least 500 renders.
        EXPECT_TRUE(is_number_field(row.substr(57, 14), 2, true));
    }
}

// The count is a decimal word with at most one leading '+', ASCII digits only, leading zeros
// allowed, up to 4294967295; any other word falls back to 5000 silently.
TEST(BenchCommand, IterationsWordFollowsTheDecimalNumberRule) {
    const struct {
        std::vector<std::string> words;
        std::uint32_t iterations;
    } cases[] = {
        {{"bench"}, 5000},
        {{"bench", "7"}, 7},
        {{"bench", "+7"}, 7},
        {{"bench", "007"}, 7},
        {{"bench", "0"}, 0},
        {{"bench", "4294967295"}, 4294967295u},
        {{"bench", "2", "99"}, 2},  // further words are ignored
        // No number: the default count, never a usage error.
        {{"bench", "abc"}, 5000},
        {{"bench", "-5"}, 5000},
        {{"bench", "4294967296"}, 5000},
        {{"bench", "99999999999999999999"}, 5000},
        {{"bench", ""}, 5000},
        {{"bench", "+"}, 5000},
        {{"bench", "++7"}, 5000},
        {{"bench", " 7"}, 5000},  // read untrimmed
        {{"bench", "7 "}, 5000},
        {{"bench", "7.0"}, 5000},
        {{"bench", "0x10"}, 5000},
        {{"bench", "\u0667"}, 5000},  // ARABIC-INDIC DIGIT SEVEN is not an ASCII digit
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("word '" + (c.words.size() > 1 ? c.words[1] : std::string("(none)")) + "'");
        // Only the banner is needed; the child is stopped after it.
        const std::string banner = testing::first_stdout_line(ORVANTIS_CLI_PATH, c.words);
        EXPECT_TRUE(banner.starts_with("=== Orvantis ")) << banner;
        // The parsed count shows in the banner, so no timing run is needed to check it.
        EXPECT_TRUE(banner.ends_with(" (" + std::to_string(c.iterations) + " ops/symbology) ===")) << banner;
    }
}

// Words are counted from the command word as 1; the bad byte is shown as \xFF inside double
// quotes, and nothing reaches standard output, so the check runs before the banner is written.
TEST(BenchCommand, IterationsWordThatIsNotUtf8IsAUsageError) {
    const ProcessResult run = run_cli({"bench", "1\xff"});
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "Invalid argument: word 2 is not valid UTF-8 text: \"1\\xFF\"\n");
}

// With standard output on /dev/full the write fails with ENOSPC; the program must end by exit with
// status 101 and report the system's text rather than be killed.
TEST(BenchCommand, UnwritableStandardOutputIsFatal) {
    const ProcessResult run = run_cli({"bench", "1"}, testing::Stdout::DevFull);
    EXPECT_TRUE(run.exited);
    EXPECT_EQ(run.status, 101);
    EXPECT_NE(run.err.find("No space left on device"), std::string::npos) << run.err;
}

#endif  // ORVANTIS_CLI_PATH

}  // namespace
}  // namespace orvantis
