/*
 * Ties the slice editor to the editor state. It builds the slot's label and title and runs the
 * window on the slot's marker list under the marker store's lock, then turns the list into slice
 * boundaries. After releasing that lock, it tries the pattern set's lock and copies the boundaries
 * into the channel of each pattern, publishing the set only when something changed. The close flag
 * is cleared last, so the window still draws in the frame that asked to close.
 */
#include "editor/channel/slice_editor_window.h"

#include <imgui.h>

#include <cfloat>
#include <optional>

#include "editor/channel/slice_editor.h"
#include "editor/channel/slice_editor_windows.h"
#include "editor/editor_state.h"
#include "editor/popup_escape.h"
#include "models/slice_boundaries.h"

namespace varek {

std::string slice_slot_label(std::size_t channel, std::size_t noise_layer) {
    std::string label = "CH ";
    label += std::to_string(channel + 1);
    // Any noise layer other than 0 reads as L2.
    label += noise_layer == 0 ? " / L1" : " / L2";
    return label;
}

std::string slice_window_title(std::size_t channel, std::size_t noise_layer) {
    return "\xE2\x9C\x82 Slice Editor \xE2\x80\x94 " + slice_slot_label(channel, noise_layer);
}

bool rewrite_channel_slices(PatternSet& set, std::size_t channel, const std::vector<SliceBoundary>& slices) {
    bool changed = false;
    for (Pattern& pattern : set.patterns) {
        if (channel >= pattern.channels.size()) return changed;
        std::vector<SliceBoundary>& target = pattern.channels[channel].slice_boundaries;
        // Equal lists are skipped, so `changed` counts only real rewrites, and it decides whether
        // the set is published.
        if (target == slices) continue;
        target = slices;
        changed = true;
    }
    return changed;
}

void slice_editor_window(GuiMemory& memory, EditorState& state, std::size_t channel, std::size_t noise_layer,
                         std::span<const float> peaks) {
    if (!slice_editor_open(state, channel, noise_layer) || !state.slice_markers) return;
    const std::string label = slice_slot_label(channel, noise_layer);
    // With "###", ImGui takes the window id from the label after it alone.
    const std::string title = slice_window_title(channel, noise_layer) + "###slice_editor_win " + label;
    bool close_requested = false;
    std::vector<SliceBoundary> slices;
    {
        auto markers = state.slice_markers->lock();
        // An abandoned store skips the whole frame, including any close request.
        if (markers.abandoned()) return;
        std::vector<float>& list = markers->slots[sample_slot_index(channel, noise_layer)];
        ImGui::SetNextWindowSize(ImVec2(700.f, 280.f), ImGuiCond_FirstUseEver);
        ImGui::SetNextWindowSizeConstraints(ImVec2(400.f, 180.f), ImVec2(FLT_MAX, FLT_MAX));
        const bool shown = ImGui::Begin(title.c_str(), nullptr, ImGuiWindowFlags_NoSavedSettings);
        if (escape_closes_current_window(memory)) close_requested = true;
        // Escape is checked even while the window is collapsed and its content is not drawn.
        if (shown) sample_slice_editor(list, peaks, label, close_requested);
        ImGui::End();
        // Built inside the lock, because `list` refers into the store.
        slices = slice_boundaries_from_markers(list);
    }
    if (state.patterns) {
        if (auto patterns = state.patterns->try_lock(); patterns && !patterns->abandoned()) {
            // The pattern editor publishes the set each frame it draws; the
            // song view does not, so a change is handed over here too.
            if (rewrite_channel_slices(**patterns, channel, slices)) {
                publish_patterns(state.pattern_input, **patterns);
            }
        }
    }
    if (close_requested) close_slice_editor(state, channel, noise_layer);
}

}  // namespace varek
