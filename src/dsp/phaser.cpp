#include "dsp/phaser.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "dsp/flush.h"
#include "dsp/silence.h"
#include "dsp/sin_block.h"
#include "dsp/tan_block.h"
#include "dsp/wrapped_phase.h"

namespace varek {

namespace {
constexpr float PHASER_PI = std::numbers::pi_v<float>;
constexpr float PHASER_TWO_PI = 2.f * PHASER_PI;

// std::clamp(v, -2, 2) as a branch the processor predicts (the feedback
// seldom pushes the chain's input that far), which keeps the clamp off the
// loop's path through the feedback; the asm statement stops the compiler
// from turning the branch back into a select.
float clamp_predicted(float v) {
    if (!(v >= -2.f && v <= 2.f)) [[unlikely]] {
        asm volatile("");
        return std::clamp(v, -2.f, 2.f);
    }
    return v;
}
}  // namespace

void Phaser::reset() {
    for (auto& stage : stages_) stage.reset();
    last_output_ = 0.f;
    phase_ = 0.f;
}

float Phaser::process(float x, float rate, float depth, float feedback, float mix) {
    if (!(mix > 0.001f)) return x;
    float a;
    sweep(&a, 1, rate, depth);
    float s = std::clamp(x + 0.9f * feedback * last_output_, -2.f, 2.f);
    for (auto& stage : stages_) s = stage.process(s, a);
    last_output_ = s;
    return (1.f - 0.5f * mix) * x + 0.5f * mix * last_output_;
}

bool Phaser::rests(float rate, float depth, float feedback) const {
    float state[2 * 12 + 1];
    for (std::size_t k = 0; k < stages_.size(); ++k) {
        state[2 * k] = stages_[k].x1;
        state[2 * k + 1] = stages_[k].y1;
    }
    state[2 * 12] = last_output_;
    // As process_pair and sweep take them; a phase and step below 1e30
    // cannot leave the numbers within a block.
    const float increment = PHASER_TWO_PI * rate / sample_rate_;
    return all_plus_zero(state, 2 * 12 + 1) && sample_rate_ > 0.f && std::fabs(phase_) < 1e30f &&
           std::fabs(increment) < 1e30f && std::isfinite(depth) && std::isfinite(0.9f * feedback);
}

void Phaser::pass_pair_at_rest(Phaser& left, Phaser& right, std::size_t count, float rate, float mix) {
    if (!(mix > 0.001f)) return;
    for (Phaser* unit : {&left, &right})
        advance_wrapped_phase(unit->phase_, PHASER_TWO_PI * rate / unit->sample_rate_, PHASER_TWO_PI, count);
}

void Phaser::sweep(float* coeffs, std::size_t count, float rate, float depth) {
    // In passes over the block, so that the sines and tangents are taken
    // one pass each, off the allpass chain's path.
    const float increment = PHASER_TWO_PI * rate / sample_rate_;
    for (std::size_t n = 0; n < count; ++n) {
        phase_ += increment;
        if (phase_ >= PHASER_TWO_PI) phase_ -= PHASER_TWO_PI;
        coeffs[n] = phase_ + lfo_offset_;
    }
    sin_block(coeffs, coeffs, count);
    for (std::size_t n = 0; n < count; ++n) {
        // The sweep is exponential: 100 Hz at rest, up to 100 * 80 = 8 kHz.
        const float lfo = 0.5f * (1.f + coeffs[n]);
        const float f = std::min(std::max(100.f * std::pow(80.f, depth * lfo), 20.f), 0.45f * sample_rate_);
        coeffs[n] = PHASER_PI * f / sample_rate_;
    }
    tan_block(coeffs, coeffs, count);
    for (std::size_t n = 0; n < count; ++n) coeffs[n] = (coeffs[n] - 1.f) / (coeffs[n] + 1.f);
}

void Phaser::process_pair(Phaser& left, Phaser& right, float* l, float* r, std::size_t count, float rate,
                          float depth, float feedback, float mix) {
    if (!(mix > 0.001f)) return;
    constexpr std::size_t CHUNK = 64;
    constexpr std::size_t STAGES = 12;
    // The two chains side by side, their states in locals: each sample's
    // twelve stages form one long dependency chain, and two of them overlap.
    struct Chain {
        Phaser& unit;
        float* samples;
        std::array<float, STAGES> x1, y1;
        float last;
    };
    std::array<Chain, 2> chains{Chain{left, l, {}, {}, left.last_output_},
                                Chain{right, r, {}, {}, right.last_output_}};
    for (Chain& chain : chains)
        for (std::size_t k = 0; k < STAGES; ++k) {
            chain.x1[k] = chain.unit.stages_[k].x1;
            chain.y1[k] = chain.unit.stages_[k].y1;
        }
    const float feed = 0.9f * feedback;
    const float dry = 1.f - 0.5f * mix, wet = 0.5f * mix;
    for (std::size_t done = 0; done < count; done += CHUNK) {
        const std::size_t m = std::min(CHUNK, count - done);
        std::array<std::array<float, CHUNK>, 2> coeffs;
        left.sweep(coeffs[0].data(), m, rate, depth);
        right.sweep(coeffs[1].data(), m, rate, depth);
        for (std::size_t n = 0; n < m; ++n) {
            std::array<float, 2> s, x;
            for (std::size_t c = 0; c < 2; ++c) {
                x[c] = chains[c].samples[done + n];
                s[c] = clamp_predicted(x[c] + feed * chains[c].last);
            }
            // AllpassStage::process, with the output's flush as a branch
            // (outputs are seldom that small) to keep it off the chain.
            for (std::size_t k = 0; k < STAGES; ++k)
                for (std::size_t c = 0; c < 2; ++c) {
                    Chain& chain = chains[c];
                    const float in = s[c];
                    const float y = flush_predicted(chain.x1[k] + coeffs[c][n] * (in - chain.y1[k]));
                    chain.x1[k] = flush(in);
                    chain.y1[k] = y;
                    s[c] = y;
                }
            for (std::size_t c = 0; c < 2; ++c) {
                chains[c].last = s[c];
                chains[c].samples[done + n] = dry * x[c] + wet * s[c];
            }
        }
    }
    for (Chain& chain : chains) {
        for (std::size_t k = 0; k < STAGES; ++k) {
            chain.unit.stages_[k].x1 = chain.x1[k];
            chain.unit.stages_[k].y1 = chain.y1[k];
        }
        chain.unit.last_output_ = chain.last;
    }
}

}  // namespace varek
