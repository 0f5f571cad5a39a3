#pragma once
// The transport's record switch: "REC", red while the engine records what
// is played into the pattern, grey otherwise. The export controls join it
// in the same row.
//
// Threads: GUI thread, inside a frame.

#include "editor/editor_state.h"

namespace varek {

// A click inverts the shared recording flag, which the engine reads.
void record_toggle(EditorState& state);

}  // namespace varek
