#pragma once
// Which sample slots have their slice editor window open. The source view's
// scissors button flips a slot's flag; the window itself shows while the
// flag is set, the slot's noise layer is edited with type Sample and the
// slot holds an overview (slice_editor_window.h). A flag survives a closed
// editor window and a change of noise type, so the window comes back with
// its slot.
//
// Threads: GUI thread.

#include <array>
#include <cstddef>

#include "params/sample_paths.h"

namespace varek {

struct EditorState;

struct SliceEditorWindows {
    std::array<bool, SAMPLE_SLOT_COUNT> open{};
};

// The flag of the slot of `channel` (0..7) and its `noise_layer` (0 or 1);
// a slot beyond the sixteen reads as closed and is never set.
bool slice_editor_open(const EditorState& state, std::size_t channel, std::size_t noise_layer);
void open_slice_editor(EditorState& state, std::size_t channel, std::size_t noise_layer);
void close_slice_editor(EditorState& state, std::size_t channel, std::size_t noise_layer);
// What a click on the scissors button does: open a closed window, close an
// open one.
void toggle_slice_editor(EditorState& state, std::size_t channel, std::size_t noise_layer);

}  // namespace varek
