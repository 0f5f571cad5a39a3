#include "dsp/ring_modulator.h"

#include <algorithm>
#include <cmath>

#include "dsp/poly_sine.h"

namespace varek {

void RingModulator::set_sample_rate(float rate) {
    sample_rate_ = rate;
    frequency_.set_sample_rate(rate);
    mix_smoother_.set_sample_rate(rate);
}

void RingModulator::set_params(float frequency, float mix, RingWave wave) {
    frequency_.set_target(std::max(0.1f, frequency));
    mix_ = std::clamp(mix, 0.f, 1.f);
    mix_smoother_.set_target(mix_);
    wave_ = wave;
}

void RingModulator::reset() {
    phase_ = 0.f;
    frequency_.snap(500.f);
    mix_smoother_.snap(0.f);
}

float RingModulator::carrier(float t) const {
    switch (wave_) {
        case RingWave::Sine:
            return poly_sine(t);
        case RingWave::Triangle:
            if (t < 0.25f) return 4.f * t;
            if (t < 0.75f) return 2.f - 4.f * t;
            return 4.f * t - 4.f;
        case RingWave::Square:
            return t < 0.5f ? 1.f : -1.f;
        case RingWave::Saw:
            return 2.f * t - 1.f;
        case RingWave::Pulse:
            return t < 0.25f ? 1.f : -1.f;
    }
    return poly_sine(t);
}

void RingModulator::process_block(float* samples, std::size_t count) {
    if (count == 0) return;
    const bool settled = std::fabs(mix_smoother_.current() - mix_smoother_.target()) <= 0.001f;
    if (settled && mix_ <= 0.001f) return;
    const float inv_rate = sample_rate_ > 0.f ? 1.f / sample_rate_ : 0.f;
    for (std::size_t i = 0; i < count; ++i) {
        phase_ += frequency_.process() * inv_rate;
        if (phase_ >= 1.f) phase_ -= 1.f;
        const float c = carrier(phase_ - std::floor(phase_));
        const float k = mix_smoother_.process();
        const float x = samples[i];
        samples[i] = (1.f - k) * x + k * x * c;
    }
}

}  // namespace varek
