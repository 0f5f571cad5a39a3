#pragma once
// Log lines from the audio thread. The audio thread only copies a short text
// into a queue whose storage was taken when the log was built; a main-thread
// call later writes the waiting lines to the instance's log (its LogRoute:
// the host's log where it offers one). A full queue drops the line and
// counts it.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string_view>

#include <readerwriterqueue/readerwriterqueue.h>

#include "framework/log.h"

namespace varek {

class AudioLog {
public:
    static constexpr std::size_t CAPACITY = 64;
    static constexpr std::size_t TEXT_BYTES = 120;

    // Main thread. Takes the queue's whole storage.
    AudioLog() : queue_(CAPACITY) {}
    AudioLog(const AudioLog&) = delete;
    AudioLog& operator=(const AudioLog&) = delete;

    // Audio thread (one writer): no lock, no allocation. The text is cut to
    // TEXT_BYTES - 1 bytes. False when the queue was full.
    bool push(LogLevel level, std::string_view text);

    // Main thread (one reader). Hands every waiting line to `sink` (the
    // instance's log route unless a test looks), then a line about lines
    // lost since the last drain; returns the waiting lines handed on.
    using Sink = std::function<void(LogLevel, std::string_view)>;
    std::size_t drain(const Sink& sink);

    // Any thread. Lines wait for drain().
    bool waiting() const { return queue_.size_approx() > 0 || lost_.load(std::memory_order_relaxed) > 0; }

private:
    struct Entry {
        LogLevel level = LogLevel::Info;
        std::uint8_t size = 0;
        char text[TEXT_BYTES] = {};
    };
    moodycamel::ReaderWriterQueue<Entry> queue_;
    std::atomic<std::uint64_t> lost_{0};
};

// Audio thread. Runs a host's process call; an exception only queues a line
// in `log` (no logging on the audio thread) and the call answers `fallback`,
// so that it never unwinds into the host.
template <class R, class F>
R guarded_process_call(AudioLog& log, R fallback, F&& f) {
    try {
        return f();
    } catch (...) {
        log.push(LogLevel::Error, "process failed with an exception");
        return fallback;
    }
}

}  // namespace varek
