#pragma once
// The editor's two operations on an open window. editor_build runs each
// time a window opens; editor_update runs once per frame, between the
// shell's ImGui::NewFrame and ImGui::Render, and in a fixed order:
//    1. theme                        10. layer B's first use
//    2. zoom (auto-zoom, requests)   11. right panel (tools)
//    3. repaint while the sequencer  12. central panel (channel editor)
//       runs                         13. selection written back
//    4. song hand-over               14. automation window
//    5. selection read               15. text-to-sound window
//    6. keyboard shortcuts           16. MIDI CC Learn window
//    7. undo bracket opened          17. about window
//    8. left panel (sidebar)         18. undo bracket closed
//    9. bottom panel (pattern editor over the header strip)
// Panels run in layout order, so each sees the selection as the ones before
// it left it.
//
// Threads: GUI thread, with the editor's ImGui context current.

#include "editor/editor_context.h"
#include "editor/editor_state.h"
#include "framework/params/param_setter.h"

namespace varek {

// Window ids of the four panels.
inline constexpr const char* LEFT_PANEL_ID = "left_panel";
inline constexpr const char* BOTTOM_PANEL_ID = "bottom_panel";
inline constexpr const char* RIGHT_PANEL_ID = "tools_panel";
inline constexpr const char* CENTRAL_PANEL_ID = "central_panel";

// A window opened: the shell's zoom set to the kept `ui_scale`.
void editor_build(EditorContext& ui, EditorState& state);

// One frame of the whole editor.
void editor_update(EditorContext& ui, ParamSetter& setter, EditorState& state);

}  // namespace varek
