#pragma once
// Memories of one voice (voice_memory.h), allocated on a thread that may
// allocate and handed to the voice, which takes them with swaps alone
// (Voice::take_memory): so a voice on the audio thread gains a delay line or
// a reverb tank without allocating, and what it gives in exchange (nothing)
// goes back with the pack to be released where releasing is allowed.
//
// A pack holds spare units of every kind a voice has memory for; only the
// kinds of `memory` hold their memory.

#include <array>

#include "dsp/advanced_filter.h"
#include "dsp/chorus.h"
#include "dsp/comb_reverb.h"
#include "dsp/delay.h"
#include "dsp/fdn_reverb.h"
#include "dsp/noise_generator.h"
#include "dsp/snare_wire.h"
#include "dsp/widener.h"
#include "engine/voice/karplus_string.h"
#include "engine/voice/voice_memory.h"

namespace varek {

struct VoiceMemoryPack {
    // Any thread but the audio thread: the memories of `memory` for a voice
    // at `sample_rate`. Allocates.
    VoiceMemoryPack(float sample_rate, VoiceMemorySet memory);

    VoiceMemoryPack(const VoiceMemoryPack&) = delete;
    VoiceMemoryPack& operator=(const VoiceMemoryPack&) = delete;

    float sample_rate;
    VoiceMemorySet memory;

    // The spares, left and right sides as the voice pairs them.
    std::array<Delay, 2> delay;
    std::array<FdnReverb, 2> tin_can{FdnReverb(0), FdnReverb(1)};
    std::array<CombReverb, 2> hall{CombReverb(0), CombReverb(1)};
    std::array<AdvancedFilter, 2> filter;
    std::array<AdvancedFilter, 2> noise1_filter;
    std::array<AdvancedFilter, 2> noise2_filter;
    std::array<Chorus, 2> chorus;
    Widener widener;
    NoiseGenerator noise1;
    NoiseGenerator noise2;
    std::array<KarplusString, 2> strings1;
    std::array<KarplusString, 2> strings2;
    SnareWire wire1;
    SnareWire wire2;
};

}  // namespace varek
