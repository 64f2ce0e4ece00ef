// orvantis-cli entry: collects the argument words and turns the outcome into the exit status.
#include <csignal>
#include <exception>
#include <string>
#include <string_view>
#include <vector>

#include "cli/cli.h"

int main(int argc, char** argv) {
    // A write to a closed pipe, or past the file-size limit (ulimit -f), must fail as an
    // error (EPIPE, EFBIG: status 101), not end the process by signal.
    std::signal(SIGPIPE, SIG_IGN);
    std::signal(SIGXFSZ, SIG_IGN);
    using orvantis::cli::ExitStatus;
    try {
        const std::vector<std::string_view> words(argv, argv + (argc > 0 ? argc : 0));
        return static_cast<int>(orvantis::cli::run_cli(words));
    } catch (const std::exception& e) {
        // A violated invariant in the core (InternalError) or exhausted memory: a clean
        // diagnostic and the fatal status instead of an abort.
        std::string line = "orvantis-cli: internal error: ";
        line += e.what();
        line += '\n';
        orvantis::cli::write_standard_error(line);
        return static_cast<int>(ExitStatus::OutputFailed);
    }
}
