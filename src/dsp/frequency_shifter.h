#pragma once
// Frequency shifter: two allpass chains give a pair of roughly quadrature
// signals, which a quadrature oscillator turns into a single sideband moved
// by `shift` Hz. Mono; one per side.

#include <array>
#include <cstddef>

#include "dsp/allpass_stage.h"

namespace varek {

class FrequencyShifter {
public:
    FrequencyShifter() { reset(); }

    // Main thread (voice rate change).
    void set_sample_rate(float rate) { sample_rate_ = rate; }

    // Audio thread: shift in Hz (negative shifts down), mix in [0, 1].
    void set_params(float shift, float mix) {
        shift_ = shift;
        mix_ = mix;
    }

    // Audio thread, per sample. Returns x untouched (state unchanged) while
    // mix <= 0.001 and |shift| < 0.1 Hz.
    float process(float x);

    // Audio thread. process() for each of `count` samples in place, with the
    // same result bit for bit.
    void process_block(float* samples, std::size_t count);

    // Audio thread. Chains and oscillator phase to 0.
    void reset();

private:
    std::array<AllpassStage, 4> chain_i_;
    std::array<AllpassStage, 4> chain_q_;
    float phase_ = 0.f;  // cycles
    float shift_ = 0.f;
    float sample_rate_ = 0.f;
    float mix_ = 0.f;
};

}  // namespace varek
