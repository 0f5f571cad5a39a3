#pragma once
// What the central panel shows instead of the channel editor while the
// drawing bridge has its routing panel up: a header whose Back button asks
// the bridge to hide it, and the bridge's last error. The routing rows
// themselves belong to the bridge's own view.
//
// Threads: GUI thread, inside a frame.

#include "editor/editor_context.h"
#include "editor/editor_state.h"
#include "kalidraw/bridge/bridge_messages.h"

namespace varek {

void routing_view(EditorContext& ui, EditorState& state, const BridgeStatus& status);

}  // namespace varek
