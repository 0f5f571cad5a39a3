#pragma once
// What the drawing server sends a page: one compact JSON object per
// WebSocket text message, tagged by "type".

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "engine/synth/metrics.h"
#include "kalidraw/draw_config.h"
#include "kalidraw/protocol/bridge_mode.h"

namespace varek {

struct HelloMessage {
    std::uint16_t protocol_version = KALIDRAW_PROTOCOL_VERSION;
    std::string app = "VAReK";
};

struct CapabilitiesMessage {
    std::uint16_t protocol_version = KALIDRAW_PROTOCOL_VERSION;
    std::uint64_t channels = KALIDRAW_CHANNELS;
    bool supports_webview = true;
    bool supports_browser_fallback = true;
};

struct MetricsFrameMessage {
    MetricsFrame frame;
};

struct BridgeStatusMessage {
    bool connected = true;
    BridgeMode mode = BridgeMode::WebView;
    std::optional<std::string> message;  // null on the wire when absent
};

struct PongMessage {
    std::uint64_t id = 0;
};

struct ErrorMessage {
    std::string message;
};

struct DrawConfigMessage {
    DrawConfig config;
};

struct FocusWindowMessage {};

using ServerMessage =
    std::variant<HelloMessage, CapabilitiesMessage, MetricsFrameMessage, BridgeStatusMessage, PongMessage,
                 ErrorMessage, DrawConfigMessage, FocusWindowMessage>;

// Sent in place of a message that could not be written.
inline constexpr std::string_view SERIALIZATION_FAILED_TEXT =
    R"({"type":"error","message":"serialization_failed"})";
// The error reply to a page text that is no valid command.
inline constexpr std::string_view INVALID_COMMAND_MESSAGE = "Invalid Kalidraw command";
// The bridge_status text after a page asked to hide the drawing panel.
inline constexpr std::string_view HIDE_REQUESTED_MESSAGE = "hide_requested";

// The compact JSON text of a message. Server thread (any thread in tests).
std::string write_server_message(const ServerMessage& message);

// The compact JSON object of a DrawConfig, appended to `out`. Any thread.
void append_draw_config_json(std::string& out, const DrawConfig& config);

}  // namespace varek
