/*
 * Computes the step range the transform row acts on and rotates the trigger flags within it.
 */
#include "editor/pattern/lane_transform_edits.h"

#include <algorithm>

#include "engine/sequencer/loop_length.h"

namespace varek {

LaneRange lane_range(bool all, std::size_t from, std::size_t to, std::uint64_t length) {
    // E.g. length 16, Fr 0, To 20 with all off gives n 16, from 1, to 16 and steps [0, 16). Fr 5
    // with To 3 raises to to 5 and gives steps [4, 5).
    const std::size_t n = static_cast<std::size_t>(std::max<std::uint64_t>(length, 1));
    LaneRange r;
    r.from = std::clamp<std::size_t>(from, 1, n);
    r.to = std::clamp<std::size_t>(to, r.from, n);
    if (all) {
        r.start = 0;
        r.end = n;
    } else {
        r.start = r.from - 1;
        r.end = r.to;
    }
    return r;
}

void shift_triggers(ChannelPattern& pattern, bool left, std::size_t start, std::size_t end) {
    // The range is cut to the loop length and start is cut to that end, so e - s cannot underflow.
    const std::size_t e = std::min(end, loop_length(pattern));
    const std::size_t s = std::min(start, e);
    if (e - s < 2) return;
    auto first = pattern.steps.begin() + std::ptrdiff_t(s);
    auto last = pattern.steps.begin() + std::ptrdiff_t(e);
    if (left) {
        const bool wrapped = first->trigger;
        for (auto it = first; it + 1 != last; ++it) it->trigger = (it + 1)->trigger;
        (last - 1)->trigger = wrapped;
    } else {
        const bool wrapped = (last - 1)->trigger;
        for (auto it = last - 1; it != first; --it) it->trigger = (it - 1)->trigger;
        first->trigger = wrapped;
    }
}

}  // namespace varek
