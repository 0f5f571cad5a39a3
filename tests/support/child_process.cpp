/*
 * Starts programs with posix_spawnp and watches them from outside. Standard input comes from
 * /dev/null, and standard output and error go to files in a log directory. A ChildProcess caches
 * the status once waitpid has reaped the child. wait, signal and the destructor check that cache,
 * so a reaped pid is never waited on or signalled again. Free functions read /proc for another
 * process's children, command line, environment and thread names.
 */
#include "support/child_process.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

extern char** environ;

namespace varek::test {

namespace {

std::string read_file(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Splits at each NUL, and a trailing NUL adds no empty part: "a\0b\0" gives {"a", "b"}, and empty
// text gives no parts.
std::vector<std::string> nul_separated(const std::string& text) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = text.find('\0', start);
        parts.push_back(text.substr(start, end - start));
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return parts;
}

// A normal exit gives its code, death by signal 9 gives 128 + 9 = 137, and anything else gives -1.
int status_of(int wait_status) {
    if (WIFEXITED(wait_status)) return WEXITSTATUS(wait_status);
    if (WIFSIGNALED(wait_status)) return 128 + WTERMSIG(wait_status);
    return -1;
}

}  // namespace

ChildProcess::ChildProcess(const std::filesystem::path& program, const std::vector<std::string>& args,
                           const EnvironmentChanges& env, const std::filesystem::path& log_dir) {
    // Together with the pid, the counter keeps log file names distinct between children of one
    // test and between test processes that share log_dir.
    static int counter = 0;
    const std::string stem =
        program.filename().string() + "-" + std::to_string(getpid()) + "-" + std::to_string(++counter);
    out_path_ = log_dir / (stem + ".out");
    err_path_ = log_dir / (stem + ".err");

    // The map takes the current environment, where a later entry with the same name overrides an
    // earlier one. It then applies the changes and yields entries sorted by name.
    std::map<std::string, std::string> entries;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        const std::string text = *entry;
        const auto equals = text.find('=');
        entries[text.substr(0, equals)] = equals == std::string::npos ? "" : text.substr(equals + 1);
    }
    for (const auto& [key, value] : env) {
        if (value) {
            entries[key] = *value;
        } else {
            entries.erase(key);
        }
    }
    std::vector<std::string> env_texts;
    for (const auto& [key, value] : entries) env_texts.push_back(key + "=" + value);
    std::vector<char*> envp;
    for (auto& text : env_texts) envp.push_back(text.data());
    envp.push_back(nullptr);

    std::string path = program.string();
    // Copied because the spawn call wants char*, which data() on the const args cannot give. argv
    // and envp point into these locals, which live until posix_spawnp returns.
    std::vector<std::string> arg_texts = args;
    std::vector<char*> argv{path.data()};
    for (auto& text : arg_texts) argv.push_back(text.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The child reads end of file at once instead of the test's own input. The output files are
    // truncated, so a log never keeps an earlier run's text.
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, out_path_.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, err_path_.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
    // posix_spawnp searches PATH when the path has no slash, and it returns its error number
    // instead of setting errno.
    const int error = posix_spawnp(&pid_, path.c_str(), &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (error != 0) throw std::runtime_error("cannot start " + path + ": " + std::strerror(error));
}

ChildProcess::~ChildProcess() {
    if (status_) return;
    kill(pid_, SIGKILL);
    int ignored = 0;
    waitpid(pid_, &ignored, 0);
}

std::optional<int> ChildProcess::wait(std::chrono::milliseconds limit) {
    if (status_) return status_;
    // Polls with WNOHANG every millisecond until the deadline, so a limit of 0 makes one check. An
    // interrupted waitpid is retried; any other failure gives nothing.
    const auto deadline = std::chrono::steady_clock::now() + limit;
    for (;;) {
        int wait_status = 0;
        const pid_t done = waitpid(pid_, &wait_status, WNOHANG);
        if (done == pid_) {
            status_ = status_of(wait_status);
            return status_;
        }
        if (done < 0 && errno != EINTR) return std::nullopt;
        if (std::chrono::steady_clock::now() > deadline) return std::nullopt;
        std::this_thread::sleep_for(1ms);
    }
}

bool ChildProcess::running() {
    return !wait(0ms).has_value();
}

void ChildProcess::signal(int number) {
    if (!status_) kill(pid_, number);
}

std::string ChildProcess::standard_output() const {
    return read_file(out_path_);
}

std::string ChildProcess::standard_error() const {
    return read_file(err_path_);
}

RunResult run_program(const std::filesystem::path& program, const std::vector<std::string>& args,
                      const EnvironmentChanges& env, const std::filesystem::path& log_dir,
                      std::chrono::milliseconds limit) {
    // If the child outlives limit, status stays empty, the output read here is what it wrote until
    // then, and the destructor then kills it.
    ChildProcess child(program, args, env, log_dir);
    RunResult result;
    result.status = child.wait(limit);
    result.output = child.standard_output();
    result.error = child.standard_error();
    return result;
}

std::vector<pid_t> children_of(pid_t parent) {
    std::vector<pid_t> children;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator("/proc", error)) {
        const std::string name = entry.path().filename().string();
        // Only numeric names in /proc are processes. A process that ends mid-scan leaves an empty
        // stat with no ')' and is skipped.
        if (name.empty() || name.find_first_not_of("0123456789") != std::string::npos) continue;
        const std::string stat = read_file(entry.path() / "stat");
        // "pid (comm) state ppid ...": the command may hold blanks and parentheses.
        const auto close = stat.rfind(')');
        if (close == std::string::npos) continue;
        std::istringstream rest(stat.substr(close + 1));
        std::string state;
        pid_t ppid = 0;
        rest >> state >> ppid;
        if (ppid == parent) children.push_back(pid_t(std::stoi(name)));
    }
    return children;
}

std::vector<std::string> process_arguments(pid_t pid) {
    return nul_separated(read_file("/proc/" + std::to_string(pid) + "/cmdline"));
}

std::vector<std::string> process_environment(pid_t pid) {
    return nul_separated(read_file("/proc/" + std::to_string(pid) + "/environ"));
}

// The kernel keeps comm to 15 characters, so a longer name never matches.
bool has_thread_named(pid_t pid, const std::string& name) {
    std::error_code error;
    for (const auto& task :
         std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/task", error)) {
        std::string comm = read_file(task.path() / "comm");
        if (!comm.empty() && comm.back() == '\n') comm.pop_back();
        if (comm == name) return true;
    }
    return false;
}

}  // namespace varek::test
