/*
 * Carries short log lines from the audio thread to the main thread through a fixed-size queue:
 * push copies the text into a fixed entry, and drain hands each entry to a sink and then reports
 * lines dropped while the queue was full.
 */
#include "framework/audio_log.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace varek {

bool AudioLog::push(LogLevel level, std::string_view text) {
    Entry entry;
    entry.level = level;
    // A 200-byte text keeps its first 119 bytes, a count that also fits the one-byte size.
    entry.size = std::uint8_t(std::min(text.size(), TEXT_BYTES - 1));
    std::memcpy(entry.text, text.data(), entry.size);
    if (queue_.try_enqueue(entry)) return true;
    lost_.fetch_add(1, std::memory_order_relaxed);
    return false;
}

std::size_t AudioLog::drain(const Sink& sink) {
    std::size_t written = 0;
    Entry entry;
    while (queue_.try_dequeue(entry)) {
        sink(entry.level, std::string_view(entry.text, entry.size));
        ++written;
    }
    if (const auto lost = lost_.exchange(0, std::memory_order_relaxed); lost > 0) {
        sink(LogLevel::Warning, std::to_string(lost) + " audio-thread log lines lost (queue full)");
    }
    return written;
}

}  // namespace varek
