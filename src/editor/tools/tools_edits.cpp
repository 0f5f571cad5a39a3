/*
 * Decisions and edits behind the tools panel. Bridge status is mapped to labels and requests, and
 * this file also provides the layer clipboard and Smart Random edits. Clipboard access goes
 * through the lock on state.layer_clipboard, and every clipboard operation first checks whether it
 * is abandoned.
 */
#include "editor/tools/tools_edits.h"

#include "patch/apply_patch_to_layer.h"
#include "patch/capture_layer_patch.h"
#include "randomizer/patch_randomizer.h"

namespace varek {

std::string_view bridge_mode_label(BridgeMode mode) {
    switch (mode) {
        case BridgeMode::WebView:
            return "Embedded";
        case BridgeMode::Browser:
            return "Browser";
        case BridgeMode::DevServer:
            return "Dev";
        case BridgeMode::Disabled:
            return "Disabled";
    }
    // Reached only for a value outside the enumerators, which reads as "Disabled".
    return "Disabled";
}

ToolsStatusLine tools_status_line(const BridgeStatus& status) {
    ToolsStatusLine line;
    if (status.error) {
        line.error = *status.error;
        return line;
    }
    line.mode = bridge_mode_label(status.mode);
    // Shown 1-based: editor channel 0 appears as "Ch 1".
    if (status.server) line.channel = "Ch " + std::to_string(status.channel + 1);
    return line;
}

std::optional<BridgeRequest> channel_sync_request(const BridgeStatus& status, std::size_t channel) {
    // Example: with the server on channel 2 and the editor on 2, nothing is sent; with the editor
    // on 3, the result is SetChannel{3}.
    if (!status.server || status.channel == channel) return std::nullopt;
    return bridge_request::SetChannel{channel};
}

std::string_view drawing_show_label(bool visible) {
    return visible ? "Back" : "Show";
}

BridgeRequest drawing_show_request(bool visible, std::size_t channel) {
    if (visible) return bridge_request::HidePanel{};
    return bridge_request::ShowPanel{channel};
}

void copy_layer_to_clipboard(EditorState& state, const ChannelParams& channel, std::uint8_t layer) {
    // The patch is captured before the lock is taken, so the lock is held only for the assignment.
    ParsedPatch patch = capture_layer_patch(channel, layer);
    const auto clipboard = state.layer_clipboard->lock();
    if (clipboard.abandoned()) return;
    *clipboard = std::move(patch);
}

bool clipboard_holds_patch(EditorState& state) {
    const auto clipboard = state.layer_clipboard->lock();
    return !clipboard.abandoned() && clipboard->has_value();
}

void paste_layer_from_clipboard(EditorState& state, ParamSetter& setter, ChannelParams& channel,
                                std::uint8_t layer) {
    const auto clipboard = state.layer_clipboard->lock();
    if (clipboard.abandoned() || !clipboard->has_value()) return;
    // The first * reaches the locked optional and the second the patch inside it, which stays in
    // place for later pastes.
    apply_patch_to_layer(setter, channel, **clipboard, layer);
}

void smart_random_layer(ParamSetter& setter, ChannelParams& channel, std::uint8_t layer, Archetype archetype,
                        RandomStyle style) {
    // A new patch is generated on every call, so repeated clicks give different layers.
    apply_patch_to_layer(setter, channel, generate_patch(archetype, style), layer);
}

}  // namespace varek
