#pragma once
// What a voice's block carries from one render step to the next, so that an
// owner rendering several voices can run their filters side by side in
// between (see Voice::start_block). Kept in the voice; nothing allocates.

#include <array>
#include <cstdint>

#include "dsp/advanced_filter.h"
#include "engine/voice/mod_buffers.h"

namespace varek {

struct VoiceBlockWork {
    using Block = std::array<float, MOD_BLOCK>;

    ModBuffers mod;
    Block noise_envelope, o1, o2, n1l, n1r, n2l, n2r;
    // The filter that still has to run over its block before the next step
    // (none while `filter` is null).
    FilterBlock pending;
    // Steps of the block taken so far.
    std::uint8_t step = 0;
};

}  // namespace varek
