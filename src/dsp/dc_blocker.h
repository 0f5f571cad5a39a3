#pragma once
// One-pole DC blocker y = x - x_prev + r * y_prev. Its corner sits where its
// pole at 44.1 kHz puts it (0.995: about 35 Hz) at every rate, so a bass note
// keeps its level whatever rate the host runs at.

#include <algorithm>
#include <cmath>

#include "dsp/flush.h"
#include "dsp/silence.h"

namespace varek {

// Any thread. The pole radius at `rate` that keeps the corner where
// `pole_at_44100` puts it at 44100 Hz (and is exactly that pole there).
inline float dc_blocker_pole(float rate, float pole_at_44100 = 0.995f) {
    return float(std::pow(double(pole_at_44100), 44100.0 / double(std::max(rate, 1.f))));
}

// The pole (at 44.1 kHz) for what feeds a long tail: a corner near 5 Hz takes
// the DC out of a reverb's feed and leaves its bass alone.
inline constexpr float TAIL_FEED_DC_POLE = 0.9993f;

struct DcBlocker {
    float r = 0.995f;  // pole radius
    float x_prev = 0.f;
    float y_prev = 0.f;

    // Activation thread, between blocks. The pole for `rate`; the memories stay.
    void set_sample_rate(float rate, float pole_at_44100 = 0.995f) {
        r = dc_blocker_pole(rate, pole_at_44100);
    }

    // Audio thread. True while the memories hold anything.
    bool active() const { return x_prev != 0.f || y_prev != 0.f; }
    // Audio thread. True when both memories are +0: fed +0 the blocker
    // then gives +0 and stays as it is.
    bool at_rest() const {
        const float memory[] = {x_prev, y_prev};
        return all_plus_zero(memory, 2);
    }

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
