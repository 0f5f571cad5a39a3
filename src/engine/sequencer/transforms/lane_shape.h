#pragma once

#include <cstdint>

#include "engine/sequencer/sequencer_random.h"
#include "engine/sequencer/transforms/transform_target.h"
#include "models/channel_pattern.h"

namespace varek {

// A curve drawn over a lane from the loop's first step (x = 0) to its last
// (x = 1). One byte.
enum class LaneShape : std::uint8_t {
    RampUp = 0,      // x
    RampDown = 1,    // 1 - x
    Triangle = 2,    // up to 1 at the middle and back down
    Sine = 3,        // one period from the centre, upwards
    Cosine = 4,      // one period from the top
    Square = 5,      // 1 over the first half, 0 over the second
    Random = 6,      // a fresh draw on every step
    Max = 7,         // 1
    Min = 8,         // 0
    Log = 9,         // log2(1 + x): rises fast, then flattens
    Exp = 10,        // (e^x - 1) / (e - 1): flat, then rises fast
    Quad = 11,       // x^2
    Cubic = 12,      // x^3
    Alternate = 13,  // 0 on even steps, 1 on odd steps
    EvenMax = 14,    // 1 on even steps (0, 2, 4 ...), odd steps untouched
    EvenMin = 15,    // 0 on even steps, odd steps untouched
    OddMax = 16,     // 1 on odd steps, even steps untouched
    OddMin = 17,     // 0 on odd steps, even steps untouched
};

// GUI thread, under the pattern set's lock. Writes the shape into the
// target's field of every step of the loop (at least the first step, even on a
// loop of length 0). The Random shape draws from `random`. A shape or target
// outside the lists changes nothing.
void draw_lane_shape(ChannelPattern& pattern, TransformTarget target, LaneShape shape,
                     SequencerRandom& random = thread_sequencer_random());

}  // namespace varek
