/*
 * Runs a program as a child process for tests. run_program captures its stdout and stderr, can
 * send stdout to a closed pipe or to /dev/full and cap its file size, then reports how it ended.
 * first_stdout_line reads only the first output line and then kills the child. split_lines breaks
 * captured text into lines. Both runners fork and exec through the PATH with /dev/null as stdin,
 * and the child exits 126 when setup fails or 127 when exec fails.
 */
#include "tests/support/cli_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <sstream>
#include <stdexcept>

namespace orvantis::testing {

ProcessResult run_program(const std::string& program, const std::vector<std::string>& args, Stdout mode,
                          std::optional<std::uint64_t> file_size_limit) {
    int out_pipe[2] = {-1, -1};
    int err_pipe[2];
    // O_CLOEXEC keeps the pipe ends out of the executed program; only the copies made by dup2
    // survive exec.
    if (::pipe2(out_pipe, O_CLOEXEC) != 0 || ::pipe2(err_pipe, O_CLOEXEC) != 0) throw std::runtime_error("pipe");
    if (mode == Stdout::ClosedPipe) {
        // No reader exists before the child starts, so its first write meets a broken pipe.
        ::close(out_pipe[0]);
        out_pipe[0] = -1;
    }
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);

    const pid_t pid = ::fork();
    if (pid < 0) throw std::runtime_error("fork");
    if (pid == 0) {
        const int null_in = ::open("/dev/null", O_RDONLY);
        // With DevFull every stdout write fails with ENOSPC, and the pipe's write end goes unused.
        const int out_fd = mode == Stdout::DevFull ? ::open("/dev/full", O_WRONLY) : out_pipe[1];
        if (null_in < 0 || out_fd < 0 || ::dup2(null_in, 0) < 0 || ::dup2(out_fd, 1) < 0 || ::dup2(err_pipe[1], 2) < 0)
            ::_exit(126);
        if (file_size_limit) {
            // An ignored signal stays ignored across exec: start from the default action.
            const rlimit limit{*file_size_limit, *file_size_limit};
            // A write past the limit raises SIGXFSZ, which then terminates the child and shows up
            // as a negative status.
            if (::signal(SIGXFSZ, SIG_DFL) == SIG_ERR || ::setrlimit(RLIMIT_FSIZE, &limit) != 0) ::_exit(126);
        }
        ::execvp(argv[0], argv.data());
        ::_exit(127);
    }
    ::close(out_pipe[1]);
    ::close(err_pipe[1]);

    ProcessResult run;
    pollfd fds[2] = {{out_pipe[0], POLLIN, 0}, {err_pipe[0], POLLIN, 0}};
    std::string* sinks[2] = {&run.out, &run.err};
    // Both pipes are drained together, so a child blocked on a full stderr pipe cannot stall a
    // read on stdout; stderr is always open, stdout only when not closed up front.
    int open_count = (out_pipe[0] >= 0 ? 1 : 0) + 1;
    char buf[65536];
    while (open_count > 0) {
        // A poll failure other than EINTR stops the reading, and the child is still reaped below.
        if (::poll(fds, 2, -1) < 0) {
            if (errno == EINTR) continue;
            break;
        }
        for (int i = 0; i < 2; ++i) {
            if (fds[i].fd < 0 || fds[i].revents == 0) continue;
            const ssize_t n = ::read(fds[i].fd, buf, sizeof buf);
            if (n > 0) {
                sinks[i]->append(buf, static_cast<std::size_t>(n));
            } else if (n == 0 || errno != EINTR) {
                ::close(fds[i].fd);
                // End of file or a hard read error retires that stream; poll skips descriptors set
                // to -1.
                fds[i].fd = -1;
                --open_count;
            }
        }
    }
    int wstatus = 0;
    // waitpid is retried across signals so the child is always reaped.
    while (::waitpid(pid, &wstatus, 0) < 0 && errno == EINTR) {
    }
    run.exited = WIFEXITED(wstatus);
    // The exit code on a normal exit, otherwise the negated signal number, such as -SIGPIPE after
    // a write to the closed pipe.
    run.status = run.exited ? WEXITSTATUS(wstatus) : -WTERMSIG(wstatus);
    return run;
}

std::string first_stdout_line(const std::string& program, const std::vector<std::string>& args) {
    int out_pipe[2];
    if (::pipe2(out_pipe, O_CLOEXEC) != 0) throw std::runtime_error("pipe");
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);

    const pid_t pid = ::fork();
    if (pid < 0) throw std::runtime_error("fork");
    if (pid == 0) {
        const int null_fd = ::open("/dev/null", O_RDWR);
        // stdin and stderr both go to /dev/null; only stdout is captured.
        if (null_fd < 0 || ::dup2(null_fd, 0) < 0 || ::dup2(out_pipe[1], 1) < 0 || ::dup2(null_fd, 2) < 0) ::_exit(126);
        ::execvp(argv[0], argv.data());
        ::_exit(127);
    }
    ::close(out_pipe[1]);
    std::string line;
    char buf[4096];
    // Reads until a newline arrives, at end of file, or on a read error.
    while (line.find('\n') == std::string::npos) {
        const ssize_t n = ::read(out_pipe[0], buf, sizeof buf);
        if (n > 0) {
            line.append(buf, static_cast<std::size_t>(n));
        } else if (n == 0 || errno != EINTR) {
            break;
        }
    }
    ::close(out_pipe[0]);
    // The child is ours and its first line is all we need: stop it rather than wait for it.
    ::kill(pid, SIGKILL);
    int wstatus = 0;
    // Reaping after the kill leaves no zombie behind.
    while (::waitpid(pid, &wstatus, 0) < 0 && errno == EINTR) {
    }
    // Keeps the text before the first newline, or all of it if no newline came.
    if (const std::size_t end = line.find('\n'); end != std::string::npos) line.resize(end);
    return line;
}

std::vector<std::string> split_lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    // getline drops each newline: a trailing newline adds no empty line and empty text gives none,
    // while "a\n\nb" gives a, an empty string and b.
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

}  // namespace orvantis::testing
