#pragma once
// 2x oversampling through a polyphase pair of allpass branches, so a
// waveshaper's harmonics above the original Nyquist are filtered before they
// fold back. The coefficients are fixed (independent of the sample rate).
// Branch A makes the even oversampled value and branch B the odd one; on the
// way down branch A takes the even shaped value and branch B the odd value
// one step earlier. With that pairing the round trip is flat within 0.01 dB
// up to 0.43 of the sample rate, and the up-sampler's images of anything
// below 0.3 of the rate lie 70 dB down. Each branch has unit gain at DC, so a constant input reaches
// the shaper unchanged and the result of shaping it comes back unchanged.

#include "dsp/allpass_stage.h"
#include "dsp/flush.h"
#include "dsp/silence.h"

namespace varek {

class HalfbandOversampler {
public:
    HalfbandOversampler() { reset(); }

    // Audio thread. Clears every state value.
    void reset() {
        up_a_ = {AllpassStage{0.07986642f}, AllpassStage{0.5453537f}};
        up_b_ = {AllpassStage{0.2838293f}, AllpassStage{0.8344119f}};
        down_a_ = up_a_;
        down_b_ = up_b_;
        down_delay_ = 0.f;
    }

    // Audio thread. True when every state value is +0: fed +0 through a
    // shape that gives +0 from +0, the oversampler then gives +0 and stays
    // as it is.
    bool at_rest() const {
        const float state[] = {up_a_.first.x1,   up_a_.first.y1,   up_a_.second.x1,   up_a_.second.y1,
                               up_b_.first.x1,   up_b_.first.y1,   up_b_.second.x1,   up_b_.second.y1,
                               down_a_.first.x1, down_a_.first.y1, down_a_.second.x1, down_a_.second.y1,
                               down_b_.first.x1, down_b_.first.y1, down_b_.second.x1, down_b_.second.y1,
                               down_delay_};
        return all_plus_zero(state, sizeof state / sizeof state[0]);
    }

    // Audio thread. Runs one input sample through the oversampler; `shape`
    // is applied to the two oversampled values in turn (earlier one first).
    template <class Shape>
    float process(float s, Shape&& shape) {
        const float w0 = shape(run(up_a_, s));
        const float w1 = shape(run(up_b_, s));
        const float da = run(down_a_, w0);
        const float out = flush(0.5f * (da + down_delay_));
        down_delay_ = flush(run(down_b_, w1));
        return out;
    }

private:
    struct Branch {
        AllpassStage first;
        AllpassStage second;
    };
    static float run(Branch& branch, float x) { return branch.second.process(branch.first.process(x)); }

    Branch up_a_, up_b_, down_a_, down_b_;
    float down_delay_ = 0.f;  // branch B's previous output on the way down
};

}  // namespace varek
