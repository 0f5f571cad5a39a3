#pragma once
// The frame's watch over what other threads change in the editor state and
// the parameter tree, whichever panel shows it: every parameter write (the
// host's, automation's, a restored state's), the engine's positions, flags
// and pattern or song writes, MIDI learning, and the workers' results
// (dialogs and exports, text-to-sound, sample loads and the sample loader's
// notice, the drawing bridge).
// Registered at the start of each frame, before any panel reads them, so a
// change made while the frame draws brings the next one.
//
// Threads: GUI thread, in a frame.

#include "editor/editor_context.h"
#include "editor/editor_state.h"

namespace varek {

void watch_shared_state(EditorContext& ui, EditorState& state);

}  // namespace varek
