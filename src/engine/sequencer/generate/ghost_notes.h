#pragma once

#include <cstdint>

#include "models/channel_pattern.h"

namespace varek {

// GUI thread, under the pattern set's lock. Turns untriggered steps into quiet
// ghost notes (probability 0.7, volume 0.4 x noise) where a smooth value noise
// along the loop rises above 1 - amount; the noise drifts slowly from step to
// step, so ghost notes come in small clusters, and the same seed always gives
// the same ghost notes. Amount 0 adds none.
void add_ghost_notes(ChannelPattern& pattern, std::int32_t seed, float amount);

// Any thread. The noise at step `index` for `seed`, in [0, 1).
float ghost_noise(std::int32_t seed, std::size_t index);

}  // namespace varek
