#pragma once
// A float held to a range that also catches not-a-number: every comparison
// with NaN is false, so NaN lands on the low end.

#include <algorithm>
#include <cmath>

namespace varek {

// Any thread. `value` held to [lo, hi] (lo <= hi); not-a-number gives lo.
constexpr float bounded(float value, float lo, float hi) {
    return value >= lo ? std::min(value, hi) : lo;
}

// Any thread. A value read from outside (a file, a host state) held to
// [lo, hi]; infinities and not-a-number give `fallback`, the field's default,
// since they carry no size a user could have meant.
inline float bounded_or(float value, float lo, float hi, float fallback) {
    return std::isfinite(value) ? std::clamp(value, lo, hi) : fallback;
}

}  // namespace varek
