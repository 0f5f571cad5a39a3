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
    // same result bit for bit, and `finish` applied to each output. A part
    // of the block at a time, in passes: up, shaping, down. The two
    // branches run side by side in vector lanes (A in lanes 0 and 2, B in 1
    // and 3), their states in registers; the shaping, which has no state,
    // takes four oversampled values at a time off the recursions' path. The
    // way down of one part and the way up of the next share a loop, so the
    // processor overlaps their recursions. `shape4` shapes four values lane
    // by lane, each as the scalar shape would.
    template <class Shape4, class Finish>
    void process_block(float* samples, std::size_t count, Shape4&& shape4, Finish&& finish) {
        constexpr std::size_t PART = 16;
        Lanes up_first = lanes(up_a_.first, up_b_.first), up_second = lanes(up_a_.second, up_b_.second);
        Lanes down_first = lanes(down_a_.first, down_b_.first);
        Lanes down_second = lanes(down_a_.second, down_b_.second);
        float delay = down_delay_;
        // A's and B's value of each sample in turn, of two parts.
        std::array<std::array<float, 2 * PART>, 2> shaped;
        const auto up = [&](float x, float* into) {
            const Float4 u = up_second.process(up_first.process(splat4(x)));
            into[0] = u[0];
            into[1] = u[1];
        };
        const auto down = [&](const float* from) {
            const float a = from[0], b = from[1];
            const Float4 d = down_second.process(down_first.process(Float4{a, b, a, b}));
            const float out = flush(0.5f * (d[0] + delay));
            delay = flush(d[1]);
            return finish(out);
        };
        const auto shape = [&](float* values, std::size_t m) {
            for (std::size_t j = 0; j < 2 * m; j += 4) store4(&values[j], shape4(load4(&values[j])));
        };
        std::size_t m = std::min(PART, count);
        for (std::size_t i = 0; i < m; ++i) up(samples[i], &shaped[0][2 * i]);
        shape(shaped[0].data(), m);
        for (std::size_t start = 0, part = 0; start < count; part ^= 1) {
            float* now = shaped[part].data();
            float* next = shaped[part ^ 1].data();
            const std::size_t next_start = start + m;
            const std::size_t next_m = next_start < count ? std::min(PART, count - next_start) : 0;
            // Only the last part is shorter: the next one is never longer.
            for (std::size_t i = 0; i < next_m; ++i) {
                up(samples[next_start + i], &next[2 * i]);
                samples[start + i] = down(&now[2 * i]);
            }
            for (std::size_t i = next_m; i < m; ++i) samples[start + i] = down(&now[2 * i]);
            shape(next, next_m);
            start = next_start;
            m = next_m;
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
