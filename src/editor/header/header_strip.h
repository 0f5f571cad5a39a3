#pragma once
// The header strip under the pattern editor: transport, tempo and groove,
// the layer switch, master dynamics, recording and export.

#include "editor/editor_context.h"
#include "editor/editor_state.h"
#include "framework/params/param_setter.h"
#include "params/plugin_params.h"

namespace varek {

// GUI thread, every frame, inside the header's 80-point region, as one
// horizontal row. The LAYER buttons switch the edited layer through
// `edit_layer_b`.
void header_strip(EditorContext& ui, PluginParams& params, ParamSetter& setter, EditorState& state,
                  bool& edit_layer_b);

}  // namespace varek
