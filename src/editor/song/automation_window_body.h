#pragma once
// The "Pattern Automation Editor" window's content: one channel's parameter
// values per step of the automated song block.

#include <cstdint>

#include "editor/editor_context.h"
#include "editor/editor_state.h"

namespace varek {

// GUI thread, while the window is open. The block starts at song position
// `first_step` and lasts `length` steps.
void automation_window_body(EditorContext& ui, EditorState& state, std::uint64_t first_step,
                            std::uint64_t length);

}  // namespace varek
