#pragma once
// The record-and-export corner of the header: the REC switch, the EXP
// button (or the progress of an export) and the "Export Audio" window.

#include "editor/editor_context.h"
#include "editor/editor_state.h"

namespace varek {

// GUI thread, every frame, inside the header's row (left to right). Starts
// an export on the editor's workers when the window's Export is clicked.
void export_audio_window(EditorContext& ui, EditorState& state);

}  // namespace varek
