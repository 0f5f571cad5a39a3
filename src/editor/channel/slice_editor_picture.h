#pragma once
// The slice editor's waveform picture, in three layers around the
// interactive handles: the backdrop (dark fill, the sample's peaks, one
// tinted region per slice with its number), each marker (its line and
// handle), and the frame (outline and the percent ruler under it).
//
// Threads: GUI thread.

#include <imgui.h>

#include <cstddef>
#include <span>
#include <vector>

#include "widgets/painter.h"
#include "widgets/rgba.h"

namespace varek {

// The ruler's strip below the waveform, and the least height of the area.
inline constexpr float SLICE_RULER_HEIGHT = 18.f;
inline constexpr float SLICE_AREA_MIN_HEIGHT = 98.f;
inline constexpr float SLICE_HANDLE_HALF = 7.f;
inline constexpr float SLICE_HANDLE_TOP = 5.f;

inline constexpr Rgba SLICE_MARKER_COLOUR{255, 220, 50};
inline constexpr Rgba SLICE_DIM_TEXT{120, 120, 120};

struct SliceRect {
    ImVec2 min;
    ImVec2 max;
};

// The waveform rectangle of an area: its bottom 18 points higher, never
// above the top.
SliceRect slice_waveform_rect(ImVec2 area_min, ImVec2 area_max);

// The handle square of a marker at `position` (0..1) over `waveform`.
SliceRect slice_handle_rect(const SliceRect& waveform, float position);

// The region colours in turn, alpha 18.
Rgba slice_region_colour(std::size_t region);

// Background, peaks (`peaks`: 0..1 from the sample's start to its end) and
// the regions the markers cut.
void draw_slice_backdrop(Painter& painter, const SliceRect& waveform, std::span<const float> peaks,
                         const std::vector<float>& markers);

// Marker `index` at `position`: its line over the waveform and its handle,
// white while `hot` (under the pointer or dragged), numbered index + 1.
void draw_slice_marker(Painter& painter, const SliceRect& waveform, std::size_t index, float position,
                       bool hot);

// The waveform's outline and the ruler 0% .. 100% below it.
void draw_slice_frame(Painter& painter, const SliceRect& waveform);

}  // namespace varek
