#pragma once
// Re-drawing one of a channel pattern's 12 step lanes at a loop end, from a
// seed: the same seed always writes the same values.

#include <cstdint>
#include <span>

#include "models/auto_rand_lane_config.h"
#include "models/step.h"

namespace varek {

// Audio thread (or the export's render thread), on the engine's own pattern
// copy: no lock, no allocation. Rewrites lane `lane` (0..11 in the order of
// AUTO_RAND_LANE_COUNT) of steps 0, stride, 2 x stride, ... below both
// `length` and the steps held, with values drawn inside the config's range.
// The three on/off lanes (trigger, accent, reverse) compare one threshold
// drawn inside the range with a plain draw per step, so the range sets the
// share of steps switched on. Returns true when it wrote a step; a disabled
// config, a length of 0 or a lane above 11 write nothing.
bool mutate_lanes(std::span<Step> steps, std::uint64_t length, const AutoRandLaneConfig& config,
                  std::uint64_t lane, std::uint64_t seed);

}  // namespace varek
