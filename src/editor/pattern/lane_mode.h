#pragma once
// Which lane of the selected channel's steps the pattern editor shows and
// edits, and how each lane maps onto a step: the field it edits, the lane
// transforms' target, its per-step randomize flag and the value it returns
// to when cleared. One selection for the whole editor (GUI memory); the
// grid, the step tools, the transform row and the shape menus all follow it.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "engine/sequencer/transforms/transform_target.h"
#include "models/step.h"

namespace varek {

enum class LaneMode : std::uint8_t {
    Trig = 0,
    Acc = 1,
    Roll = 2,
    Pitch = 3,
    Vol = 4,
    Pan = 5,
    Prob = 6,
    Rev = 7,
    Nudge = 8,
    Gate = 9,
    Mut = 10,
    Morph = 11,
    Custom = 12,  // a parameter lane of the channel (param_lanes)
    Slice = 13,
};
inline constexpr std::size_t LANE_MODE_COUNT = 14;
// The lanes Trig .. Morph each have one auto-randomize entry, in this order.
inline constexpr std::size_t STEP_LANE_COUNT = 12;

// How the value areas of the grid paint: under the pointer (Free) or as a
// straight line from the pressed step (Line).
enum class LaneDrawMode : std::uint32_t { Free = 0, Line = 1 };

// Any thread. The stored selection as a lane; anything beyond Slice is Trig.
constexpr LaneMode lane_mode_from_index(std::size_t index) {
    return index < LANE_MODE_COUNT ? static_cast<LaneMode>(index) : LaneMode::Trig;
}

// Any thread. The step field the lane transforms address for Acc .. Morph;
// none for Trig, Custom and Slice.
std::optional<TransformTarget> lane_transform_target(LaneMode mode);

// Any thread. "TRIG" .. "MORPH", "SLICE"; empty for Custom (which shows its
// parameter's name).
std::string_view lane_short_name(LaneMode mode);

// Any thread. The step's randomize flag of the lane; null for Custom (whose
// flags live in param_lanes_rnd).
bool* lane_rnd_flag(Step& step, LaneMode mode);
bool lane_rnd_flag(const Step& step, LaneMode mode);

// Any thread. Puts the lane's field back to its neutral value: accent and
// reverse off, one ratchet, pitch, pan, nudge and mutation 0, volume and
// probability 1, no gate, no morph; Slice clears the slice and both sample
// overrides. Trig and Custom change nothing.
void reset_lane_field(Step& step, LaneMode mode);

}  // namespace varek
