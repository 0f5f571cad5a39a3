#include "support/xvfb_display.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>

namespace varek::test {

namespace {

// Xvfb writes its display number once it listens; starting it under load
// can take a few seconds.
constexpr auto START_LIMIT = std::chrono::seconds(30);

[[noreturn]] void exec_quietly(const std::vector<std::string>& argv) {
    const int null = open("/dev/null", O_RDWR);
    if (null >= 0) {
        dup2(null, STDIN_FILENO);
        dup2(null, STDOUT_FILENO);
        dup2(null, STDERR_FILENO);
    }
    std::vector<char*> args;
    for (const auto& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);
    execvp(args[0], args.data());
    _exit(127);
}

}  // namespace

XvfbDisplay& XvfbDisplay::shared() {
    static XvfbDisplay display;
    return display;
}

XvfbDisplay::XvfbDisplay() {
    int ready[2];
    if (pipe2(ready, O_CLOEXEC) != 0) {
        error_ = std::string("pipe: ") + std::strerror(errno);
        return;
    }
    const pid_t parent = getpid();
    pid_ = fork();
    if (pid_ < 0) {
        error_ = std::string("fork: ") + std::strerror(errno);
        return;
    }
    if (pid_ == 0) {
        // The server goes with the test program, however that ends.
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (getppid() != parent) _exit(1);
        close(ready[0]);
        const int fd = dup(ready[1]);  // without close-on-exec
        exec_quietly({"Xvfb", "-displayfd", std::to_string(fd), "-screen", "0", "3000x1400x24", "-nolisten",
                      "tcp", "-noreset", "+extension", "GLX"});
    }
    close(ready[1]);
    std::string number;
    const auto deadline = std::chrono::steady_clock::now() + START_LIMIT;
    while (number.empty() || number.back() != '\n') {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        pollfd descriptor{ready[0], POLLIN, 0};
        if (left.count() <= 0 || poll(&descriptor, 1, int(left.count())) <= 0) {
            error_ = "Xvfb did not report a display within 30 s";
            break;
        }
        char chunk[16];
        const ssize_t n = read(ready[0], chunk, sizeof chunk);
        if (n <= 0) {
            error_ = "Xvfb ended before it reported a display (is it installed?)";
            break;
        }
        number.append(chunk, std::size_t(n));
    }
    close(ready[0]);
    if (!error_.empty()) return;
    number.pop_back();
    name_ = ":" + number;
    setenv("DISPLAY", name_.c_str(), 1);
    // Clients of a private server need no authority file of the user's.
    unsetenv("XAUTHORITY");
    // Mesa's software driver is loaded with the first GL connection and
    // unloaded with the last; its global caches then vanish with it and
    // LeakSanitizer counts what they held as lost. Kept loaded for the
    // program, they stay reachable (it is Mesa's memory, not ours).
    for (const char* driver : {"/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so", "swrast_dri.so"}) {
        if (dlopen(driver, RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE) != nullptr) break;
    }
}

XvfbDisplay::~XvfbDisplay() {
    if (pid_ <= 0) return;
    kill(pid_, SIGTERM);
    int status = 0;
    waitpid(pid_, &status, 0);
}

int run_program(const std::string& program, const std::vector<std::string>& arguments) {
    std::vector<std::string> argv{program};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    const pid_t pid = fork();
    if (pid < 0) return -1;
    if (pid == 0) exec_quietly(argv);
    int status = 0;
    if (waitpid(pid, &status, 0) != pid) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace varek::test
