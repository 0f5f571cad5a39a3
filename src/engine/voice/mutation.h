#pragma once
// A note's humanise offsets: small deterministic deviations of pitch, filter,
// decay, drive, pan and noise level that the step's mutation amount asks for.
// The same trigger at the same place in the output block always mutates the
// same way, so a pattern sounds alive but repeats exactly.

namespace varek {

struct Mutation {
    float pitch = 0.f;        // semitones added to the oscillators
    float pitch_ratio = 1.f;  // the same as a frequency factor, 2^(pitch / 12)
    float cutoff = 1.f;       // factor on the filter frequencies
    float decay = 1.f;        // factor on the oscillator layers' decay
    float drive = 0.f;        // percent added to the distortion
    float pan = 0.f;          // added to the pan
    float noise = 0.f;        // added to the noise mix
};

// Any thread. The offsets for a trigger of `velocity` with mutation amount
// `amount` (0..1) arriving at `block_position` (the voice's read index).
// Amounts of 0.001 or less (or not a number) give the neutral offsets.
Mutation draw_mutation(float velocity, float amount, float block_position);

}  // namespace varek
