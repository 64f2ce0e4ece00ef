// The bench command is not in this build yet. It must not look as if it ran:
// it says so on standard error and ends with a non-zero status.
#include "cli/cli.h"

namespace orvantis::cli {

ExitStatus run_bench_command(std::span<const std::string_view>) {
    write_standard_error("The bench command is not available in this build\n");
    return ExitStatus::UsageError;
}

}  // namespace orvantis::cli
