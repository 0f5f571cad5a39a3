#include "dsp/frequency_shifter.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "dsp/flush.h"
#include "dsp/silence.h"
#include "dsp/sin_block.h"
#include "dsp/wrapped_phase.h"

namespace varek {

void FrequencyShifter::reset() {
    chain_i_ = {AllpassStage{0.6923878f}, AllpassStage{0.9360654f}, AllpassStage{0.9882295f},
                AllpassStage{0.9987488f}};
    chain_q_ = {AllpassStage{0.4021921f}, AllpassStage{0.8561711f}, AllpassStage{0.9722909f},
                AllpassStage{0.9952885f}};
    phase_ = 0.f;
}

bool FrequencyShifter::rests() const {
    float state[16];
    for (std::size_t k = 0; k < 4; ++k) {
        state[4 * k] = chain_i_[k].x1;
        state[4 * k + 1] = chain_i_[k].y1;
        state[4 * k + 2] = chain_q_[k].x1;
        state[4 * k + 3] = chain_q_[k].y1;
    }
    return all_plus_zero(state, 16) && mix_ >= 0.f && mix_ <= 1.f && std::isfinite(shift_) &&
           std::isfinite(phase_);
}

void FrequencyShifter::step_phase(float increment, bool small_step) {
    // The phase stays in [0, 1] (1 itself when a tiny negative phase wraps),
    // so with a step below one cycle its floor is -1, 0 or 1: comparisons
    // find it with less latency on the phase's recursion than floor().
    phase_ += increment;
    phase_ -= small_step ? (phase_ >= 1.f ? 1.f : phase_ < 0.f ? -1.f : 0.f) : std::floor(phase_);
}

void FrequencyShifter::pass_at_rest(std::size_t count) {
    if (off() || !(sample_rate_ > 0.f)) return;
    const float increment = shift_ / sample_rate_;
    const bool small_step = std::fabs(increment) < 1.f;
    // Upwards by less than a cycle a sample, from [0, 1), the phase wraps
    // as advance_wrapped_phase takes it.
    if (small_step && increment > 0.f && phase_ >= 0.f && phase_ < 1.f) {
        advance_wrapped_phase(phase_, increment, 1.f, count);
        return;
    }
    for (std::size_t n = 0; n < count; ++n) step_phase(increment, small_step);
}

float FrequencyShifter::process(float x) {
    if (off()) return x;
    float i = x;
    for (auto& stage : chain_i_) i = stage.process(i);
    float q = x;
    for (auto& stage : chain_q_) q = stage.process(q);
    const float angle = 2.f * std::numbers::pi_v<float> * phase_;
    const float y = i * std::cos(angle) - q * std::sin(angle);
    if (sample_rate_ > 0.f) {
        phase_ += shift_ / sample_rate_;
        phase_ -= std::floor(phase_);
    }
    return (1.f - mix_) * x + mix_ * y;
}

void FrequencyShifter::process_block(float* samples, std::size_t count) {
    if (off()) return;
    // A chunk at a time in passes: the two allpass chains, whose recursions
    // are the only serial part (sample after sample overlaps once nothing
    // else stands between them), with their states in locals and each
    // output's flush as a predicted branch; the oscillator's angles; their
    // cosines and sines, a pass each; the mix.
    constexpr std::size_t CHUNK = 64, STAGES = 4;
    struct Chain {
        std::array<float, STAGES> c, x1, y1;
    };
    const auto load = [](const std::array<AllpassStage, STAGES>& stages) {
        Chain chain;
        for (std::size_t k = 0; k < STAGES; ++k) {
            chain.c[k] = stages[k].c;
            chain.x1[k] = stages[k].x1;
            chain.y1[k] = stages[k].y1;
        }
        return chain;
    };
    const auto run = [](Chain& chain, float x) {
        for (std::size_t k = 0; k < STAGES; ++k) {
            const float y = flush_predicted(chain.x1[k] + chain.c[k] * (x - chain.y1[k]));
            chain.x1[k] = flush(x);
            chain.y1[k] = y;
            x = y;
        }
        return x;
    };
    Chain in_phase = load(chain_i_), quadrature = load(chain_q_);
    const bool running = sample_rate_ > 0.f;
    const float increment = running ? shift_ / sample_rate_ : 0.f;
    const bool small_step = std::fabs(increment) < 1.f;
    for (std::size_t done = 0; done < count; done += CHUNK) {
        const std::size_t m = std::min(CHUNK, count - done);
        float* block = samples + done;
        std::array<float, CHUNK> i, q, cosine, sine;
        for (std::size_t n = 0; n < m; ++n) {
            i[n] = run(in_phase, block[n]);
            q[n] = run(quadrature, block[n]);
        }
        for (std::size_t n = 0; n < m; ++n) {
            cosine[n] = 2.f * std::numbers::pi_v<float> * phase_;
            if (running) step_phase(increment, small_step);
        }
        sin_block(cosine.data(), sine.data(), m);
        cos_block(cosine.data(), cosine.data(), m);
        for (std::size_t n = 0; n < m; ++n) {
            const float y = i[n] * cosine[n] - q[n] * sine[n];
            block[n] = (1.f - mix_) * block[n] + mix_ * y;
        }
    }
    for (std::size_t k = 0; k < STAGES; ++k) {
        chain_i_[k].x1 = in_phase.x1[k];
        chain_i_[k].y1 = in_phase.y1[k];
        chain_q_[k].x1 = quadrature.x1[k];
        chain_q_[k].y1 = quadrature.y1[k];
    }
}

}  // namespace varek
