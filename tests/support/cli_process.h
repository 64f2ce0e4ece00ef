// Runs a program as a user runs it: a child process with its own standard output and
// standard error, each captured apart from the other and from the exit status.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace orvantis::testing {

// Where the child's standard output goes.
enum class Stdout {
    Captured,    // a pipe read by the test
    DevFull,     // every write fails with ENOSPC
    ClosedPipe,  // a pipe whose read end is already closed: EPIPE (or SIGPIPE)
};

struct ProcessResult {
    bool exited = false;  // false when the child ended by a signal
    int status = -1;
    std::string out;
    std::string err;
};

// Runs `program` (looked up on PATH unless it has a slash) with `args`; stdin is /dev/null.
// With `file_size_limit`, the child runs as under `ulimit -f`: files it writes may not
// grow past that many bytes, and passing it raises SIGXFSZ with its default action.
ProcessResult run_program(const std::string& program, const std::vector<std::string>& args,
                          Stdout mode = Stdout::Captured, std::optional<std::uint64_t> file_size_limit = std::nullopt);

// Runs `program` until it has written its first line on standard output, then kills it
// and returns that line without its line end (all it wrote when it ended sooner).
std::string first_stdout_line(const std::string& program, const std::vector<std::string>& args);

std::vector<std::string> split_lines(const std::string& text);

}  // namespace orvantis::testing
