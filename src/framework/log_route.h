#pragma once
// Where one instance's log lines go: the host's log where the host offers
// one (CLAP's "clap.log"), else the plug-in's own log (framework/log.h:
// standard error, or the file VAREK_LOG names). The wrapper connects the
// host's log as soon as it has it; the instance's main-thread messages, the
// audio thread's lines (AudioLog, handed on by a main-thread call) and the
// body's worker threads all write through the same route.

#include <functional>
#include <mutex>
#include <string_view>

#include "framework/log.h"

namespace varek {

class LogRoute {
public:
    // The host's log: one line at a time, from any thread but the audio
    // thread (CLAP's log is thread-safe).
    using HostLog = std::function<void(LogLevel, std::string_view)>;

    // Main thread. From here on lines go to `host`; an empty one sends them
    // to the plug-in's own log again.
    void connect(HostLog host);

    // Any thread but the audio thread. One line.
    void write(LogLevel level, std::string_view message) const;

private:
    mutable std::mutex mutex_;
    HostLog host_;  // guarded by mutex_
};

}  // namespace varek
