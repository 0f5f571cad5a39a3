#pragma once
// The slice editor: the content of a sample slot's slice window. A button
// row (close, add a marker at the centre, clear, the slice count), a help
// line, and the waveform with its slice regions and one draggable handle per
// marker. A left click on the waveform adds a marker there, a handle dragged
// moves its marker, a right click on a handle deletes it. At the end of every
// frame the list is in its normal form (slice_marker_edits.h).
//
// The editor keeps nothing between frames but ImGui's drag state under each
// handle's id, which holds the slot label and the marker's index: a drag
// belongs to an index, so a marker dragged past its neighbour hands the drag
// to the one that takes its place after the sort.
//
// Threads: GUI thread, inside a window, with the marker store's lock held by
// the caller (the editor edits the list in place and never locks it).

#include <span>
#include <string_view>
#include <vector>

namespace varek {

// One frame of the window's content. `peaks`: the slot's overview (may be
// empty: no waveform, the rest still works). `slot_label`: "CH 3 / L2", part
// of the handles' ids. Sets `close_requested` when the user asks to close.
void sample_slice_editor(std::vector<float>& markers, std::span<const float> peaks,
                         std::string_view slot_label, bool& close_requested);

// The button row alone.
void slice_editor_buttons(std::vector<float>& markers, bool& close_requested);

}  // namespace varek
