// orvantis-cli: the commands list, encode and bench, and the rules they share:
// how argument words are read, which stream each text goes to, and the exit statuses.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "core/catalogue.h"

namespace orvantis::cli {

// The process exit statuses.
enum class ExitStatus : int {
    Ok = 0,
    EncodeFailed = 1,    // the encoder rejected the payload
    UsageError = 2,      // unknown command or symbology, too few words, unsupported format
    OutputFailed = 101,  // an output could not be written; fatal internal errors
};

// Word 0 (the program name) is not read; word 1 is the command.
ExitStatus run_cli(std::span<const std::string_view> words);

ExitStatus print_usage();
ExitStatus run_list_command();
ExitStatus run_encode_command(std::span<const std::string_view> words);
ExitStatus run_bench_command(std::span<const std::string_view> words);

// The symbology word by catalogue name, else by decimal id. Prints
// "Unknown symbology: {word}" on standard error when neither matches.
std::optional<Symbology> resolve_symbology_arg(std::string_view word);

// A 32-bit unsigned decimal read untrimmed: an optional "+", then one or more
// ASCII digits and nothing else, at most 4294967295.
std::optional<std::uint32_t> parse_decimal_u32(std::string_view word);

// Argument words are UTF-8 text. Returns true when word `index` is; otherwise
// prints a usage diagnostic naming the word (bytes escaped) and returns false.
bool check_utf8_word(std::span<const std::string_view> words, std::size_t index);

// Writes every byte to standard output. On failure prints a diagnostic naming the
// system error on standard error and returns false.
[[nodiscard]] bool write_standard_output(std::string_view bytes);
// Best effort: when standard error itself fails there is nowhere left to report it.
void write_standard_error(std::string_view text);

}  // namespace orvantis::cli
