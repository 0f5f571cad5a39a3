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
#include <utility>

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
    // of the block at a time, in passes: up, shaping, down. The way up of
    // one part and the way down of the part before run as one vector (the
    // way up's branches A and B in lanes 0 and 1, the way down's in 2 and
    // 3), their states in registers, so the processor overlaps their
    // recursions at the cost of one; the shaping, which has no state, takes
    // four oversampled values at a time off the recursions' path. `shape4`
    // shapes four values lane by lane, each as the scalar shape would.
    template <class Shape4, class Finish>
    void process_block(float* samples, std::size_t count, Shape4&& shape4, Finish&& finish) {
        constexpr std::size_t PART = 16;
        Lanes first = lanes(up_a_.first, up_b_.first, down_a_.first, down_b_.first);
        Lanes second = lanes(up_a_.second, up_b_.second, down_a_.second, down_b_.second);
        float delay = down_delay_;
        // A's and B's value of each sample in turn, of two parts.
        std::array<std::array<float, 2 * PART>, 2> shaped;
        // One step of both ways: x up, the shaped pair at `from` down.
        const auto step = [&](float x, const float* from) {
            return second.process(first.process(Float4{x, x, from[0], from[1]}));
        };
        const auto down = [&](Float4 d) {
            const float out = flush(0.5f * (d[2] + delay));
            delay = flush(d[3]);
            return finish(out);
        };
        const auto shape = [&](float* values, std::size_t m) {
            for (std::size_t j = 0; j < 2 * m; j += 4) store4(&values[j], shape4(load4(&values[j])));
        };
        std::size_t m = std::min(PART, count);
        {
            // The first part goes up alone: the way down's lanes run on
            // the same values and get their states back after.
            const Lanes kept_first = first, kept_second = second;
            for (std::size_t i = 0; i < m; ++i) {
                const float pair[2] = {samples[i], samples[i]};
                const Float4 u = step(samples[i], pair);
                shaped[0][2 * i] = u[0];
                shaped[0][2 * i + 1] = u[1];
            }
            first.keep_down(kept_first);
            second.keep_down(kept_second);
        }
        shape(shaped[0].data(), m);
        for (std::size_t start = 0, part = 0; start < count; part ^= 1) {
            float* now = shaped[part].data();
            float* next = shaped[part ^ 1].data();
            const std::size_t next_start = start + m;
            const std::size_t next_m = next_start < count ? std::min(PART, count - next_start) : 0;
            // Only the last part is shorter: the next one is never longer.
            for (std::size_t i = 0; i < next_m; ++i) {
                const Float4 d = step(samples[next_start + i], &now[2 * i]);
                next[2 * i] = d[0];
                next[2 * i + 1] = d[1];
                samples[start + i] = down(d);
            }
            if (next_m < m) {
                // The rest goes down alone: the way up's lanes run on the
                // same values and get their states back after.
                const Lanes kept_first = first, kept_second = second;
                for (std::size_t i = next_m; i < m; ++i)
                    samples[start + i] = down(step(now[2 * i], &now[2 * i]));
                first.keep_up(kept_first);
                second.keep_up(kept_second);
            }
            shape(next, next_m);
            start = next_start;
            m = next_m;
        }
        keep(first, up_a_.first, up_b_.first, down_a_.first, down_b_.first);
        keep(second, up_a_.second, up_b_.second, down_a_.second, down_b_.second);
        down_delay_ = delay;
    }

private:
    // One allpass stage of four branches (the way up's A and B, the way
    // down's A and B), lane by lane AllpassStage::process; the output's
    // flush as a branch (outputs are seldom that small) to keep it off the
    // recursion.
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
        // The way up's (down's) states as in `kept`, the others as they are.
        void keep_up(const Lanes& kept) {
            x1 = Float4{kept.x1[0], kept.x1[1], x1[2], x1[3]};
            y1 = Float4{kept.y1[0], kept.y1[1], y1[2], y1[3]};
        }
        void keep_down(const Lanes& kept) {
            x1 = Float4{x1[0], x1[1], kept.x1[2], kept.x1[3]};
            y1 = Float4{y1[0], y1[1], kept.y1[2], kept.y1[3]};
        }
    };
    static Lanes lanes(const AllpassStage& up_a, const AllpassStage& up_b, const AllpassStage& down_a,
                       const AllpassStage& down_b) {
        return {Float4{up_a.c, up_b.c, down_a.c, down_b.c}, Float4{up_a.x1, up_b.x1, down_a.x1, down_b.x1},
                Float4{up_a.y1, up_b.y1, down_a.y1, down_b.y1}};
    }
    static void keep(const Lanes& l, AllpassStage& up_a, AllpassStage& up_b, AllpassStage& down_a,
                     AllpassStage& down_b) {
        for (auto [stage, lane] :
             {std::pair{&up_a, 0}, std::pair{&up_b, 1}, std::pair{&down_a, 2}, std::pair{&down_b, 3}}) {
            stage->x1 = l.x1[lane];
            stage->y1 = l.y1[lane];
        }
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
