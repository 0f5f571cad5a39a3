#pragma once
// Frequency shifter: two allpass chains give a pair of roughly quadrature
// signals, which a quadrature oscillator turns into a single sideband moved
// by `shift` Hz. Mono; one per side.

#include <array>
#include <cmath>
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

    // Audio thread. Whether a block of +0 would come back as it went in,
    // with only the oscillator's phase moving: every chain state is +0, and
    // the shift, mix and phase are numbers that keep the oscillator's
    // products from turning zeros into anything else.
    bool rests() const;

    // Audio thread, while rests() holds and the block is +0: process_block
    // of `count` samples of +0, which leaves them as they are, without the
    // work: the oscillator's phase moves on sample by sample, with the same
    // bits.
    void pass_at_rest(std::size_t count);

    // Audio thread. Chains and oscillator phase to 0.
    void reset();

private:
    // Whether process_block passes the samples over (no shift and no mix).
    bool off() const { return mix_ <= 0.001f && std::fabs(shift_) < 0.1f; }
    // One sample's step of the oscillator's phase, `increment` cycles.
    void step_phase(float increment, bool small_step);

    std::array<AllpassStage, 4> chain_i_;
    std::array<AllpassStage, 4> chain_q_;
    float phase_ = 0.f;  // cycles
    float shift_ = 0.f;
    float sample_rate_ = 0.f;
    float mix_ = 0.f;
};

}  // namespace varek
