#include "dsp/oscillator.h"

#include <algorithm>
#include <cmath>

#include "dsp/fast_sine.h"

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

constexpr OscWave NOT_A_WAVE = OscWave(255);

// One oscillator's running state in locals, and one step of it for a wave
// known at compile time (anything but the five waves gives silence).
struct OscillatorRun {
    float phase, sync_phase, frequency, sample_rate;
    DcBlocker dc;
    Xoshiro128Plus noise;

    template <OscWave W>
    float step(float fm, float pm, float sync_ratio, float pulse_width) {
        const float inc = std::max(frequency + fm, MIN_FREQUENCY) / sample_rate;
        // The master runs at the base frequency; each of its wraps restarts
        // the audible phase (hard sync). The restart lands where the slave
        // would be had it restarted at the exact instant of the wrap, so at
        // ratio 1 the audible phase is the master's and every cycle keeps its
        // exact length (a restart on the sample grid would jitter the period
        // by up to a sample and undo the band-limiting).
        const float dt = inc * sync_ratio;
        if (sync_ratio == 1.f && inc < 1.f && phase == sync_phase && sync_phase >= 0.f && sync_phase < 1.f) {
            // The usual case, no sync: both phases in [0, 1) and equal, a
            // step below 1. Either branch below then gives the master's new
            // phase exactly, and the wrap has nothing to do.
            sync_phase += inc;
            if (sync_phase >= 1.f) sync_phase -= 1.f;
            phase = sync_phase;
        } else {
            sync_phase += inc;
            if (sync_phase >= 1.f) {
                sync_phase -= 1.f;
                phase = wrap(sync_phase * sync_ratio);
            } else {
                phase = wrap(phase + dt);
            }
        }
        float y = 0.f;
        if constexpr (W == OscWave::Sine) {
            y = fast_sine(wrap(phase + pm));
        } else if constexpr (W == OscWave::Triangle) {
            const float p = wrap(phase + pm);
            y = p < 0.25f ? 4.f * p : p < 0.75f ? 2.f - 4.f * p : 4.f * p - 4.f;
        } else if constexpr (W == OscWave::Square) {
            const float p = wrap(phase + pm);
            const float w = std::clamp(pulse_width, 0.01f, 0.99f);
            y = (p < w ? 1.f : -1.f) + poly_blep(p, dt) - poly_blep(wrap(p + 1.f - w), dt);
        } else if constexpr (W == OscWave::Sawtooth) {
            const float p = wrap(phase + pm);
            y = 2.f * p - 1.f - poly_blep(p, dt);
        } else if constexpr (W == OscWave::Noise) {
            y = noise.next_bipolar();
        }
        return dc.process(y);
    }
};

}  // namespace

void Oscillator::reset() {
    phase_ = 0.f;
    sync_phase_ = 0.f;
    dc_.reset();
}

float Oscillator::next_sample(float fm, float pm, float sync_ratio) {
    float y;
    render_block(&y, 1, &fm, &pm, nullptr, sync_ratio, nullptr);
    return y;
}

void Oscillator::render(std::span<float> out, std::span<const float> fm, std::span<const float> pm,
                        float sync_ratio) {
    render_block(out.data(), out.size(), fm.empty() ? nullptr : fm.data(), pm.empty() ? nullptr : pm.data(),
                 nullptr, sync_ratio, nullptr);
}

void Oscillator::render_block(float* out, std::size_t count, const float* fm, const float* pm,
                              const float* sync, float sync_ratio, const float* pulse_widths) {
    if (count == 0) return;
    OscillatorRun run{phase_, sync_phase_, frequency, sample_rate_, dc_, noise_};
    const float width = pulse_width;
    const auto loop = [&]<OscWave W>() {
        for (std::size_t i = 0; i < count; ++i)
            out[i] = run.step<W>(fm != nullptr ? fm[i] : 0.f, pm != nullptr ? pm[i] : 0.f,
                                 sync != nullptr ? sync[i] : sync_ratio,
                                 pulse_widths != nullptr ? pulse_widths[i] : width);
    };
    switch (wave) {
        case OscWave::Sine:
            loop.operator()<OscWave::Sine>();
            break;
        case OscWave::Triangle:
            loop.operator()<OscWave::Triangle>();
            break;
        case OscWave::Square:
            loop.operator()<OscWave::Square>();
            break;
        case OscWave::Sawtooth:
            loop.operator()<OscWave::Sawtooth>();
            break;
        case OscWave::Noise:
            loop.operator()<OscWave::Noise>();
            break;
        default:
            // Not one of the waves: silence through the blocker.
            loop.operator()<NOT_A_WAVE>();
            break;
    }
    phase_ = run.phase;
    sync_phase_ = run.sync_phase;
    dc_ = run.dc;
    noise_ = run.noise;
    if (pulse_widths != nullptr) pulse_width = pulse_widths[count - 1];
}

}  // namespace varek
