#pragma once
// How the oscillator section reads an oscillator's choices and names them.
// An index the enumeration does not know (a damaged state, a newer patch)
// reads as the first choice everywhere in the section, so the picture, the
// selectors and the enabled groups always agree.
//
// Threads: any thread.

#include <array>
#include <string_view>

#include "params/channel_enums.h"

namespace varek {

// The macro-oscillator models as the editor shows them (the stored names
// spell a few of them in plain ASCII).
inline constexpr std::array<std::string_view, 27> BRAIDS_MODEL_LABELS = {
    "CSaw",     "Morph",  "SawSq", "SinFold", "Buzz",     "3×Saw",  "Harmo", "FM",       "FeedFM",
    "ChaosFM",  "WTable", "WLine", "WMap",    "Swarm",    "3×Ring", "Toy",   "FltNoise", "TwinPk",
    "Particle", "Grain",  "VOSIM", "Vowel",   "VowelFOF", "ResLP",  "ResBP", "Lorenz",   "Rössler"};

inline constexpr int OSC_WAVE_SQUARE = 2;
inline constexpr int BRAIDS_MODEL_SWARM = 13;
inline constexpr int BRAIDS_MODEL_VOWEL = 21;

// The choice an index stands for.
SynthType shown_synth_type(int index);
int shown_osc_wave(int index);      // 0..4
int shown_braids_model(int index);  // 0..26

// The synthesis-type button's text: "FM", "Ring", "Cluster", "Granular", or
// "Wave" for the wave and the macro-oscillator types.
std::string_view synth_type_button_text(int index);

// The pitch-modulation button's text.
std::string_view pitch_mod_mode_text(int index);

}  // namespace varek
