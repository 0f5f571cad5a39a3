#pragma once
// The right panel: the drawing page's buttons and status, the layer
// clipboard and the Smart Random buttons, for the selected channel and layer.
// It also keeps the drawing bridge's channel in step with the editor's.

#include <cstddef>
#include <functional>

#include "editor/editor_context.h"
#include "editor/editor_state.h"
#include "framework/params/param_setter.h"
#include "kalidraw/bridge/bridge_messages.h"

namespace varek {

// GUI thread, every frame, inside the right panel.
void tools_panel(EditorContext& ui, EditorState& state, ParamSetter& setter, std::size_t& selected_channel,
                 bool& edit_layer_b);

// GUI thread. The same panel against a given bridge status, sending its
// requests to `send` (tools_panel hands in the editor's bridge).
void tools_panel_body(EditorContext& ui, EditorState& state, ParamSetter& setter, std::size_t channel,
                      bool edit_layer_b, const BridgeStatus& status,
                      const std::function<void(BridgeRequest)>& send);

}  // namespace varek
