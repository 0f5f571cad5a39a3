#pragma once
// The "Insert" menu of the lane transform row: ready-made shapes (ramps,
// waves, curves, constants, random values and step masks) written over the
// selected value lane in one click. Lanes without a step field of their own
// (Trig, Custom, Slice) get a hint instead.
//
// Threads: GUI thread, inside the body's hold of the pattern set's lock.

#include <span>
#include <string_view>

#include "editor/pattern/pattern_frame.h"
#include "engine/sequencer/transforms/lane_shape.h"

namespace varek {

struct ShapeItem {
    std::string_view label;
    LaneShape shape;
    std::string_view hover;  // empty: none
    bool separator_before = false;
};

struct ShapeSection {
    std::string_view name;
    std::span<const ShapeItem> items;
};

// The four sub-menus in menu order.
std::span<const ShapeSection> shape_sections();

// Writes `shape` into the lane's field of the channel pattern; false (nothing
// written) for a lane without a field.
bool insert_lane_shape(ChannelPattern& pattern, LaneMode mode, LaneShape shape);

// The menu's contents, inside the open "Insert" popup.
void shape_palette(PatternFrame& frame);

}  // namespace varek
