#pragma once
// The right panel: the layer clipboard, the Smart Random buttons and the
// drawing page's buttons.

#include <cstddef>

#include "editor/editor_context.h"
#include "editor/editor_state.h"
#include "framework/params/param_setter.h"

namespace varek {

// GUI thread, every frame, inside the right panel.
void tools_panel(EditorContext& ui, EditorState& state, ParamSetter& setter, std::size_t& selected_channel,
                 bool& edit_layer_b);

}  // namespace varek
