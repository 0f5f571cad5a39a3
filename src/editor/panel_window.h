#pragma once
// The ImGui window that holds one of the four panels: placed exactly on its
// rectangle, without title, border, scrolling or saved settings, filled with
// its own colour and, for the side and bottom panels, a separator line along
// the edge that faces the rest of the editor. Panels stay behind every
// floating window (keep_panels_behind).
//
// Threads: GUI thread, inside a frame.

#include <imgui.h>

#include <initializer_list>

#include "editor/panel_layout.h"
#include "widgets/rgba.h"

namespace varek {

// The edge of a panel that gets the separator line.
enum class PanelEdge { None, Left, Top, Right };

struct PanelFrame {
    ImVec2 margin;
    Rgba fill;
    PanelEdge separator = PanelEdge::None;
};

// Begins the window `id` on `rect`; its content runs until end_panel(),
// which must always follow.
void begin_panel(const char* id, const PanelRect& rect, const PanelFrame& frame);
void end_panel();

// Puts the named windows, in this order, behind every other window: the
// first named ends up at the very back.
void keep_behind(std::initializer_list<const char*> back_to_front);

}  // namespace varek
