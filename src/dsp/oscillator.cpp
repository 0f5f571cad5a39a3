#include "dsp/oscillator.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace varek {

namespace {

// The frequency never falls below this, so strong negative FM cannot run the
// oscillator backwards.
constexpr float MIN_FREQUENCY = 0.1f;

float wrap(float x) {
    const float r = x - std::trunc(x);
    return r < 0.f ? r + 1.f : r;
}

// Two-sample polynomial step correction around a discontinuity at phase 0.
float poly_blep(float p, float dt) {
    if (p < dt) {
        const float t = p / dt;
        return 2.f * t - t * t - 1.f;
    }
    if (p > 1.f - dt) {
        const float t = (p - 1.f) / dt;
        return t * t + 2.f * t + 1.f;
    }
    return 0.f;
}

}  // namespace

void Oscillator::reset() {
    phase_ = 0.f;
    sync_phase_ = 0.f;
    dc_.reset();
}

float Oscillator::next_sample(float fm, float pm, float sync_ratio) {
    const float inc = std::max(frequency + fm, MIN_FREQUENCY) / sample_rate_;

    // The master runs at the base frequency; each of its wraps restarts the
    // audible phase (hard sync). The restart lands where the slave would be
    // had it restarted at the exact instant of the wrap, so at ratio 1 the
    // audible phase is the master's and every cycle keeps its exact length
    // (a restart on the sample grid would jitter the period by up to a sample
    // and undo the band-limiting).
    const float dt = inc * sync_ratio;
    sync_phase_ += inc;
    if (sync_phase_ >= 1.f) {
        sync_phase_ -= 1.f;
        phase_ = wrap(sync_phase_ * sync_ratio);
    } else {
        phase_ = wrap(phase_ + dt);
    }

    float y = 0.f;
    switch (wave) {
        case OscWave::Sine:
            y = std::sin(2.f * std::numbers::pi_v<float> * wrap(phase_ + pm));
            break;
        case OscWave::Triangle: {
            const float p = wrap(phase_ + pm);
            y = p < 0.25f ? 4.f * p : p < 0.75f ? 2.f - 4.f * p : 4.f * p - 4.f;
            break;
        }
        case OscWave::Square: {
            const float p = wrap(phase_ + pm);
            const float w = std::clamp(pulse_width, 0.01f, 0.99f);
            y = (p < w ? 1.f : -1.f) + poly_blep(p, dt) - poly_blep(wrap(p + 1.f - w), dt);
            break;
        }
        case OscWave::Sawtooth: {
            const float p = wrap(phase_ + pm);
            y = 2.f * p - 1.f - poly_blep(p, dt);
            break;
        }
        case OscWave::Noise:
            y = noise_.next_bipolar();
            break;
    }
    return dc_.process(y);
}

void Oscillator::render(std::span<float> out, std::span<const float> fm, std::span<const float> pm,
                        float sync_ratio) {
    const bool has_fm = !fm.empty();
    const bool has_pm = !pm.empty();
    for (std::size_t i = 0; i < out.size(); ++i) {
        out[i] = next_sample(has_fm ? fm[i] : 0.f, has_pm ? pm[i] : 0.f, sync_ratio);
    }
}

}  // namespace varek
