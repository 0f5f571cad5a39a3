#pragma once
// One channel's two voice layers resolved into the one record its voice
// plays for a block. The morph m (0 = layer A, 1 = layer B) blends:
//   continuous values   m * (B - A) + A, in float; modulation amounts then
//                       / 100 (-100..100 becomes -1..1)
//   choices, switches   layer A's up to m = 0.5, layer B's above; a choice
//                       index outside its list becomes 0 (a modulation
//                       destination above 108 becomes "no destination")
//   channel values      transient, compressor, choke group, side chain and
//                       drive type belong to the channel: no morph
// The first oscillator's level and switch, the second's sub level and the
// first noise source's level and switch keep the record's fixed values.
//
// A morph that is not a number plays layer A: a not-a-number morph must not
// turn every continuous value of the voice into not-a-number. A morph beyond
// 0..1 (a step's or the song's, from a host state) plays the layer at that
// end: blended past it, every value of the record would leave its range, by
// as far as the morph does (an EQ band at hundreds of dB).

#include <cstdint>

#include "params/channel_params.h"
#include "params/voice_params.h"

namespace varek {

// Audio thread (any thread): no lock, no allocation. Reads each parameter's
// current value once.
VoiceParams morph_channel_params(const ChannelParams& channel, float morph);

// Any thread. The choice index a layer contributes: `index` when it lies in
// 0 .. count - 1, else 0.
constexpr std::uint8_t valid_choice(int index, int count) {
    return index >= 0 && index < count ? static_cast<std::uint8_t>(index) : 0;
}

}  // namespace varek
