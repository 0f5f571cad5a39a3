/*
 * Opens web addresses with xdg-open in a child process. open_web_address checks the scheme and the
 * bytes, and launch_browser spawns the launcher and records its pid. Each launch first reaps the
 * launchers that have exited, so none is left unreaped.
 */
#include "util/browser_launch.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cstring>
#include <mutex>
#include <vector>

#include "util/ascii_case.h"

extern char** environ;

namespace varek {
namespace {

// Launchers started and not yet collected; xdg-open usually exits at once.
std::mutex launchers_mutex;
std::vector<pid_t> launchers;

bool starts_with_scheme(std::string_view address, std::string_view scheme) {
    return address.size() > scheme.size() &&
           equals_ignoring_ascii_case(address.substr(0, scheme.size()), scheme);
}

}  // namespace

void collect_browser_launchers() {
    std::lock_guard lock(launchers_mutex);
    std::erase_if(launchers, [](pid_t pid) {
        int status = 0;
        // A nonzero result is either the reaped pid or -1 for an error, and both drop the pid. 0
        // means the launcher is still running.
        return ::waitpid(pid, &status, WNOHANG) != 0;
    });
}

int launch_browser(const std::string& address) {
    collect_browser_launchers();
    std::string program = "xdg-open";
    std::string argument = address;
    char* argv[] = {program.data(), argument.data(), nullptr};
    pid_t pid = 0;
    const int error = ::posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv, environ);
    if (error != 0) return error;
    std::lock_guard lock(launchers_mutex);
    launchers.push_back(pid);
    return 0;
}

bool is_web_address(std::string_view address) {
    if (!starts_with_scheme(address, "http://") && !starts_with_scheme(address, "https://")) return false;
    for (const char c : address) {
        const auto byte = static_cast<unsigned char>(c);
        // Any control byte, a space or DEL refuses the address. Bytes above 0x7f pass.
        if (byte <= 0x20 || byte == 0x7f) return false;
    }
    return true;
}

std::optional<std::string> open_web_address(std::string_view address) {
    // The error text quotes at most 200 bytes of the address.
    if (!is_web_address(address)) return "not a web address: " + std::string(address.substr(0, 200));
    const int error = launch_browser(std::string(address));
    if (error != 0) return "cannot start the browser: " + std::string(std::strerror(error));
    return std::nullopt;
}

}  // namespace varek
