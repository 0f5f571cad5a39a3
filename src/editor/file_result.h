#pragma once
// What an open-file dialog thread hands back to the sidebar: the text of a
// song (or MicroTonic preset), the text of a channel patch with the channel
// it is for, or why the picked file could not be read as text. A cancelled
// dialog sends nothing.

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

// A picked file that is missing, a folder, unreadable, or not UTF-8 text.
struct UnreadFile {
    std::string error;   // "<path>: <why>"
    bool patch = false;  // picked as a channel patch, else as a song
};

using FileResult = std::variant<SongText, PatchText, UnreadFile>;

// Unbounded; many senders (the dialog threads), one receiver (the sidebar,
// GUI thread, try_dequeue only).
using FileResultQueue = moodycamel::ConcurrentQueue<FileResult>;

}  // namespace varek
