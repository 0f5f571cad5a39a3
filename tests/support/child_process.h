#pragma once
// A program the tests start and watch from outside: its standard output and
// error go to files, its status is read with a bounded wait, and /proc tells
// its children, command line, environment and thread names.

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace varek::test {

using namespace std::chrono_literals;

// Changes to the test's own environment: a value sets, nothing removes.
using EnvironmentChanges = std::map<std::string, std::optional<std::string>>;

class ChildProcess {
public:
    // Starts `program` with `args` (after its path) and the test's
    // environment changed by `env`; standard output and error go to files in
    // `log_dir`. Throws when the program cannot be started.
    ChildProcess(const std::filesystem::path& program, const std::vector<std::string>& args,
                 const EnvironmentChanges& env, const std::filesystem::path& log_dir);
    // Kills a program still running and reaps it.
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    pid_t pid() const { return pid_; }
    // The status it ended with (its exit status, or 128 + the signal that
    // ended it), or nothing when it still runs after `limit`.
    std::optional<int> wait(std::chrono::milliseconds limit = 30000ms);
    bool running();
    void signal(int number);
    std::string standard_output() const;
    std::string standard_error() const;

private:
    pid_t pid_ = -1;
    std::optional<int> status_;
    std::filesystem::path out_path_;
    std::filesystem::path err_path_;
};

// Runs a program to its end (bounded) and gives its status and standard output.
struct RunResult {
    std::optional<int> status;
    std::string output;
    std::string error;
};
RunResult run_program(const std::filesystem::path& program, const std::vector<std::string>& args,
                      const EnvironmentChanges& env, const std::filesystem::path& log_dir,
                      std::chrono::milliseconds limit = 30000ms);

// The processes whose parent is `parent`.
std::vector<pid_t> children_of(pid_t parent);
// A process's arguments (its path first) and environment entries, from /proc.
std::vector<std::string> process_arguments(pid_t pid);
std::vector<std::string> process_environment(pid_t pid);
// Whether one of a process's threads carries `name`.
bool has_thread_named(pid_t pid, const std::string& name);

}  // namespace varek::test
