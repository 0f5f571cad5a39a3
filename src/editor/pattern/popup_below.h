#pragma once
// Small popups that hang below the widget that opened them (a step cell, a
// pattern slot button), or above it where the window has no room below. One popup is open at a time, named by
// its id in the GUI memory: opening one replaces any other. A popup closes on Escape, on a press outside both
// the popup and its anchor, or when its body asks.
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

// Where a popup goes beside its anchor inside the window's area
// (`area_min`..`area_max`): below the anchor when its whole `size` fits
// there, else above it when it fits there, else on the side with more room
// and only as high as that room, the rest scrolled to. Left-aligned with the
// anchor, moved left as far as it takes to end inside the area, but never
// past the area's left edge.
struct PopupPlace {
    ImVec2 position;  // the popup's top-left corner
    float max_height = 0.f;
};
PopupPlace place_popup(ImVec2 anchor_min, ImVec2 anchor_max, ImVec2 size, ImVec2 area_min, ImVec2 area_max);

// While `id` is the open popup: applies the close rules, and unless it
// closed, begins the popup's window beside the anchor (place_popup, inside
// the editor window), in front of the panels, at least `min_width` wide and
// as wide as the anchor less the frame's margins. True when the body is to
// be drawn; then end_popup_below() must follow.
bool begin_popup_below(GuiMemory& memory, GuiId id, ImVec2 anchor_min, ImVec2 anchor_max, float min_width);
void end_popup_below();

}  // namespace varek
