#pragma once
// What an open-file dialog thread hands back to the sidebar: the text of a
// song (or MicroTonic preset), or the text of a channel patch with the
// channel it is for. A cancelled dialog or an unreadable file sends nothing.

#include <concurrentqueue/concurrentqueue.h>

#include <cstddef>
#include <string>
#include <variant>

namespace varek {

struct SongText {
    std::string text;
};

struct PatchText {
    std::string text;
    std::size_t channel = 0;  // 0..7
};

using FileResult = std::variant<SongText, PatchText>;

// Unbounded; many senders (the dialog threads), one receiver (the sidebar,
// GUI thread, try_dequeue only).
using FileResultQueue = moodycamel::ConcurrentQueue<FileResult>;

}  // namespace varek
