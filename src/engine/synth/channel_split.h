#pragma once
// How an engine shares a render with other engines that play the same copy
// of the instrument: an export spread over threads gives each thread an
// engine that renders some channels only, and one more engine that renders
// none and mixes the others' frames. Every engine still runs the whole
// sequencer, so all of them fire, choke and automate alike.

#include <array>

#include "engine/synth/engine_shared.h"

namespace varek {

struct ChannelSplit {
    // The channels whose voices this engine renders.
    std::array<bool, ENGINE_CHANNELS> rendered{true, true, true, true, true, true, true, true};
    // For each channel not rendered here: its left and right frames of the
    // current block, from the block's first frame (null: silence).
    std::array<const float*, ENGINE_CHANNELS> input_l{};
    std::array<const float*, ENGINE_CHANNELS> input_r{};
    // False for an engine whose channels another engine mixes: it skips the
    // mix and the master section.
    bool mixes = true;
    // The rendered channels whose side-chain followers and meters run: all
    // of them live; in an export, which shows no meters, only those that
    // key a voice.
    std::array<bool, ENGINE_CHANNELS> followed{true, true, true, true, true, true, true, true};
};

}  // namespace varek
