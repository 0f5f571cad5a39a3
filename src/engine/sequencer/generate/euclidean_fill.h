#pragma once

#include <cstdint>

#include "models/channel_pattern.h"

namespace varek {

// GUI thread, under the pattern set's lock. Clears every trigger, then spreads
// `hits` hits as evenly as integer steps allow over the loop, the first one at
// `rotation` mod length; `hits` at or above the length fills every step. The
// hits are fresh default steps.
void euclidean_fill(ChannelPattern& pattern, std::uint64_t hits, std::uint64_t rotation);

}  // namespace varek
