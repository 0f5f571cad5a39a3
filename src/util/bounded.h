#pragma once
// A float held to a range that also catches not-a-number: every comparison
// with NaN is false, so NaN lands on the low end.

#include <algorithm>

namespace varek {

// Any thread. `value` held to [lo, hi] (lo <= hi); not-a-number gives lo.
constexpr float bounded(float value, float lo, float hi) {
    return value >= lo ? std::min(value, hi) : lo;
}

}  // namespace varek
