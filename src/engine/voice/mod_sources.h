#pragma once
// The 64 values of each modulation source for one block (on the render's stack).

#include <array>

#include "engine/voice/mod_buffers.h"

namespace varek {

struct ModSourceBlocks {
    std::array<float, MOD_BLOCK> lfo1;
    std::array<float, MOD_BLOCK> lfo2;
    std::array<float, MOD_BLOCK> me1;
    std::array<float, MOD_BLOCK> me2;
};

}  // namespace varek
