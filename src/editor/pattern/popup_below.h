#pragma once
// Small popups that hang below the widget that opened them (a step cell, a
// pattern slot button). One popup is open at a time, named by its id in the
// GUI memory: opening one replaces any other. A popup closes on Escape, on a
// press outside both the popup and its anchor, or when its body asks.
//
//     if (begin_popup_below(memory, id, cell_min, cell_max, 160.f)) {
//         ... the body, which may call close_popup(memory) ...
//         end_popup_below();
//     }
//
// Threads: GUI thread, inside a frame.

#include <imgui.h>

#include "editor/gui_memory.h"

namespace varek {

void open_popup(GuiMemory& memory, GuiId id);
void close_popup(GuiMemory& memory);
bool popup_is_open(const GuiMemory& memory, GuiId id);

// While `id` is the open popup: applies the close rules, and unless it
// closed, begins the popup's window below the anchor, left-aligned with it,
// in front of the panels, at least `min_width` wide and as wide as the
// anchor less the frame's margins. True when the body is to be drawn; then
// end_popup_below() must follow.
bool begin_popup_below(GuiMemory& memory, GuiId id, ImVec2 anchor_min, ImVec2 anchor_max, float min_width);
void end_popup_below();

}  // namespace varek
