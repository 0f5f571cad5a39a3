#pragma once
// What the block snapshot last blended for a voice: the record, what it came
// from (the channel's parameters, the count of parameter writes taken before
// they were read, and the morph's bits) and the values it read. While all of
// them stay the same the blend would give the same record again, bit for
// bit; at another morph the voice blends the values read again
// (blend_readings), without reading the parameters.

#include <cstdint>

#include "engine/voice/layer_morph.h"
#include "params/channel_params.h"
#include "params/voice_params.h"

namespace varek {

struct BlendedRecord {
    const ChannelParams* channel = nullptr;  // none yet: the next snapshot blends
    std::uint64_t values_written = 0;
    std::uint32_t morph_bits = 0;
    VoiceParams record{};
    BlendReadings values{};
};

}  // namespace varek
