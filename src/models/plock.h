#pragma once
// Which values of a parameter lane lock their parameter at a step. A new lane
// holds 0.5 at every step, and the editor shows such a step as unlocked; the
// engine plays it with the channel's own value, so a lock on one step leaves
// the others as the knobs set them.

#include <cmath>

namespace varek {

// Values closer than this to 0.5 lock nothing.
inline constexpr float PLOCK_NEUTRAL_TOLERANCE = 1e-5f;

// Any thread. Whether a lane value is a lock (a value that is not a number
// is one: the engine plays it as the lane's bottom).
inline bool is_plock(float value) {
    return !(std::fabs(value - 0.5f) < PLOCK_NEUTRAL_TOLERANCE);
}

}  // namespace varek
