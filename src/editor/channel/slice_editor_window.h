#pragma once
// A sample slot's slice window, "✂ Slice Editor — CH 3 / L2": the slice
// editor (slice_editor.h) on the slot's marker list while the slot's flag is
// set (slice_editor_windows.h). While it shows, every frame gives the
// channel's pattern in all 13 pattern slots the slices of the slot's
// markers, whether a marker changed or not, so what the editor shows is what
// the steps pick.
//
// Locks, one after the other and never nested: the marker store for the
// editor's frame and the slices built from it, then the pattern set (the
// pattern editor holds the pattern set while it reads the markers, so
// holding both here in the other order could deadlock). The pattern set is
// only tried: a busy set is rewritten on the next frame.
//
// Threads: GUI thread, inside a frame.

#include <cstddef>
#include <span>
#include <string>
#include <vector>

#include "editor/gui_memory.h"
#include "models/channel_pattern.h"
#include "models/pattern_set.h"

namespace varek {

struct EditorState;

// "CH 3 / L2" for channel index 2 and noise layer 1.
std::string slice_slot_label(std::size_t channel, std::size_t noise_layer);
// "✂ Slice Editor — CH 3 / L2".
std::string slice_window_title(std::size_t channel, std::size_t noise_layer);

// Gives `channel`'s pattern in every slot of `set` a copy of `slices`. True
// when any of them changed.
bool rewrite_channel_slices(PatternSet& set, std::size_t channel, const std::vector<SliceBoundary>& slices);

// The slot's window, while its flag is set: the source view calls it every
// frame while the noise layer's type is Sample and the slot holds an
// overview, with a copy of that overview as `peaks`. A close request (its
// button, or Escape while it is the front-most window) clears the flag; the
// window goes on the next frame.
void slice_editor_window(GuiMemory& memory, EditorState& state, std::size_t channel, std::size_t noise_layer,
                         std::span<const float> peaks);

}  // namespace varek
