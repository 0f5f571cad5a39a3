#pragma once
// The central panel: the channel editor of the selected channel and edited
// voice layer (sources, mix and effects, modulation), or the drawing page's
// routing view when the bridge asks for it.

#include <cstddef>

#include "editor/editor_context.h"
#include "editor/editor_state.h"
#include "framework/params/param_setter.h"

namespace varek {

// GUI thread, every frame, inside the central panel.
void channel_panel(EditorContext& ui, EditorState& state, std::size_t& selected_channel, ParamSetter& setter,
                   bool& edit_layer_b);

}  // namespace varek
