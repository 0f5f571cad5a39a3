#pragma once
// The MIDI row of the header strip: the button that opens the "MIDI CC
// Learn" window, the input device drop-down, its refresh button and, after
// a failed choice, a warning sign whose hover text says why.
//
// Threads: GUI thread, inside a frame, in a horizontal row.

#include "editor/editor_context.h"
#include "editor/editor_state.h"

namespace varek {

void midi_device_selector(EditorContext& ui, EditorState& state);

}  // namespace varek
