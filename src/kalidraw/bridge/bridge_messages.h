#pragma once
// What the editor and the bridge thread hand each other: requests one way,
// statuses the other; plain values, moved or copied whole.

#include <cstdint>
#include <optional>
#include <string>
#include <variant>

#include "kalidraw/draw_config.h"
#include "kalidraw/protocol/bridge_mode.h"
#include "kalidraw/server/server_state.h"

namespace varek {

// The running server's identity, copied from its handle.
struct ServerInfo {
    std::string token;
    SocketAddress address;
    bool operator==(const ServerInfo&) const = default;
};

struct BridgeStatus {
    std::optional<ServerInfo> server;       // present while a server runs
    std::optional<std::string> launch_url;  // opens the page for the current channel
    std::optional<std::string> error;       // the last failure, for the editor to show
    std::uint64_t channel = 0;              // 0..7
    bool visible = false;                   // the Draw Routing panel replaces the channel editor
    BridgeMode mode = BridgeMode::WebView;
    bool operator==(const BridgeStatus&) const = default;
};

namespace bridge_request {
struct ShowPanel {
    std::uint64_t channel = 0;
};
struct OpenPage {
    std::uint64_t channel = 0;
};
struct SetChannel {
    std::uint64_t channel = 0;
};
struct HidePanel {};
struct Shutdown {};
struct SetDrawConfig {
    DrawConfig config;
};
}  // namespace bridge_request

using BridgeRequest =
    std::variant<bridge_request::ShowPanel, bridge_request::OpenPage, bridge_request::SetChannel,
                 bridge_request::HidePanel, bridge_request::Shutdown, bridge_request::SetDrawConfig>;

}  // namespace varek
