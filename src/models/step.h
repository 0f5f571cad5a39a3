#pragma once
// One sequencer step. The field order is the order of the step's JSON members.

#include <cstdint>
#include <optional>

#include "models/trig_condition.h"

namespace varek {

struct Step {
    bool trigger = false;
    bool accent = false;
    // Chance 0..1 that the step plays.
    float probability = 1.0f;
    bool reverse = false;
    // Velocity of the hit, 0..1.
    float volume = 1.0f;
    // -1 (left) .. 1 (right).
    float pan = 0.0f;
    // Semitones, -24..24.
    float pitch_offset = 0.0f;
    // Percent of a sixteenth note the hit comes late.
    float micro_offset = 0.0f;
    // Hits spread evenly over one sixteenth; 0 counts as 1.
    std::uint8_t ratchet_count = 1;
    // Note length in percent of a sixteenth; absent: the voice's own envelope decides.
    std::optional<float> gate;
    // Per-hit variation amount 0..1.
    float mutation = 0.0f;
    // Layer A/B morph for this hit; absent: the global morph.
    std::optional<float> morph;
    TrigCondition trig_condition;
    // 1-based slice of the channel's sample; 0 = no slice.
    std::uint8_t slice_index = 0;
    // Played region of the sample in percent of its length; absent: the channel's own setting.
    std::optional<float> sample_start_override;
    std::optional<float> sample_end_override;
    // While set, the engine draws the field anew every time it reaches the step.
    bool rnd_trigger = false;
    bool rnd_accent = false;
    bool rnd_probability = false;
    bool rnd_reverse = false;
    bool rnd_volume = false;
    bool rnd_pan = false;
    bool rnd_pitch = false;
    bool rnd_micro = false;
    bool rnd_ratchet = false;
    bool rnd_gate = false;
    bool rnd_mutation = false;
    bool rnd_slice = false;
    bool rnd_morph = false;

    bool operator==(const Step&) const = default;
};

}  // namespace varek
