#include "engine/sequencer/generate/euclidean_fill.h"

#include <algorithm>

#include "engine/sequencer/generate/fresh_step.h"
#include "engine/sequencer/loop_length.h"

namespace varek {

void euclidean_fill(ChannelPattern& pattern, std::uint64_t hits, std::uint64_t rotation) {
    for (Step& step : pattern.steps) step.trigger = false;
    const std::uint64_t length = loop_length(pattern);
    if (hits == 0 || length == 0) return;
    // Step i of the unrotated loop is a hit when i * k wraps below the hit
    // count: Bresenham's line through (0, 0) and (length, k).
    const std::uint64_t k = std::min(hits, length);
    for (std::uint64_t i = 0; i < length; ++i) {
        if ((i * k) % length < hits) make_fresh_step(pattern, (rotation % length + i) % length);
    }
}

}  // namespace varek
