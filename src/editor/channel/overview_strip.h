#pragma once
// The sample slot's overview strip in the noise and source column: the
// overview's bars between the sample's start and start + length settings,
// stretched over the strip, the slice markers at their places in the whole
// sample, and a green and a red edge.
//
// Threads: GUI thread.

#include <imgui.h>

#include <span>

#include "editor/channel/noise_source_rules.h"
#include "editor/channel/slice_editor_picture.h"
#include "widgets/painter.h"

namespace varek {

// The slice markers take the slice editor's SLICE_MARKER_COLOUR.
inline constexpr float OVERVIEW_STRIP_HEIGHT = 55.f;
inline constexpr Rgba OVERVIEW_STRIP_FILL{12, 18, 26, 255};
inline constexpr Rgba OVERVIEW_BAR_COLOUR{50, 130, 200, 255};
inline constexpr Rgba STRIP_START_COLOUR{80, 220, 80, 255};
inline constexpr Rgba STRIP_END_COLOUR{220, 80, 80, 255};

// The picture in [min, max]: values range.first..range.end-1 of `overview`
// as bars, `markers` (fractions 0..1 of the whole sample) over them.
void paint_overview_strip(Painter& painter, ImVec2 min, ImVec2 max, const SampleOverview& overview,
                          StripRange range, std::span<const float> markers);

// A strip `width` points wide (the column's width) and OVERVIEW_STRIP_HEIGHT
// high at the cursor (it takes no input), painted when visible.
void overview_strip(float width, const SampleOverview& overview, StripRange range,
                    std::span<const float> markers);

}  // namespace varek
