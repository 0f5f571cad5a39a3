#pragma once
// Low-frequency oscillator of the modulation matrix: five waves, three
// polarity mappings, free running in Hz or locked to the tempo, optionally
// restarting with every note. The voice sets the public fields before each
// block and calls process.

#include <cstddef>
#include <span>

#include "dsp/lfo_polarity.h"
#include "dsp/lfo_wave.h"
#include "dsp/sync_division.h"

namespace varek {

// Length in beats of one cycle for each SyncDivision, in enumeration order.
inline constexpr float LFO_SYNC_BEATS[] = {0.125f,    0.25f, 1.f / 3.f, 0.5f, 2.f / 3.f, 1.f,
                                           4.f / 3.f, 2.f,   4.f,       8.f,  16.f};

// Any thread. The rate in Hz at which one cycle lasts `division` at `tempo`
// beats per minute. A division past the list counts as the last one.
float lfo_sync_rate(float tempo, SyncDivision division);

class Lfo {
public:
    // Activation thread, between blocks.
    void set_sample_rate(float rate) { sample_rate_ = rate; }

    // Audio thread. Phase and held random value back to their start.
    void reset();

    // Audio thread. Note start: phase back to 0; the random wave keeps its
    // held value until the phase next wraps.
    void restart();

    // Audio thread. Writes out.size() successive values.
    void process(std::span<float> out);

    // Audio thread. Moves on by `samples` exactly as process would (phase and
    // random steps) without computing the values, for a block nobody reads.
    void advance(std::size_t samples);

    float rate = 1.f;  // Hz
    float depth = 0.f;
    LfoWave wave = LfoWave::Sine;
    LfoPolarity polarity = LfoPolarity::Bipolar;
    bool retrigger = true;

    // Audio thread (the owner). 0..1.
    float phase() const { return float(phase_); }

private:
    // The random wave's step: a new held value on the first sample after a wrap.
    void step_random();

    float sample_rate_ = 44100.f;
    // 0..1. Kept in double: a slow synced cycle at a high sample rate adds
    // increments so small that single precision would drift off the tempo.
    double phase_ = 0.0;
    double last_phase_ = 0.0;  // phase of the previous sample, to see wraps
    float held_value_ = 0.f;   // current step of the random wave
    // Steps drawn so far (modulo 1024). The phase just after a wrap alone
    // repeats whenever the rate divides the sample rate, which would freeze
    // the random wave; the count keeps each draw new.
    unsigned draws_ = 0;
};

}  // namespace varek
