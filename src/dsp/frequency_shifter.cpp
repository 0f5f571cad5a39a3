#include "dsp/frequency_shifter.h"

#include <cmath>
#include <numbers>

namespace varek {

void FrequencyShifter::reset() {
    chain_i_ = {AllpassStage{0.6923878f}, AllpassStage{0.9360654f}, AllpassStage{0.9882295f},
                AllpassStage{0.9987488f}};
    chain_q_ = {AllpassStage{0.4021921f}, AllpassStage{0.8561711f}, AllpassStage{0.9722909f},
                AllpassStage{0.9952885f}};
    phase_ = 0.f;
}

float FrequencyShifter::process(float x) {
    if (mix_ <= 0.001f && std::fabs(shift_) < 0.1f) return x;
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

}  // namespace varek
