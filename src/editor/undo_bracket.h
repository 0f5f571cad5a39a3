#pragma once
// Undo records whole gestures: the frame opens a bracket on a pointer press
// (the project text at that moment) and closes it on the release (a text
// that differs becomes an undo step). The same two calls make each number
// typed into a field a step of its own and follow a recorded take from its
// start to its end. They frame every frame's panels; what they record is
// the undo history's (editor/undo_history.h).

#include "editor/editor_context.h"
#include "editor/editor_state.h"
#include "editor/shortcuts/keyboard_shortcuts.h"

namespace varek {

// GUI thread, every frame, after the shortcuts and before the panels.
void undo_bracket_open(EditorContext& ui, EditorState& state, const ShortcutOutcome& shortcuts);

// GUI thread, every frame, after the last window.
void undo_bracket_close(EditorContext& ui, EditorState& state);

}  // namespace varek
