#pragma once
// Which values of a parameter lane lock their parameter at a step. A new lane
// holds 0.5 at every step, and the editor shows such a step as unlocked; the
// engine plays it with the channel's own value, so a lock on one step leaves
// the others as the knobs set them.
//
// A lock at the very middle of its range (Pan centre, 0 semitones) is
// therefore stored as PLOCK_MIDDLE, just outside the band that reads as no
// lock, and everything that turns a lane value into a parameter value or a
// picture reads it as exactly the middle. A stored 0.5 stays "no lock", in
// files too, so projects keep their sound.

#include <cmath>

namespace varek {

// Values closer than this to 0.5 lock nothing.
inline constexpr float PLOCK_NEUTRAL_TOLERANCE = 1e-5f;

// What a lock at the middle of its range is stored as: twice the tolerance
// away from 0.5, so it survives a file's number text ("0.50002"), and a
// build that reads it literally still plays it next to the middle.
inline constexpr float PLOCK_MIDDLE = 0.50002f;

// Any thread. Whether a lane value is a lock (a value that is not a number
// is one: the engine plays it as the lane's bottom).
inline bool is_plock(float value) {
    return !(std::fabs(value - 0.5f) < PLOCK_NEUTRAL_TOLERANCE);
}

// Any thread. What a gesture that sets a lock at lane position `position`
// stores: the position itself, or PLOCK_MIDDLE where it would read as no lock.
inline float stored_lock(float position) {
    return is_plock(position) ? position : PLOCK_MIDDLE;
}

// Any thread. The lane position a stored value stands for: PLOCK_MIDDLE is
// the middle, any other value itself.
inline float lock_position(float stored) {
    return stored == PLOCK_MIDDLE ? 0.5f : stored;
}

}  // namespace varek
