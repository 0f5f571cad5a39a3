#pragma once
// The editor's keyboard shortcuts (channel digits, mute, solo, clip launch,
// audition, undo and redo). Keys reach the editor in two places: before
// ImGui sees them (shortcut_key_event, which may consume a key so that no
// widget gets it) and once per frame, before the panels (keyboard_shortcuts).

#include <cstddef>

#include "editor/editor_context.h"
#include "editor/editor_state.h"
#include "framework/gui/plugin_editor.h"
#include "framework/params/param_setter.h"

namespace varek {

struct ShortcutOutcome {
    // Undo or redo ran this frame: the undo bracket takes no snapshot.
    bool undo_or_redo = false;
};

// GUI thread, for each key the shell receives, before ImGui. True consumes it.
bool shortcut_key_event(GuiMemory& memory, const EditorKeyEvent& event);

// GUI thread, every frame, after the song hand-over and before the panels.
ShortcutOutcome keyboard_shortcuts(EditorContext& ui, EditorState& state, ParamSetter& setter,
                                   std::size_t& selected_channel);

// GUI thread. A clip launch on `channel` (0..7), as its key and the
// sidebar's clip button make it: the queued switch moves on by
// next_clip_queue; the enabled switch is the engine's to change.
void launch_clip(EditorState& state, std::size_t channel);

// GUI thread. Flips the mute (solo) of `channel` (0..7), as its key and the
// sidebar's M (S) button do. While REC is armed the engine is told too: it
// records the new value into the song while a song plays in song mode.
void toggle_channel_mute(EditorState& state, std::size_t channel);
void toggle_channel_solo(EditorState& state, std::size_t channel);

}  // namespace varek
