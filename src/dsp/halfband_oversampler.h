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

#include <algorithm>
#include <array>
#include <cstddef>

#include "dsp/allpass_stage.h"
#include "dsp/float4.h"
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

    // Audio thread. process() for each of `count` samples in place, with the
    // same result bit for bit, and `finish` applied to each output. A chunk
    // at a time, in three passes: up, shaping, down. The two branches run
    // side by side in vector lanes (A in lanes 0 and 2, B in 1 and 3), their
    // states in registers; the shaping, which has no state, takes four
    // oversampled values at a time off the recursions' path. `shape4`
    // shapes four values lane by lane, each as the scalar shape would.
    template <class Shape4, class Finish>
    void process_block(float* samples, std::size_t count, Shape4&& shape4, Finish&& finish) {
        constexpr std::size_t CHUNK = 64;
        Lanes up_first = lanes(up_a_.first, up_b_.first), up_second = lanes(up_a_.second, up_b_.second);
        Lanes down_first = lanes(down_a_.first, down_b_.first);
        Lanes down_second = lanes(down_a_.second, down_b_.second);
        float delay = down_delay_;
        std::array<float, 2 * CHUNK> shaped;  // A's and B's value of each sample in turn
        for (std::size_t done = 0; done < count; done += CHUNK) {
            const std::size_t m = std::min(CHUNK, count - done);
            float* block = samples + done;
            for (std::size_t i = 0; i < m; ++i) {
                const Float4 up = up_second.process(up_first.process(splat4(block[i])));
                shaped[2 * i] = up[0];
                shaped[2 * i + 1] = up[1];
            }
            for (std::size_t j = 0; j < 2 * m; j += 4) store4(&shaped[j], shape4(load4(&shaped[j])));
            for (std::size_t i = 0; i < m; ++i) {
                const float a = shaped[2 * i], b = shaped[2 * i + 1];
                const Float4 down = down_second.process(down_first.process(Float4{a, b, a, b}));
                const float out = flush(0.5f * (down[0] + delay));
                delay = flush(down[1]);
                block[i] = finish(out);
            }
        }
        keep(up_first, up_a_.first, up_b_.first);
        keep(up_second, up_a_.second, up_b_.second);
        keep(down_first, down_a_.first, down_b_.first);
        keep(down_second, down_a_.second, down_b_.second);
        down_delay_ = delay;
    }

private:
    // One allpass stage of branch A and one of B, twice over, lane by lane
    // AllpassStage::process; the output's flush as a branch (outputs are
    // seldom that small) to keep it off the recursion.
    struct Lanes {
        Float4 c, x1, y1;
        Float4 process(Float4 x) {
            Float4 y = x1 + c * (x - y1);
            if (any4(abs4(y) < splat4(FLUSH_THRESHOLD))) [[unlikely]]
                y = flush4(y);
            x1 = flush4(x);
            y1 = y;
            return y;
        }
    };
    static Lanes lanes(const AllpassStage& a, const AllpassStage& b) {
        return {Float4{a.c, b.c, a.c, b.c}, Float4{a.x1, b.x1, a.x1, b.x1}, Float4{a.y1, b.y1, a.y1, b.y1}};
    }
    static void keep(const Lanes& l, AllpassStage& a, AllpassStage& b) {
        a.x1 = l.x1[0];
        a.y1 = l.y1[0];
        b.x1 = l.x1[1];
        b.y1 = l.y1[1];
    }

    struct Branch {
        AllpassStage first;
        AllpassStage second;
    };
    static float run(Branch& branch, float x) { return branch.second.process(branch.first.process(x)); }

    Branch up_a_, up_b_, down_a_, down_b_;
    float down_delay_ = 0.f;  // branch B's previous output on the way down
};

}  // namespace varek
