#pragma once
// The parameters of each channel that the sequencer may set while it plays:
// the targets of the channel's step lanes in any pattern and of its song
// automation, and Morph where a step's own morph (set, drawn or
// re-randomized at loop ends) or the song's automation of the global morph
// moves the channel's morph. A channel's voice needs memory for what these
// may open as well as for what its record runs (engine/voice/voice_memory.h).

#include <array>
#include <span>

#include "engine/synth/engine_shared.h"
#include "engine/voice/voice_memory.h"
#include "models/pattern.h"
#include "models/song.h"

namespace varek {

using ChannelMovedParams = std::array<MovedParams, ENGINE_CHANNELS>;

// Any thread. Every pattern's lanes count, played or not; a lane with no
// values counts too (an auto-randomized lane or the editor may fill it).
ChannelMovedParams sequencer_moved_params(std::span<const Pattern> patterns, const Song& song);

}  // namespace varek
