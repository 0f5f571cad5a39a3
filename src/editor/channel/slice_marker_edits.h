#pragma once
// What the slice editor does to a sample slot's marker list. Markers are
// fractions 0..1 of the sample's length; a list of n markers cuts the sample
// into n + 1 slices. After every frame of the editor the list is in its
// normal form: ascending, each marker at least MIN_SLICE_GAP above the one
// before (unless the clamp to 1 brings the last ones together), all within
// 0..1. Markers that are not finite numbers are dropped at every frame
// (sanitize_slice_markers).
//
// Threads: any (the editor calls them on the GUI thread under the marker
// store's lock).

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "models/slice_boundaries.h"

namespace varek {

inline constexpr float MIN_SLICE_GAP = 0.005f;

// The normal form, with two or more markers: sorted ascending, then each
// marker raised to MIN_SLICE_GAP above its predecessor where it is closer,
// then all clamped to 0..1. [0.5, 0.502, 0.503] gives [0.5, 0.505, 0.51].
void normalize_slice_markers(std::vector<float>& markers);

// Adds a marker at `position` (clamped to 0..1) unless one lies within
// MIN_SLICE_GAP of it; keeps the list sorted. True when added. The centre
// button adds at 0.5, a click on the waveform at its fraction of the width.
bool add_slice_marker(std::vector<float>& markers, float position);

// Removes the marker at `index`; an index beyond the list changes nothing.
void delete_slice_marker(std::vector<float>& markers, std::size_t index);

// A handle dragged `dx` points across a waveform `width` points wide: the
// marker moves by dx / width and stays within 0..1.
void drag_slice_marker(std::vector<float>& markers, std::size_t index, float dx, float width);

// "0 slices", "1 slice", "2 slices": the marker count with its word.
std::string slice_count_label(const std::vector<float>& markers);

// The slice regions as drawn: the boundaries 0, the markers and 1, sorted,
// with exact repeats dropped (a marker at 0 or 1 leaves no empty region).
std::vector<float> slice_region_bounds(const std::vector<float>& markers);

}  // namespace varek
