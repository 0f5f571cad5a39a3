#pragma once
// The step editor of the selected channel: it locks the pattern set once for
// the frame, draws the toolbar, the step tools, the lane's auto-randomize
// row, the lane selector, the lane transform row and the step grid, and
// publishes all 13 patterns at the end of every frame it draws.
//
// Threads: GUI thread, once per frame.

#include <cstddef>
#include <cstdint>

#include "editor/pattern/pattern_frame.h"

namespace varek {

// Any thread. The pattern the editor edits: the fill pattern while FILL is
// on, else the current one (at most slot 11).
std::size_t edited_pattern_index(bool fill_active, std::uint64_t current_pattern);

// Any thread. What switching a lane's auto-randomize off writes into every
// held step: its neutral value (Trig and Custom change nothing).
void reset_lane_steps(ChannelPattern& pattern, LaneMode mode);

// Draws the body; returns the preset request the toolbar raised.
PresetRequest pattern_body(EditorContext& ui, EditorState& state, ParamSetter& setter, std::size_t channel);

}  // namespace varek
