#pragma once
// The LFO's wave at one phase and its polarity mapping, as plain functions:
// the oscillator runs them per sample, and the editor's pictures and
// modulation rings run them on the phase the engine publishes, so what they
// show moves exactly as the modulation.
//
// Threads: any. Nothing here allocates.

#include <cmath>
#include <numbers>

#include "dsp/lfo_polarity.h"
#include "dsp/lfo_wave.h"

namespace varek {

// The wave's value -1..1 at `phase` (0..1). The random wave has no value of
// its own at a phase: it is `random_value`, whatever the caller holds.
inline float lfo_wave_value(LfoWave wave, float phase, float random_value) {
    const float p = phase;
    switch (wave) {
        case LfoWave::Sine:
            return std::sin(2.f * std::numbers::pi_v<float> * p);
        case LfoWave::Triangle:
            return p < 0.25f ? 4.f * p : p < 0.75f ? 1.f - 4.f * (p - 0.25f) : 4.f * (p - 1.f);
        case LfoWave::Saw:
            return 2.f * p - 1.f;
        case LfoWave::Square:
            return p < 0.5f ? 1.f : -1.f;
        case LfoWave::Random:
            return random_value;
    }
    return 0.f;
}

// A -1..1 wave value mapped by `polarity`: as is, onto 0..1 or onto -1..0.
inline float lfo_polarity_value(LfoPolarity polarity, float w) {
    switch (polarity) {
        case LfoPolarity::Bipolar:
            return w;
        case LfoPolarity::UniPlus:
            return (w + 1.f) * 0.5f;
        case LfoPolarity::UniMinus:
            return (w - 1.f) * 0.5f;
    }
    return w;
}

}  // namespace varek
