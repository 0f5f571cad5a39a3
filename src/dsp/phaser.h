#pragma once
// Twelve-stage phaser: a chain of first-order allpasses swept together
// between 100 Hz and up to 8 kHz by a sine LFO, with feedback around the
// chain. Mono; the right unit's LFO runs half a cycle from the left.

#include <array>
#include <cstddef>

#include "dsp/allpass_stage.h"

namespace varek {

class Phaser {
public:
    // Any thread, at construction: the LFO phase offset in radians (0 for
    // the left unit, pi for the right one).
    explicit Phaser(float lfo_offset = 0.f) : lfo_offset_(lfo_offset) {}

    // Main thread (voice rate change).
    void set_sample_rate(float rate) { sample_rate_ = rate; }

    // Audio thread, per sample: LFO rate in Hz, depth in [0, 1], feedback,
    // mix in [0, 1]. Returns x untouched (state unchanged) when mix <= 0.001.
    float process(float x, float rate, float depth, float feedback, float mix);

    // Audio thread. process() for each of `count` samples of both sides in
    // place, with the same result; nothing happens when mix <= 0.001.
    static void process_pair(Phaser& left, Phaser& right, float* l, float* r, std::size_t count, float rate,
                             float depth, float feedback, float mix);

    // Audio thread. Whether a block of +0 would come back as it went in at
    // these settings, with only the LFO moving: every stage and the
    // feedback are +0, and the settings are numbers (a coefficient that is
    // not one would turn the zeros into NaN).
    bool rests(float rate, float depth, float feedback) const;

    // Audio thread, while both units rest and both blocks are +0:
    // process_pair of `count` samples of +0 on both sides, which leaves them
    // as they are, without the work: each LFO's phase moves on sample by
    // sample, with the same bits.
    static void pass_pair_at_rest(Phaser& left, Phaser& right, std::size_t count, float rate, float mix);

    // Audio thread, at every note start: stages, feedback and LFO phase to 0;
    // the offset stays.
    void reset();

private:
    // The LFO over `count` samples: each sample's allpass coefficient.
    void sweep(float* coeffs, std::size_t count, float rate, float depth);

    std::array<AllpassStage, 12> stages_{};
    float phase_ = 0.f;  // radians
    float lfo_offset_ = 0.f;
    float sample_rate_ = 0.f;
    float last_output_ = 0.f;
};

}  // namespace varek
