#pragma once
// What the block snapshot last blended for a voice: the record and what it
// came from (the channel's parameters, the count of parameter writes taken
// before they were read, and the morph's bits). While all three stay the
// same the blend would give the same record again, bit for bit.

#include <cstdint>

#include "params/voice_params.h"

namespace varek {

struct BlendedRecord {
    const void* channel = nullptr;  // none yet: the next snapshot blends
    std::uint64_t values_written = 0;
    std::uint32_t morph_bits = 0;
    VoiceParams record{};
};

}  // namespace varek
