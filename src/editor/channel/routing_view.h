#pragma once
// What the central panel shows instead of the channel editor while the
// drawing bridge has its routing panel up: a title row whose Back button
// asks the bridge to hide it, the bridge's last error, and the routing of
// every drum channel to the page's brushes. Every frame in which a control
// changed a value hands one whole copy of the configuration to the bridge.
//
// Threads: GUI thread, inside a frame.

#include <functional>

#include "editor/editor_context.h"
#include "editor/editor_state.h"
#include "kalidraw/bridge/bridge_messages.h"
#include "util/guarded.h"

namespace varek {

// Hands a request to the bridge thread without waiting.
using BridgeSend = std::function<void(BridgeRequest)>;

void routing_view(EditorContext& ui, EditorState& state, const BridgeStatus& status);

// The parts of the view, for tests that give their own sender.
void draw_routing_header(EditorContext& ui, const BridgeSend& send);
void routing_back_button(EditorContext& ui, const BridgeSend& send);
// Skipped for a frame while another thread holds the configuration (or its
// holder failed); never waits for it.
void routing_editing_area(Guarded<DrawConfig>& config, const BridgeSend& send);

}  // namespace varek
