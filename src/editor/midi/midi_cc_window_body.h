#pragma once
// The "MIDI CC Learn" window's content: one row per learnable target with
// its controller, LEARN and CLR, and the status line.

#include <cstdint>

#include "editor/editor_context.h"
#include "editor/editor_state.h"
#include "editor/midi/cc_by_target.h"

namespace varek {

// GUI thread, while the window is open. `learn_target` and `cc_by_target`
// are this frame's snapshot of the learn state.
void midi_cc_window_body(EditorContext& ui, std::uint8_t learn_target, EditorState& state,
                         const CcByTarget& cc_by_target);

}  // namespace varek
