#pragma once
// One block's modulation targets of a voice: the values the render reads
// after the modulation matrix acted on them. Per-sample lanes start the
// block at the parameter value; block scalars take one value for the block.
// A lane that no active slot reaches keeps its start value for all 64
// samples without ever filling its array, so an empty matrix costs nothing.
// Filled anew for every sounding block, kept in the voice for the block.

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "params/voice_params.h"

namespace varek {

inline constexpr std::size_t MOD_BLOCK = 64;

struct ModLane {
    float start = 0.f;
    bool varies = false;
    // values[0] holds the start value while the lane is constant; reads mask
    // the index so they need no branch.
    std::size_t mask = 0;
    std::array<float, MOD_BLOCK> values;

    void begin(float value) {
        start = value;
        values[0] = value;
        varies = false;
        mask = 0;
    }
    // Audio thread. Called before the matrix first writes the lane.
    void make_varying() {
        if (varies) return;
        values.fill(start);
        varies = true;
        mask = MOD_BLOCK - 1;
    }
    float operator[](std::size_t i) const { return values[i & mask]; }
    // The value at sample 0.
    float first() const { return values[0]; }
    // Audio thread. The block's 64 values into `out`, for loops over plain
    // arrays.
    void copy_to(std::array<float, MOD_BLOCK>& out) const {
        if (varies)
            out = values;
        else
            out.fill(start);
    }
};

// One value each for the whole block. The effect chain reads only these,
// so a voice at rest passes them alone.
struct ModScalars {
    float sub_level = 0.f;
    float noise_filter_q = 0.f, noise2_filter_q = 0.f;
    // Envelope time offsets in normalised logarithmic units.
    float osc_attack = 0.f, osc_decay = 0.f, osc2_attack = 0.f, osc2_decay = 0.f;
    float noise_attack = 0.f, noise_decay = 0.f, noise2_attack = 0.f, noise2_decay = 0.f;
    float morph = 0.f;  // offset added to the base morph
    float comp_thresh = 0.f, comp_ratio = 1.f;
    float trans_attack = 0.f, trans_sustain = 0.f;
    float distort = 0.f, bit_crush = 0.f;
    float freq_shift = 0.f, freq_shift_mix = 0.f;
    float ring_mod_freq = 0.f, ring_mod_mix = 0.f;
    float widener = 0.f, wavefold = 0.f;
    float eq_low_gain = 0.f, eq_mid_gain = 0.f, eq_mid_freq = 0.f, eq_high_gain = 0.f;
    float delay_time = 0.f, delay_feedback = 0.f, delay_send = 0.f;
    float reverb_size = 0.f, reverb_decay = 0.f, reverb_damp = 0.f, reverb_pinch = 0.f, reverb_squeeze = 0.f,
          reverb_send = 0.f;
    float phaser_rate = 0.f, phaser_depth = 0.f, phaser_feedback = 0.f, phaser_mix = 0.f;
    float chorus_rate = 0.f, chorus_depth = 0.f, chorus_mix = 0.f;
};

struct ModBuffers : ModScalars {
    // Per-sample lanes.
    ModLane pitch;       // semitones, both oscillator layers
    ModLane osc2_pitch;  // semitones, layer 2 only
    ModLane pwm, sync, fm_amount;
    ModLane osc2_pwm, osc2_sync, osc2_fm_amount, osc2_fm_ratio;
    ModLane timbre, color, osc2_timbre, osc2_color;
    ModLane mix, osc_layer_mix, noise_layer_mix;
    ModLane noise_filter, noise2_filter;  // Hz
    ModLane cutoff;                       // Hz
    ModLane resonance;
    ModLane drive;  // dB
    ModLane level;  // linear gain
    ModLane pan;
    ModLane metal_tune, metal_feedback, metal_damp;
    ModLane noise2_metal_tune, noise2_metal_feedback, noise2_metal_damp;
    ModLane noise2_sample_pitch;  // semitones
};

// Audio thread. The block scalars as the record sets them, before any slot
// acts (also what an idle voice's ringing effects run with).
void fill_start_scalars(ModScalars& mod, const VoiceParams& p);

// Any thread. True for the block scalars that take a slot's contribution at
// every sample (the others change only at the block's first or last sample).
bool modulates_every_sample(std::uint8_t destination);

// Audio thread. One slot's contribution at sample `i` (0..63): `amount` times
// the source `value`, applied to the target `destination` (a LaneParam
// identifier) by that target's rule. Destination 0 and amount 0 do nothing,
// as do targets the matrix does not reach. A per-sample target must have been
// made varying first (see mod_lane_of).
void apply_modulation(ModBuffers& mod, std::size_t i, std::uint8_t destination, float amount, float value);

// Audio thread. The per-sample lane a destination writes, or null for block
// scalars and targets without effect.
ModLane* mod_lane_of(ModBuffers& mod, std::uint8_t destination);

// Audio thread. One slot's contributions to a per-sample target for the
// whole block at once (`values`: the source's 64 values), the same as
// apply_modulation at every sample. Returns false, changing nothing, when
// the destination is not a per-sample target.
bool apply_lane_modulation(ModBuffers& mod, std::uint8_t destination, float amount,
                           std::span<const float, MOD_BLOCK> values);

}  // namespace varek
