#pragma once
// A step field seen as a lane value on a common 0..1 scale, so one shape or
// operation serves every lane: pan -1..1 and pitch -24..24 semitones map onto
// 0..1 with the centre at 0.5, gate and micro offset are percent, accent and
// reverse are 0 or 1, ratchets 1..4 are thirds.

#include "engine/sequencer/transforms/transform_target.h"
#include "models/step.h"

namespace varek {

// Any thread. The step's field as a lane value. Values outside the field's
// usual range read outside 0..1 (a negative micro offset reads negative). An
// absent gate reads as `absent_gate`; an absent morph as 0. A target outside
// the list reads 0.
float read_lane_value(const Step& step, TransformTarget target, float absent_gate);

// Any thread. Writes the lane value back, limited to the field's range; a
// gate or morph written is always present, a micro offset never negative,
// accent and reverse are set above 0.5, ratchets round to the nearest of
// 1..4. A target outside the list writes nothing.
void write_lane_value(Step& step, TransformTarget target, float value);

}  // namespace varek
