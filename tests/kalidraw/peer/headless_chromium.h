#pragma once
// Debian's headless Chromium as the drawing page's browser: a fake xdg-open
// script that starts it on the launch URL in a process group of its own,
// logging the page's console to a file, and a guard that ends that group
// when the test ends, however it ends.

#include <signal.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "support/wait_until.h"

namespace varek::test {

inline constexpr const char* CHROMIUM = "/usr/bin/chromium";

inline std::string read_all(const std::filesystem::path& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The body of the fake xdg-open: Chromium on "$1", its log in
// <dir>/chromium.log, its process id in <dir>/chromium.pid.
inline std::string fake_xdg_open_script(const std::filesystem::path& dir) {
    const std::string d = dir.string();
    return "setsid " + std::string(CHROMIUM) +
           " --headless --no-sandbox --disable-gpu --disable-quic --no-first-run"
           " --disable-background-networking --disable-component-update --disable-sync"
           " --enable-logging=stderr --log-level=0 --user-data-dir='" +
           d +
           "/profile' \"$1\""
           " > '" +
           d +
           "/chromium.log' 2>&1 < /dev/null &\n"
           "echo $! > '" +
           d + "/chromium.pid'";
}

// Ends the browser's process group (started by the fake xdg-open).
class BrowserGroup {
public:
    explicit BrowserGroup(std::filesystem::path pid_file) : pid_file_(std::move(pid_file)) {}
    ~BrowserGroup() {
        const pid_t pid = static_cast<pid_t>(std::atoi(read_all(pid_file_).c_str()));
        if (pid <= 1) return;
        ::kill(-pid, SIGTERM);
        if (!wait_until([&] { return ::kill(pid, 0) != 0; }, 5000ms)) ::kill(-pid, SIGKILL);
    }
    BrowserGroup(const BrowserGroup&) = delete;
    BrowserGroup& operator=(const BrowserGroup&) = delete;

private:
    std::filesystem::path pid_file_;
};

}  // namespace varek::test
