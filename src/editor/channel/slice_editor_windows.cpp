/*
 * Keeps the open flags of the slice editor windows, one per sample slot, in the editor state. Each
 * function maps channel and noise layer through slot_of first, so a pair out of range reads as
 * closed and changes nothing.
 */
#include "editor/channel/slice_editor_windows.h"

#include <optional>

#include "editor/editor_state.h"

namespace varek {
namespace {

std::optional<std::size_t> slot_of(std::size_t channel, std::size_t noise_layer) {
    // Each channel owns two slots, so a valid channel is below half the slot count.
    if (noise_layer > 1 || channel >= SAMPLE_SLOT_COUNT / 2) return std::nullopt;
    return sample_slot_index(channel, noise_layer);
}

}  // namespace

bool slice_editor_open(const EditorState& state, std::size_t channel, std::size_t noise_layer) {
    const auto slot = slot_of(channel, noise_layer);
    return slot && state.slice_editor.open[*slot];
}

void open_slice_editor(EditorState& state, std::size_t channel, std::size_t noise_layer) {
    if (const auto slot = slot_of(channel, noise_layer)) state.slice_editor.open[*slot] = true;
}

void close_slice_editor(EditorState& state, std::size_t channel, std::size_t noise_layer) {
    if (const auto slot = slot_of(channel, noise_layer)) state.slice_editor.open[*slot] = false;
}

void toggle_slice_editor(EditorState& state, std::size_t channel, std::size_t noise_layer) {
    // Flips the flag, opening a closed window and closing an open one.
    if (const auto slot = slot_of(channel, noise_layer)) state.slice_editor.open[*slot] ^= true;
}

}  // namespace varek
