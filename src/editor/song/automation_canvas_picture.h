#pragma once
// The automation window's drawing area: a dark field, one vertical line per
// step boundary, and for each stored value a translucent bar rising from the
// bottom with a dot on its top.
//
// Threads: GUI thread.

#include <cstdint>
#include <span>

#include "editor/song/automation_canvas_edits.h"
#include "widgets/painter.h"

namespace varek {

// Draws `points` of a block of `length` steps over `area`, scaled to
// `range`. A block without steps draws only the field; a block with more
// steps than the area has points draws at most one line per point.
void automation_canvas_picture(Painter& painter, const AutomationArea& area, std::uint64_t length,
                               std::span<const AutomationPoint> points, LaneParamRange range);

}  // namespace varek
