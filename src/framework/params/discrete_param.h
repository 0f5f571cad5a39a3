#pragma once
// Common ground of the integer and enumeration parameters: an integer held
// over a linear range {min, max}, normalised as clamp((x - min) / (max - min), 0, 1)
// and snapped to the nearest integer on the way back.

#include "framework/params/param.h"

#include <atomic>
#include <cstdint>

namespace varek {

class DiscreteParam : public Param {
public:
    // Any thread.
    int min() const { return min_; }
    int max() const { return max_; }
    int default_int() const { return default_; }
    // Main thread, and only before the parameter is shared (while a tree is
    // built): `value`, clamped into the range, becomes the default and the
    // current value.
    void redefine_default(int value);

    float plain_value() const override { return float(int_value()); }
    void set_plain_value(float plain) override;
    float default_plain_value() const override { return float(default_); }
    float normalized_for_plain(float plain) const override;
    float plain_for_normalized(float normalized) const override;
    int step_count() const override { return max_ - min_; }

protected:
    DiscreteParam(ParamKind kind, std::string_view name, int min, int max, int default_value);
    // A copy has the same definition and the current value; assignment
    // takes only the value (clamped into this range).
    DiscreteParam(const DiscreteParam& other)
        : Param(other),
          min_(other.min_),
          max_(other.max_),
          default_(other.default_),
          value_(other.int_value()) {}
    DiscreteParam& operator=(const DiscreteParam& other) {
        set_int(other.int_value());
        return *this;
    }

    // Audio thread (any thread): lock-free.
    int int_value() const { return value_.load(std::memory_order_relaxed); }
    // Any thread: clamps into the range.
    void set_int(int value);

private:
    int min_;
    int max_;
    int default_;
    std::atomic<std::int32_t> value_;
};

}  // namespace varek
