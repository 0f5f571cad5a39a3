#pragma once
// The bottom panel's content: the pattern editor (300 points high; the song
// timeline in its place while song mode is on) above a separator and the
// header strip (80 points high), each in a region of the panel's full width
// that clips what it draws.

#include <cstddef>

#include "editor/editor_context.h"
#include "editor/editor_state.h"
#include "framework/params/param_setter.h"

namespace varek {

// GUI thread, every frame, inside the bottom panel.
void bottom_panel(EditorContext& ui, EditorState& state, ParamSetter& setter, std::size_t& selected_channel,
                  bool& edit_layer_b);

}  // namespace varek
