/*
 * Keeps the selected channel and the layer flag in GUI memory under two fixed ids, holding the
 * channel to range both when it is read and when it is written.
 */
#include "editor/frame_selection.h"

#include <algorithm>

#include "models/pattern.h"

namespace varek {
namespace {

const GuiId SELECTED_CHANNEL = gui_id("selected_channel");
const GuiId EDIT_LAYER_B = gui_id("edit_layer_b");

}  // namespace

std::size_t held_channel(std::size_t channel) {
    // Holds a channel to CHANNEL_COUNT - 1 at most: an index past the last channel becomes the
    // last one, and any index in range passes unchanged.
    return std::min<std::size_t>(channel, CHANNEL_COUNT - 1);
}

FrameSelection read_frame_selection(const GuiMemory& memory) {
    return {held_channel(memory.get<std::size_t>(SELECTED_CHANNEL, 0)), memory.get(EDIT_LAYER_B, false)};
}

void write_frame_selection(GuiMemory& memory, const FrameSelection& selection) {
    memory.set<std::size_t>(SELECTED_CHANNEL, held_channel(selection.channel));
    memory.set(EDIT_LAYER_B, selection.edit_layer_b);
}

}  // namespace varek
