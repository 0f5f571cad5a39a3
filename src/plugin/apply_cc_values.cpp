/*
 * Folds the learned controller values into the engine once per block. Each slot holds a float's
 * bit pattern or NO_CC_VALUE. The first three slots go straight to the global values. After that,
 * slots come four per channel and are gathered into one LaneValues per channel, which each voice
 * then takes through learn().
 */
#include "plugin/apply_cc_values.h"

#include <algorithm>
#include <bit>
#include <cmath>

#include "models/lane_param.h"

namespace varek {

void apply_cc_values(const MidiCcLearn& learn, SynthEngine& engine) {
    apply_cc_values(learn, engine.swing, engine.master_gain, engine.groove_amount, engine.voices);
}

void apply_cc_values(const MidiCcLearn& learn, float& swing, float& master_gain, float& groove_amount,
                     std::array<Voice, ENGINE_CHANNELS>& voices) {
    // Each channel's learned values as a whole: a target the editor cleared
    // falls back to its record with the rest.
    std::array<LaneValues, ENGINE_CHANNELS> learned;
    for (std::size_t slot = 0; slot < CC_TARGET_COUNT; ++slot) {
        // Each slot is read on its own with relaxed ordering, so one block can mix values from
        // different controller messages.
        const std::uint32_t bits = (*learn.cc_values)[slot].load(std::memory_order_relaxed);
        if (bits == NO_CC_VALUE) continue;
        const float v = std::bit_cast<float>(bits);
        switch (slot) {
            case 0:
                swing = v * 100.f;
                continue;
            case 1:
                master_gain = v;
                continue;
            case 2:
                groove_amount = v;
                continue;
            default:
                break;
        }
        // Maps a slot to a channel and a role. For example, slot 10 gives (10 - 3) / 4 = 1, the
        // second channel, and (10 - 3) % 4 = 3, resonance: "Ch2 Filter Res".
        LaneValues& values = learned[(slot - 3) / 4];
        switch ((slot - 3) % 4) {
            case 0:
                values.set(lane_param_id(LaneParam::Level),
                           CC_LEVEL_MIN_DB + (CC_LEVEL_MAX_DB - CC_LEVEL_MIN_DB) * v);
                break;
            case 1:
                values.set(lane_param_id(LaneParam::Decay), v * 500.f);
                break;
            case 2:
                values.set(lane_param_id(LaneParam::Filter),
                           std::clamp(20.f * std::pow(1000.f, v), 20.f, 20000.f));
                break;
            default:
                values.set(lane_param_id(LaneParam::FilterRes), v);
                break;
        }
    }
    // Every voice is handed its record, including channels where no slot was set.
    for (std::size_t c = 0; c < ENGINE_CHANNELS; ++c) voices[c].learn(learned[c]);
}

}  // namespace varek
