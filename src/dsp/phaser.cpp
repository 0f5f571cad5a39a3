#include "dsp/phaser.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace varek {

namespace {
constexpr float PI = std::numbers::pi_v<float>;
constexpr float TWO_PI = 2.f * PI;
}  // namespace

void Phaser::reset() {
    for (auto& stage : stages_) stage.reset();
    last_output_ = 0.f;
    phase_ = 0.f;
}

float Phaser::process(float x, float rate, float depth, float feedback, float mix) {
    if (!(mix > 0.001f)) return x;
    phase_ += TWO_PI * rate / sample_rate_;
    if (phase_ >= TWO_PI) phase_ -= TWO_PI;

    // The sweep is exponential: 100 Hz at rest, up to 100 * 80 = 8 kHz.
    const float lfo = 0.5f * (1.f + std::sin(phase_ + lfo_offset_));
    const float f = std::min(std::max(100.f * std::pow(80.f, depth * lfo), 20.f), 0.45f * sample_rate_);
    const float t = std::tan(PI * f / sample_rate_);
    const float a = (t - 1.f) / (t + 1.f);

    float s = std::clamp(x + 0.9f * feedback * last_output_, -2.f, 2.f);
    for (auto& stage : stages_) s = stage.process(s, a);
    last_output_ = s;
    return (1.f - 0.5f * mix) * x + 0.5f * mix * last_output_;
}

}  // namespace varek
