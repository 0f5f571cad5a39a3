/*
 * Keeps an integer parameter inside its range on every write and maps it to and from the host's
 * normalised form. Every store goes through set_int, which clamps the value and counts the write.
 */
#include "framework/params/discrete_param.h"

#include <algorithm>
#include <cmath>

namespace varek {

// A max below min collapses the range to min, so (5, 2) gives 5..5. The default is clamped against
// min_ and max_, which are set first because they are declared before default_.
DiscreteParam::DiscreteParam(ParamKind kind, std::string_view name, int min, int max, int default_value)
    : Param(kind, name),
      min_(min),
      max_(std::max(min, max)),
      default_(std::clamp(default_value, min_, max_)),
      value_(default_) {}

void DiscreteParam::redefine_default(int value) {
    default_ = std::clamp(value, min_, max_);
    set_int(default_);
}

void DiscreteParam::set_int(int value) {
    value_.store(std::clamp(value, min_, max_), std::memory_order_relaxed);
    count_value_written();
}

void DiscreteParam::set_plain_value(float plain) {
    // NaN is the only value unequal to itself; it is dropped and the current value stays.
    if (plain != plain) return;
    // Clamp before converting so that huge values cannot overflow the integer.
    set_int(int(std::lround(std::clamp(plain, float(min_), float(max_)))));
}

float DiscreteParam::normalized_for_plain(float plain) const {
    // A single-value range has no travel, so it maps to 0.
    if (max_ == min_ || plain != plain) return 0.f;
    return std::clamp((plain - float(min_)) / float(max_ - min_), 0.f, 1.f);
}

float DiscreteParam::plain_for_normalized(float normalized) const {
    if (normalized != normalized) return normalized;
    const float n = std::clamp(normalized, 0.f, 1.f);
    // Rounds to the nearest integer: with range 0..4, n = 0.6 gives 2.4, which becomes 2.
    return float(std::lround(float(min_) + n * float(max_ - min_)));
}

}  // namespace varek
