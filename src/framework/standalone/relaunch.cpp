/*
 * Decides whether the program starts a child copy of itself, builds that child's arguments and
 * environment, and runs it while passing stop signals on. run_relaunched_child shares forward_to
 * with the signal handler. It holds the child's id only between a successful spawn and the end of
 * the wait, and 0 at every other time, when the handler does nothing.
 */
#include "framework/standalone/relaunch.h"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "framework/standalone/decimal_text.h"
#include "util/utf8_text.h"

namespace varek {

namespace {

constexpr int FORWARDED_SIGNALS[] = {SIGINT, SIGTERM, SIGHUP};

std::atomic<pid_t> forward_to{0};
static_assert(std::atomic<pid_t>::is_always_lock_free);

void forward_signal(int signal) {
    const pid_t child = forward_to.load(std::memory_order_relaxed);
    // The check matters because kill with id 0 would signal the whole process group, this process
    // included.
    if (child > 0) kill(child, signal);
}

std::string system_error_text(int error) {
    return std::system_category().message(error);
}

}  // namespace

bool relaunch_wanted(std::span<const std::string> args, const char* marker) {
    // A marker whose bytes are not valid UTF-8 counts as absent, so the program still re-launches.
    if (marker != nullptr && is_valid_utf8(marker)) return false;
    for (const auto& arg : args) {
        if (arg == "-p" || arg == "--period-size") return false;
    }
    return true;
}

bool has_dpi_scale_arg(std::span<const std::string> args) {
    for (const auto& arg : args) {
        if (arg == "--dpi-scale") return true;
    }
    return false;
}

std::string scale_text(float scale) {
    return shortest_float_text(scale);
}

std::vector<std::string> relaunch_arguments(std::span<const std::string> args, float scale) {
    std::vector<std::string> out = {"--period-size", std::string(RELAUNCH_PERIOD_SIZE)};
    if (!has_dpi_scale_arg(args)) {
        out.emplace_back("--dpi-scale");
        out.push_back(scale_text(scale));
    }
    // args[0], the program path, is dropped; the size check keeps begin() + 1 from passing the end
    // of an empty span.
    if (args.size() > 1) out.insert(out.end(), args.begin() + 1, args.end());
    return out;
}

std::vector<std::string> relaunch_environment(std::span<const std::string> environment) {
    const std::string prefix = std::string(RELAUNCH_MARKER) + "=";
    std::vector<std::string> out;
    for (const auto& entry : environment) {
        // Only entries that start with the name followed by "=" are dropped, so a variable whose
        // name merely begins with the marker's name is kept; any number of old marker entries
        // become exactly one.
        if (entry.compare(0, prefix.size(), prefix) != 0) out.push_back(entry);
    }
    out.push_back(prefix + "1");
    return out;
}

int status_of_child(int wait_status) {
    if (WIFEXITED(wait_status)) return WEXITSTATUS(wait_status);
    if (WIFSIGNALED(wait_status)) return 128 + WTERMSIG(wait_status);
    return 1;
}

Result<int> run_relaunched_child(const std::vector<std::string>& arguments,
                                 const std::vector<std::string>& environment) {
    std::error_code error;
    const auto executable = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error) return Result<int>::failure("failed to locate current executable: " + error.message());

    std::vector<char*> argv;
    std::string program = executable.string();
    argv.push_back(program.data());
    // These are copies because argv and envp need writable char pointers, and the strings must
    // outlive the posix_spawn call.
    std::vector<std::string> args = arguments;
    for (auto& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    std::vector<std::string> env = environment;
    std::vector<char*> envp;
    for (auto& entry : env) envp.push_back(entry.data());
    envp.push_back(nullptr);

    // The forwarded signals wait, blocked, until the child's id is known;
    // the child starts with them unblocked and at their defaults.
    sigset_t forwarded, previous;
    sigemptyset(&forwarded);
    for (int s : FORWARDED_SIGNALS) sigaddset(&forwarded, s);
    // The old mask is kept in previous, both to restore it at the end and to give it to the child.
    pthread_sigmask(SIG_BLOCK, &forwarded, &previous);
    struct sigaction action {};
    action.sa_handler = forward_signal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    struct sigaction old_actions[std::size(FORWARDED_SIGNALS)];
    for (std::size_t i = 0; i < std::size(FORWARDED_SIGNALS); ++i) {
        sigaction(FORWARDED_SIGNALS[i], &action, &old_actions[i]);
    }

    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    posix_spawnattr_setsigmask(&attributes, &previous);
    posix_spawnattr_setsigdefault(&attributes, &forwarded);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    pid_t child = 0;
    const int spawn_error =
        posix_spawn(&child, program.c_str(), nullptr, &attributes, argv.data(), envp.data());
    posix_spawnattr_destroy(&attributes);

    Result<int> result = Result<int>::failure("");
    if (spawn_error != 0) {
        result = Result<int>::failure("failed to re-launch with adjusted settings: " +
                                      system_error_text(spawn_error));
    } else {
        forward_to.store(child, std::memory_order_relaxed);
        // Unblocking only after the id is stored means any signal held pending since the spawn now
        // reaches the handler and goes to the child.
        pthread_sigmask(SIG_SETMASK, &previous, nullptr);
        int wait_status = 0;
        pid_t waited = -1;
        do {
            waited = waitpid(child, &wait_status, 0);
        } while (waited < 0 && errno == EINTR);
        // A waitpid failure other than EINTR makes the parent end with status 1.
        result = waited == child ? Result<int>(status_of_child(wait_status)) : Result<int>(1);
        // Cleared while the handlers are still installed, so a later signal is not sent to the
        // reaped child's id.
        forward_to.store(0, std::memory_order_relaxed);
    }
    // Runs on both paths; after a failed spawn, this is where the signals are unblocked again.
    pthread_sigmask(SIG_SETMASK, &previous, nullptr);
    for (std::size_t i = 0; i < std::size(FORWARDED_SIGNALS); ++i) {
        sigaction(FORWARDED_SIGNALS[i], &old_actions[i], nullptr);
    }
    return result;
}

}  // namespace varek
