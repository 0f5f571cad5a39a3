#pragma once
// The editor's colours on top of ImGui's dark theme, applied every frame.
// Only the fills named here change; spacing, rounding and the other colours
// (buttons' own fills among them) stay as the dark theme has them.

#include <imgui.h>

#include "widgets/rgba.h"

namespace varek {

// The editor's accent, used for highlights and the about window.
inline constexpr Rgba EDITOR_ACCENT{52, 228, 234};

// Floating windows and the central panel.
inline constexpr Rgba WINDOW_FILL{11, 13, 18};
// The side and bottom panels.
inline constexpr Rgba PANEL_FILL{19, 22, 31};
// Background fills of widgets by state: plain (non-interactive and
// inactive), under the pointer, pressed.
inline constexpr Rgba WIDGET_FILL{30, 35, 45};
inline constexpr Rgba WIDGET_HOVERED_FILL{60, 65, 75};
inline constexpr Rgba WIDGET_ACTIVE_FILL{70, 75, 85};
// Behind drop-down lists, menus and tooltips: opaque, so that nothing under
// a list shows through its rows.
inline constexpr Rgba POPUP_FILL{20, 20, 20};
// The line each panel draws along its inner edge.
inline constexpr Rgba PANEL_SEPARATOR{60, 60, 60};

// GUI thread. Rewrites `style` as the dark theme with the fills above.
void apply_editor_theme(ImGuiStyle& style);

}  // namespace varek
