/*
 * Records what a frame drew from each watched source, plus the earliest time a frame is due, and
 * answers between frames whether a redraw would show something new. The watch lives in GUI memory
 * under one id; find_frame_watch never creates it.
 */
#include "editor/frame_watch.h"

#include <algorithm>

namespace varek {

void FrameWatch::clear() {
    entries_.clear();
    due_.reset();
}

void FrameWatch::watch(const void* source, Read read, std::uint64_t shown) {
    entries_.push_back({source, read, shown});
}

void FrameWatch::watch_at(Clock::time_point when) {
    // Keeps the earliest time: asking for 5 ms and then 2 ms ahead leaves the 2 ms one.
    due_ = due_ ? std::min(*due_, when) : when;
}

bool FrameWatch::moved(Clock::time_point now) const {
    // A due time that has come is enough, even when every entry still reads as shown.
    if (due_ && now >= *due_) return true;
    return std::any_of(entries_.begin(), entries_.end(),
                       [](const Entry& entry) { return entry.read(entry.source) != entry.shown; });
}

FrameWatch& frame_watch(GuiMemory& memory) {
    return memory.get_or_insert<FrameWatch>(gui_id("varek_frame_watch"));
}

const FrameWatch* find_frame_watch(const GuiMemory& memory) {
    return memory.find<FrameWatch>(gui_id("varek_frame_watch"));
}

}  // namespace varek
