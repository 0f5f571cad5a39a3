#pragma once
// The memories of a voice's units, which a channel needs only once its
// sound can reach them: a second of delay line per side, the two reverbs'
// tanks, the comb lines of the filters' comb model, the chorus and widener
// lines and the noise layers' metallic combs, strings and snare wires.
// Together they are nearly all of a voice's memory (about 1.5 MB at
// 48 kHz), and most channels use a few of them or none.
//
// A unit without its memory stays silent and unchanged; before a voice can
// render a record that runs one, its owner allocates it off the audio
// thread (Voice::allocate_memory). An export's voices get what
// voice_memory_needed says a record can run, counting what modulation,
// step lanes and song automation may move, so that the voice sounds as if
// it had held everything from the start. A live instance's voices, which a
// host's automation may take anywhere, hold everything, backed with memory
// at activation so that the audio thread never meets a page the kernel has
// not backed (engine/synth/engine_arena.h): every line costs resident
// memory, written or not.

#include <bitset>
#include <cstdint>
#include <span>

#include "models/lane_param.h"
#include "params/voice_params.h"

namespace varek {

enum class VoiceMemory : std::uint16_t {
    Delay = 1 << 0,             // both sides' delay lines
    TinCanReverb = 1 << 1,      // both sides' eight-line tanks
    HallReverb = 1 << 2,        // both sides' comb reverbs
    FilterComb = 1 << 3,        // the main filter's comb lines, both sides
    Noise1FilterComb = 1 << 4,  // noise layer 1's filter comb lines
    Noise2FilterComb = 1 << 5,  // noise layer 2's filter comb lines
    Chorus = 1 << 6,            // both sides' chorus lines
    Widener = 1 << 7,           // the widener's line
    Noise1Metal = 1 << 8,       // noise layer 1's metallic comb lines
    Noise2Metal = 1 << 9,
    Noise1Strings = 1 << 10,  // noise layer 1's two plucked strings
    Noise2Strings = 1 << 11,
    Noise1Wires = 1 << 12,  // noise layer 1's snare wires
    Noise2Wires = 1 << 13,
};

// A set of the memories above, one bit each.
using VoiceMemorySet = std::uint16_t;
inline constexpr VoiceMemorySet NO_VOICE_MEMORY = 0;
inline constexpr VoiceMemorySet ALL_VOICE_MEMORY = (1 << 14) - 1;

constexpr bool holds(VoiceMemorySet set, VoiceMemory memory) {
    return (set & VoiceMemorySet(memory)) != 0;
}
constexpr VoiceMemorySet with(VoiceMemorySet set, VoiceMemory memory) {
    return VoiceMemorySet(set | VoiceMemorySet(memory));
}

// The parameters, by LaneParam identifier, that something besides the record
// may move while the voice plays: step lanes, song automation, a host.
using MovedParams = std::bitset<LANE_PARAM_COUNT>;

// Any thread. The memories a voice playing `record` may run: those its
// values run, those its modulation slots reach, and those `moved` can
// reach. A send counts from any value above 0 (a blend between layers stays
// at 0 only where both are 0).
VoiceMemorySet voice_memory_needed(const VoiceParams& record, const MovedParams& moved = {});

// Any thread. Whether a modulation slot of a blend of `records` may send
// something to `target`: in a blend a slot takes one record's destination
// and an amount between theirs, so a slot counts when any record aims it
// there and any gives it an amount. False for no record.
bool modulation_reaches(std::span<const VoiceParams> records, LaneParam target);

// Any thread. The memories a voice may run while it plays any blend of
// `records` (engine/voice/layer_morph.h: continuous values between the
// records', each choice one record's), as above; a channel's records at
// morph 0 and 1 cover every morph. None for no record.
VoiceMemorySet voice_memory_needed(std::span<const VoiceParams> records, const MovedParams& moved = {});

}  // namespace varek
