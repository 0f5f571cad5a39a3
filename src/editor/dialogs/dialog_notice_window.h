#pragma once
// A small window that shows what went wrong in a file dialog, a save or an
// export's start (the dialogs' notice) until the user closes it.

#include "editor/editor_context.h"
#include "editor/editor_state.h"

namespace varek {

// GUI thread, every frame, among the floating windows. Draws nothing while
// there is no notice; "OK" or the close button dismisses it.
void dialog_notice_window(EditorContext& ui, EditorState& state);

}  // namespace varek
