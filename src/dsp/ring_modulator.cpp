/*
 * Multiplies each sample by a carrier of the chosen shape and blends it with the dry signal, with
 * carrier frequency and mix each led through a ParamSmoother. set_params supplies the targets that
 * process_block moves towards. process_block turns the shape into a template argument once per
 * block, so the sample loops carry no switch. When both smoothers sit exactly on their targets, a
 * chunk's phases are computed first and the carrier work after them. Otherwise each sample steps
 * both smoothers.
 */
#include "dsp/ring_modulator.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

#include "dsp/poly_sine.h"

namespace varek {

void RingModulator::set_sample_rate(float rate) {
    sample_rate_ = rate;
    frequency_.set_sample_rate(rate);
    mix_smoother_.set_sample_rate(rate);
}

void RingModulator::set_params(float frequency, float mix, RingWave wave) {
    // The 0.1 Hz floor keeps the phase step positive.
    frequency_.set_target(std::max(0.1f, frequency));
    mix_ = std::clamp(mix, 0.f, 1.f);
    mix_smoother_.set_target(mix_);
    wave_ = wave;
}

void RingModulator::reset() {
    phase_ = 0.f;
    // snap sets current and target, so the next block glides from 500 Hz and a zero mix, not from
    // the last note's values.
    frequency_.snap(500.f);
    mix_smoother_.snap(0.f);
}

namespace {

// The carrier of each shape at t in [0, 1).
template <RingWave WAVE>
float ring_carrier(float t) {
    if constexpr (WAVE == RingWave::Triangle) {
        // Rises to 1 at t = 0.25, falls to -1 at 0.75 and is back at 0 at 1; t = 0.5 gives 0.
        if (t < 0.25f) return 4.f * t;
        if (t < 0.75f) return 2.f - 4.f * t;
        return 4.f * t - 4.f;
    } else if constexpr (WAVE == RingWave::Square) {
        return t < 0.5f ? 1.f : -1.f;
    } else if constexpr (WAVE == RingWave::Saw) {
        return 2.f * t - 1.f;
    } else if constexpr (WAVE == RingWave::Pulse) {
        return t < 0.25f ? 1.f : -1.f;
    } else {
        return poly_sine(t);
    }
}

// A smoother whose value has the bits of its target steps onto the same
// value again: process() would hand back current() and change nothing.
bool at_rest(const ParamSmoother& smoother) {
    const float values[] = {smoother.current(), smoother.target()};
    // Bits, not ==: a +0 current against a -0 target does not count as at rest.
    return std::memcmp(&values[0], &values[1], sizeof(float)) == 0;
}

// The block with both smoothers at rest: a constant phase step and mix.
// The phases first (the one recursion), then carrier and mix sample by
// sample, which no longer wait on each other.
template <RingWave WAVE>
void ring_at_rest(float* samples, std::size_t count, float& phase, float step, float k) {
    constexpr std::size_t CHUNK = 64;
    std::array<float, CHUNK> phases;
    for (std::size_t done = 0; done < count; done += CHUNK) {
        const std::size_t m = std::min(CHUNK, count - done);
        for (std::size_t i = 0; i < m; ++i) {
            // At rest process() returns current(), so this step equals ring_moving's and both
            // paths leave the same phase.
            phase += step;
            if (phase >= 1.f) phase -= 1.f;
            phases[i] = phase;
        }
        float* block = samples + done;
        for (std::size_t i = 0; i < m; ++i) {
            // floor keeps t in [0, 1) when a step of 1 or more leaves the phase above 1.
            const float c = ring_carrier<WAVE>(phases[i] - std::floor(phases[i]));
            const float x = block[i];
            // k = 0 returns x and k = 1 gives x times the carrier; k = 0.5, x = 1, c = -1 gives 0.
            block[i] = (1.f - k) * x + k * x * c;
        }
    }
}

template <RingWave WAVE>
void ring_moving(float* samples, std::size_t count, float& phase, ParamSmoother& frequency,
                 ParamSmoother& mix, float inv_rate) {
    for (std::size_t i = 0; i < count; ++i) {
        phase += frequency.process() * inv_rate;
        if (phase >= 1.f) phase -= 1.f;
        const float c = ring_carrier<WAVE>(phase - std::floor(phase));
        const float k = mix.process();
        const float x = samples[i];
        samples[i] = (1.f - k) * x + k * x * c;
    }
}

}  // namespace

void RingModulator::process_block(float* samples, std::size_t count) {
    if (count == 0) return;
    const bool settled = std::fabs(mix_smoother_.current() - mix_smoother_.target()) <= 0.001f;
    // A mix still fading towards zero keeps being processed, so the effect fades out instead of
    // cutting off.
    if (settled && mix_ <= 0.001f) return;
    // A zero rate gives a zero step, which holds the carrier still rather than dividing by zero.
    const float inv_rate = sample_rate_ > 0.f ? 1.f / sample_rate_ : 0.f;
    const bool resting = at_rest(frequency_) && at_rest(mix_smoother_);
    const auto run = [&]<RingWave WAVE>() {
        if (resting) {
            ring_at_rest<WAVE>(samples, count, phase_, frequency_.current() * inv_rate,
                               mix_smoother_.current());
        } else {
            ring_moving<WAVE>(samples, count, phase_, frequency_, mix_smoother_, inv_rate);
        }
    };
    switch (wave_) {
        case RingWave::Triangle:
            return run.template operator()<RingWave::Triangle>();
        case RingWave::Square:
            return run.template operator()<RingWave::Square>();
        case RingWave::Saw:
            return run.template operator()<RingWave::Saw>();
        case RingWave::Pulse:
            return run.template operator()<RingWave::Pulse>();
        case RingWave::Sine:
            break;
    }
    // Sine, and any value outside the listed cases, ends here.
    run.template operator()<RingWave::Sine>();
}

}  // namespace varek
