#pragma once
// The editor's two operations on an open window. editor_build runs each
// time a window opens; editor_update runs once per frame, between the
// shell's ImGui::NewFrame and ImGui::Render, and in a fixed order:
//    1. the frame watch over shared    10. layer B's first use
//       state (shared_state_watch.h)   11. right panel (tools)
//    2. theme                          12. central panel (channel editor)
//    3. zoom (auto-zoom, requests)     13. selection written back
//    4. song hand-over                 14. automation window
//    5. selection read                 15. text-to-sound window
//    6. keyboard shortcuts             16. MIDI CC Learn window
//    7. undo bracket opened            17. about window
//    8. left panel (sidebar)           18. undo bracket closed
//    9. bottom panel (pattern editor   19. the next frame asked for, if the
//       over the header strip)             song or ImGui still needs one
// Panels run in layout order, so each sees the selection as the ones before
// it left it.
//
// A frame is drawn only when something it shows can have changed: the shell
// draws on input and window events, a picture that moves asks for the next
// frame (request_repaint), and between frames the editor compares what the
// frame watch (frame_watch.h) recorded with what its sources read now.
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

// The end of a frame: the next frame asked for when ImGui still lays a
// window out or repeats a held key or button, and a frame at the text
// cursor's next blink while one is typed into.
void ask_for_imgui_frames(EditorContext& ui);

}  // namespace varek
