#pragma once
// The two values every panel of a frame works on: the selected channel and
// the edited voice layer (false = A, true = B). They live in the GUI memory
// between frames (a new window starts on channel 1, layer A); the frame reads
// them before the panels, hands them on by reference, and writes them back.

#include <cstddef>

#include "editor/gui_memory.h"

namespace varek {

struct FrameSelection {
    std::size_t channel = 0;  // 0..7
    bool edit_layer_b = false;
};

// Any thread. A channel index held to 0..7; every index into the channels
// that came from the GUI goes through here first.
std::size_t held_channel(std::size_t channel);

// GUI thread. The stored values; a channel beyond 0..7 reads as 7.
FrameSelection read_frame_selection(const GuiMemory& memory);
// GUI thread. Stores them, a channel beyond 0..7 as 7.
void write_frame_selection(GuiMemory& memory, const FrameSelection& selection);

}  // namespace varek
