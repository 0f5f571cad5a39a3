#pragma once
// The ids under which the pattern editor keeps its GUI-only values. Each is
// one value for the whole editor (not per channel or pattern) unless salted.
//
// Threads: any (they are constants).

#include "editor/gui_memory.h"

namespace varek::pattern_ids {

inline const GuiId lane_mode = gui_id("pattern_lane_mode");
inline const GuiId custom_lane = gui_id("pattern_custom_lane");
inline const GuiId draw_mode = gui_id("pattern_draw_mode");
inline const GuiId transform_all = gui_id("pattern_transform_all");
inline const GuiId transform_from = gui_id("pattern_transform_from");
inline const GuiId transform_to = gui_id("pattern_transform_to");
inline const GuiId tools_from = gui_id("pattern_tools_from");
inline const GuiId tools_len = gui_id("pattern_tools_len");
inline const GuiId tools_to = gui_id("pattern_tools_to");
inline const GuiId euclid_hits = gui_id("pattern_euclid_hits");
inline const GuiId euclid_rot = gui_id("pattern_euclid_rot");
inline const GuiId euclid = gui_id("pattern_euclid_state");
inline const GuiId channel_clipboard = gui_id("pattern_channel_clipboard");
inline const GuiId pattern_clipboard = gui_id("pattern_clipboard");
inline const GuiId lane_drag_snapshot = gui_id("pattern_lane_drag_snapshot");

}  // namespace varek::pattern_ids
