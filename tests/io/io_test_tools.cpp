/*
 * Starts fixture and reader programs in child processes with fork and execvp, sends their stdin
 * and stderr to /dev/null, and sends stdout to a chosen file or to /dev/null. Waiting works by
 * polling waitpid every 2 ms until the deadline, which is 60 s after the programs start; a child
 * still running then is killed and reaped. run_programs starts every command before waiting on
 * any, so they run side by side under one deadline. write_bytes and read_bytes move whole files as
 * binary strings.
 */
#include "io_test_tools.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <chrono>
#include <csignal>
#include <fstream>
#include <iterator>
#include <thread>

namespace varek::test {

namespace {

// The char* array points into argv's strings, which outlive the exec, and ends with the null that
// execvp needs.
pid_t start_program(const std::vector<std::string>& argv, const std::filesystem::path& stdout_file) {
    std::vector<char*> args;
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    const pid_t pid = ::fork();
    // In the child, a failed execvp exits with 127, so the parent sees a non-zero status instead
    // of a second copy of the test running on.
    if (pid == 0) {
        const int in = ::open("/dev/null", O_RDONLY);
        const int out = stdout_file.empty() ? ::open("/dev/null", O_WRONLY)
                                            : ::open(stdout_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int err = ::open("/dev/null", O_WRONLY);
        ::dup2(in, 0);
        ::dup2(out, 1);
        ::dup2(err, 2);
        ::execvp(args[0], args.data());
        ::_exit(127);
    }
    return pid;
}

// Exit status, or -1 when it was killed or ran past the deadline.
int wait_program(pid_t pid, std::chrono::steady_clock::time_point deadline) {
    // A failed fork returns a negative pid, which is passed through here as -1.
    if (pid < 0) return -1;
    for (;;) {
        int status = 0;
        // WNOHANG lets the loop check the deadline between polls instead of blocking in waitpid.
        const pid_t done = ::waitpid(pid, &status, WNOHANG);
        if (done == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        if (done < 0) return -1;
        if (std::chrono::steady_clock::now() > deadline) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &status, 0);
            return -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

std::chrono::steady_clock::time_point deadline_from_now() {
    return std::chrono::steady_clock::now() + std::chrono::seconds(60);
}

}  // namespace

int run_program(const std::vector<std::string>& argv, const std::filesystem::path& stdout_file) {
    return wait_program(start_program(argv, stdout_file), deadline_from_now());
}

bool run_programs(const std::vector<std::vector<std::string>>& commands) {
    std::vector<pid_t> pids;
    // All children start before the deadline is taken, so every child gets the full 60 s.
    for (const auto& argv : commands) pids.push_back(start_program(argv, {}));
    const auto deadline = deadline_from_now();
    bool all_ok = true;
    // wait_program is called before the && so that every child is waited for and reaped, even
    // after one has failed.
    for (const pid_t pid : pids) all_ok = wait_program(pid, deadline) == 0 && all_ok;
    return all_ok;
}

void write_bytes(const std::filesystem::path& path, std::string_view bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string read_bytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace varek::test
