#pragma once
// The plug-in's log. Lines go to the file that the environment variable
// VAREK_LOG names (appended), or to standard error when it is unset or the
// file cannot be opened. Every line carries the writing thread's name, so a
// failure on the construction thread or a host thread can be told apart.
//
// Never call these on the audio thread: they take a lock and write to a
// file. The audio thread logs through an AudioLog (framework/audio_log.h),
// which a main-thread call later hands to this log.

#include <cstdint>
#include <exception>
#include <string_view>

namespace varek {

enum class LogLevel : std::uint8_t { Debug, Info, Warning, Error };

// Main thread (library initialisation). Opens the sink. Only the first call
// in a process does anything; later calls change nothing. Logging before it
// writes to standard error.
void install_logger();

// Any thread but the audio thread. One line: "varek [thread] LEVEL: message".
void log_message(LogLevel level, std::string_view message);

// Any thread but the audio thread, inside a catch block (or with an
// exception in flight): logs "<where> failed: <what>" for the current
// exception, "unknown exception" when it is not a std::exception.
void log_current_exception(std::string_view where);

// Any thread but the audio thread. Runs a host's call into the plug-in; an
// exception is logged ("<where> failed: ...") and the call answers
// `fallback`, so that it never unwinds into the host.
template <class R, class F>
R guarded_host_call(const char* where, R fallback, F&& f) {
    try {
        return f();
    } catch (...) {
        log_current_exception(where);
        return fallback;
    }
}

// Any thread. The text of a level: "DEBUG", "INFO", "WARN", "ERROR".
std::string_view log_level_text(LogLevel level);

}  // namespace varek
