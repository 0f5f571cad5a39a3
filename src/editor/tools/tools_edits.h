#pragma once
// What the tools panel decides: the drawing page's requests and status line,
// keeping the bridge's channel in step with the editor's, the layer
// clipboard, and Smart Random. The panel (tools_panel) only reads input and
// draws around these.
//
// Threads: GUI thread where the editor state or parameters are touched; the
// rest any.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "editor/editor_state.h"
#include "framework/params/param_setter.h"
#include "kalidraw/bridge/bridge_messages.h"
#include "params/channel_enums.h"
#include "params/channel_params.h"
#include "randomizer/random_style.h"

namespace varek {

struct SmartRandomCategory {
    std::string_view label;
    Archetype archetype;
};

inline constexpr std::array<SmartRandomCategory, 9> SMART_RANDOM_CATEGORIES{{
    {"Kick", Archetype::Kick},
    {"Snare", Archetype::Snare},
    {"HiHat", Archetype::HiHat},
    {"Clap", Archetype::Clap},
    {"Tom", Archetype::Tom},
    {"Cymbal", Archetype::Cymbal},
    {"Perc", Archetype::Percussion},
    {"Bass", Archetype::Bass},
    {"FX", Archetype::FX},
}};

// Any thread. "Embedded", "Browser", "Dev" or "Disabled".
std::string_view bridge_mode_label(BridgeMode mode);

// What the line under the drawing page's buttons shows: the bridge's error
// alone; else, without a server, the mode; else "Ch n" and the mode.
struct ToolsStatusLine {
    std::optional<std::string> error;
    std::optional<std::string> channel;
    std::string_view mode;

    bool operator==(const ToolsStatusLine&) const = default;
};

// Any thread.
ToolsStatusLine tools_status_line(const BridgeStatus& status);

// Any thread. While a server runs on another channel than the editor's, the
// bridge is told the editor's; nothing is sent while no server runs.
std::optional<BridgeRequest> channel_sync_request(const BridgeStatus& status, std::size_t channel);

// Any thread. "Back" hides the drawing page while it is shown; "Show" shows
// it for the channel.
std::string_view drawing_show_label(bool visible);
BridgeRequest drawing_show_request(bool visible, std::size_t channel);

// GUI thread. Copies the layer (0 A, else B) of `channel` into the layer
// clipboard, replacing what it held; an abandoned clipboard keeps nothing.
void copy_layer_to_clipboard(EditorState& state, const ChannelParams& channel, std::uint8_t layer);

// GUI thread. Whether Paste has anything to paste.
bool clipboard_holds_patch(EditorState& state);

// GUI thread. Applies the clipboard's patch to the layer of `channel`
// through `setter`; the clipboard keeps it for more pastes.
void paste_layer_from_clipboard(EditorState& state, ParamSetter& setter, ChannelParams& channel,
                                std::uint8_t layer);

// GUI thread. A fresh patch of `archetype` in `style` (Random lets the
// randomizer pick) applied to the layer of `channel` through `setter`.
void smart_random_layer(ParamSetter& setter, ChannelParams& channel, std::uint8_t layer, Archetype archetype,
                        RandomStyle style);

}  // namespace varek
