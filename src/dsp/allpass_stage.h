#pragma once
// First-order allpass section (c + z^-1) / (1 + c z^-1): the building block
// of the oversampler's half-band pair, the frequency shifter's phase chains
// and the phaser.

#include "dsp/flush.h"

namespace varek {

struct AllpassStage {
    float c = 0.f;   // coefficient
    float x1 = 0.f;  // previous input
    float y1 = 0.f;  // previous output

    // Audio thread. One step with the stage's own coefficient.
    float process(float x) { return process(x, c); }

    // Audio thread. One step with a coefficient shared by several stages
    // (the phaser sweeps all its stages together).
    // The output is flushed like the state, so a chain of stages never
    // hands subnormal numbers on.
    float process(float x, float coeff) {
        const float y = flush(x1 + coeff * (x - y1));
        x1 = flush(x);
        y1 = y;
        return y;
    }

    // Audio thread.
    void reset() { x1 = y1 = 0.f; }
};

}  // namespace varek
