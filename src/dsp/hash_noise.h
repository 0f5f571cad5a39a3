#pragma once
// A deterministic hash of a float into [0, 1): the fractional part of a
// scaled sine. Used where the voice needs a "random" value that repeats for
// the same input (note humanising, the random LFO's held steps).

#include <cmath>

namespace varek {

// Any thread. All arithmetic in single precision.
inline float hash_noise(float x) {
    const float y = 43758.547f * std::sin(78.233f + 12.9898f * x);
    return y - std::floor(y);
}

}  // namespace varek
