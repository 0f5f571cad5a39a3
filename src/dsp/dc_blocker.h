#pragma once
// One-pole DC blocker y = x - x_prev + r * y_prev.

#include "dsp/flush.h"

namespace varek {

struct DcBlocker {
    float r = 0.995f;  // pole radius
    float x_prev = 0.f;
    float y_prev = 0.f;

    // Audio thread.
    float process(float x) {
        const float y = flush(x - x_prev + r * y_prev);
        x_prev = x;
        y_prev = y;
        return y;
    }

    // Audio thread.
    void reset() { x_prev = y_prev = 0.f; }
};

}  // namespace varek
