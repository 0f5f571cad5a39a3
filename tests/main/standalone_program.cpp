/*
 * Provides the helpers the program tests share: an environment that points JACK at an unused
 * server name and drops the marker, log and display variables, an in-order text check, and a
 * bounded wait for the audio thread.
 */
#include "standalone_program.h"

#include <unistd.h>

#include "support/wait_until.h"

namespace varek::test {

EnvironmentChanges quiet_environment() {
    return {
        {"JACK_DEFAULT_SERVER", "varek-no-server-" + std::to_string(getpid())},
        {"VAREK_WASAPI_PERIOD_SET", std::nullopt},
        {"VAREK_LOG", std::nullopt},
        {"DISPLAY", std::nullopt},
    };
}

bool has_lines_in_order(const std::string& text, const std::vector<std::string>& lines) {
    std::size_t at = 0;
    for (const auto& line : lines) {
        const auto found = text.find(line, at);
        if (found == std::string::npos) return false;
        // The next search starts past this match, so a line listed twice must appear twice.
        at = found + line.size();
    }
    return true;
}

bool wait_until_playing(pid_t pid) {
    return wait_until([&] { return has_thread_named(pid, "varek-audio"); }, 60000ms);
}

}  // namespace varek::test
