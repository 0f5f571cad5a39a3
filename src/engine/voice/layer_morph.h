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
//
// A voice whose morph moves between two blocks (its modulation, a lane, a
// step's own morph, the song) blends its record again at the new morph from
// the values the block snapshot read (BlendReadings), not from the
// parameters, which the host or the editor may have moved since: what a
// block plays then depends on where the voice's own blocks fall, never on
// where the host's blocks do.

#include <array>
#include <cstddef>
#include <cstdint>

#include "params/channel_params.h"
#include "params/voice_params.h"

namespace varek {

// Every value a channel's blend reads (both layers' and the channel's own),
// in the order it reads them: enough to blend the same values again at
// another morph.
struct BlendReadings {
    static constexpr std::size_t CAPACITY = 768;  // a blend reads 635
    std::array<float, CAPACITY> values{};
    std::size_t count = 0;
};

// Audio thread (any thread): no lock, no allocation. Reads each parameter's
// current value once; the second form also keeps what it read in `readings`.
VoiceParams morph_channel_params(const ChannelParams& channel, float morph);
VoiceParams morph_channel_params(const ChannelParams& channel, float morph, BlendReadings& readings);

// Audio thread (any thread). The record morph_channel_params gave for the
// values in `readings`, blended at `morph` instead: bit for bit what reading
// those values again would give. `channel` only says what each value is; no
// parameter is read.
VoiceParams blend_readings(const ChannelParams& channel, const BlendReadings& readings, float morph);

// Any thread. The choice index a layer contributes: `index` when it lies in
// 0 .. count - 1, else 0.
constexpr std::uint8_t valid_choice(int index, int count) {
    return index >= 0 && index < count ? static_cast<std::uint8_t>(index) : 0;
}

}  // namespace varek
