#pragma once
// The left panel: the product title, the zoom buttons, the channel list with
// its names and switches, and the song and preset menus.

#include <cstddef>

#include "editor/editor_context.h"
#include "editor/editor_state.h"
#include "framework/params/param_setter.h"

namespace varek {

// GUI thread, every frame, inside the left panel. A click on a channel row
// selects it through `selected_channel` (0..7).
void sidebar_panel(EditorContext& ui, EditorState& state, ParamSetter& setter, std::size_t& selected_channel);

}  // namespace varek
