#pragma once
// Ring modulator with five carrier shapes; carrier frequency and wet mix are
// smoothed so knob moves and modulation do not click. Mono; one per side.

#include <cstddef>

#include "dsp/param_smoother.h"
#include "dsp/ring_wave.h"

namespace varek {

class RingModulator {
public:
    // Main thread (voice rate change): the carrier's rate and both smoothers.
    void set_sample_rate(float rate);

    // Audio thread, once per block: carrier frequency (Hz, at least 0.1),
    // mix in [0, 1] (the parameter and the mix smoother's target) and shape.
    void set_params(float frequency, float mix, RingWave wave);

    // Audio thread. Modulates `count` samples in place; leaves them (and
    // every state) untouched once the mix has settled at <= 0.001.
    void process_block(float* samples, std::size_t count);

    // Audio thread. Phase 0, frequency back to 500 Hz, mix back to 0.
    void reset();

private:
    float phase_ = 0.f;  // cycles
    float sample_rate_ = 0.f;
    RingWave wave_ = RingWave::Sine;
    float mix_ = 0.f;
    ParamSmoother frequency_{15.f, 500.f};
    ParamSmoother mix_smoother_{8.f, 0.f};
};

}  // namespace varek
