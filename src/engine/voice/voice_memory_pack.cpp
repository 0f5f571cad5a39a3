/*
 * Allocates the memory of each kind held in the given set and stores the rate and the set in
 * fields. Units of kinds outside the set get no memory.
 */
#include "engine/voice/voice_memory_pack.h"

namespace varek {

VoiceMemoryPack::VoiceMemoryPack(float sample_rate, VoiceMemorySet memory)
    : sample_rate(sample_rate), memory(memory) {
    // Each kind sized as the voice's own units are at this rate (Voice's
    // construction and set_sample_rate).
    if (holds(memory, VoiceMemory::Delay))
        for (Delay& d : delay) {
            // The rate goes in before the allocation, so the line is sized for this rate.
            d.set_sample_rate(sample_rate);
            d.allocate_line();
        }
    if (holds(memory, VoiceMemory::TinCanReverb))
        for (FdnReverb& r : tin_can) {
            r.set_sample_rate(sample_rate);
            r.allocate_memory();
        }
    if (holds(memory, VoiceMemory::HallReverb))
        for (CombReverb& r : hall) {
            r.set_sample_rate(sample_rate);
            r.allocate_memory();
        }
    // Filter comb lines get no rate here. Both filters of the kind's pair are allocated whenever
    // the set holds that kind.
    const auto combs = [&](VoiceMemory kind, std::array<AdvancedFilter, 2>& filters) {
        if (holds(memory, kind))
            for (AdvancedFilter& f : filters) f.allocate_comb_line();
    };
    combs(VoiceMemory::FilterComb, filter);
    combs(VoiceMemory::Noise1FilterComb, noise1_filter);
    combs(VoiceMemory::Noise2FilterComb, noise2_filter);
    if (holds(memory, VoiceMemory::Chorus))
        for (Chorus& c : chorus) {
            c.set_sample_rate(sample_rate);
            c.allocate_line();
        }
    if (holds(memory, VoiceMemory::Widener)) {
        widener.set_sample_rate(sample_rate);
        widener.allocate_line();
    }
    // Metallic lines are allocated per layer, without a rate.
    if (holds(memory, VoiceMemory::Noise1Metal)) noise1.allocate_metal_lines();
    if (holds(memory, VoiceMemory::Noise2Metal)) noise2.allocate_metal_lines();
    // Each string kind covers a pair of strings, and both are allocated together.
    const auto strings = [&](VoiceMemory kind, std::array<KarplusString, 2>& pair) {
        if (holds(memory, kind))
            for (KarplusString& s : pair) s.allocate_line();
    };
    strings(VoiceMemory::Noise1Strings, strings1);
    strings(VoiceMemory::Noise2Strings, strings2);
    if (holds(memory, VoiceMemory::Noise1Wires)) wire1.allocate_lines();
    if (holds(memory, VoiceMemory::Noise2Wires)) wire2.allocate_lines();
}

}  // namespace varek
