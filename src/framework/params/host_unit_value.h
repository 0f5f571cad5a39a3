#pragma once
// The one door for a value a host hands in where a number in 0..1 belongs
// (a parameter's normalised value, a hidden controller's value): clamped
// into the range, and not a number keeps the value it had, so nothing the
// engine reads from a host is ever NaN or outside its range.

#include <algorithm>

namespace varek {

// Any thread. `current` is the value in force now (returned for NaN).
inline float unit_from_host(double value, float current) {
    if (value != value) return current;
    return float(std::clamp(value, 0.0, 1.0));
}

}  // namespace varek
