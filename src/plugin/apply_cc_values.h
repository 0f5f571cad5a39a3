#pragma once
// Once per block, after the block's events and before the engine renders:
// every learned target whose slot holds a value overrides its destination
// for this block, over what the host parameters and the snapshot wrote (a
// channel's values through Voice::learn: under the song's automation and
// the lanes' locks). The host parameters themselves stay as they are.
//
//   Swing            engine swing, v x 100 (percent)
//   Master Gain      engine master gain, v
//   Groove Amt       engine groove amount, v
//   ChN Volume       channel N level, -60 + 66 v dB (the Level parameter's
//                    range: 0 gives -60 dB, 1 gives +6 dB)
//   ChN Osc Decay    channel N oscillator decay, v x 500 (no lower limit)
//   ChN Filter Freq  channel N cutoff, 20 x 1000^v Hz, held to 20..20000
//   ChN Filter Res   channel N resonance, v

#include <array>

#include "engine/synth/synth_engine.h"
#include "plugin/midi_cc_learn.h"

namespace varek {

inline constexpr float CC_LEVEL_MIN_DB = -60.f;
inline constexpr float CC_LEVEL_MAX_DB = 6.f;

// Audio thread: no lock, no allocation.
void apply_cc_values(const MidiCcLearn& learn, SynthEngine& engine);

// Audio thread. The same, onto the destinations themselves.
void apply_cc_values(const MidiCcLearn& learn, float& swing, float& master_gain, float& groove_amount,
                     std::array<Voice, ENGINE_CHANNELS>& voices);

}  // namespace varek
