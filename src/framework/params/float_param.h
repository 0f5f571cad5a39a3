#pragma once
// A continuous parameter: a float inside a linear or skewed range.

#include "framework/params/float_range.h"
#include "framework/params/param.h"
#include "framework/params/value_text.h"

#include <atomic>

namespace varek {

// Optional display details of a float parameter.
struct FloatDisplay {
    std::string_view unit;  // appended by hosts after the value text, e.g. " %"
    ValueText value_text;   // replaces the plain number when present
};

class FloatParam final : public Param {
public:
    // Any thread (usually the thread that builds the parameter tree).
    FloatParam(std::string_view name, float default_value, FloatRange range, FloatDisplay display = {})
        : Param(ParamKind::Float, name, display.unit),
          range_(range),
          default_(range.clamp(default_value)),
          value_text_(display.value_text),
          value_(default_) {}

    // A copy has the same definition and the current value.
    FloatParam(const FloatParam& other)
        : Param(other),
          range_(other.range_),
          default_(other.default_),
          value_text_(other.value_text_),
          value_(other.value()) {}
    // Assignment takes only the other's current value: a parameter's
    // definition never changes once built, so hosts may read it meanwhile.
    FloatParam& operator=(const FloatParam& other) {
        set_value(other.value());
        return *this;
    }

    // Audio thread (any thread): the current plain value, lock-free.
    float value() const { return value_.load(std::memory_order_relaxed); }
    // Any thread: clamps into the range; NaN leaves the value as it was.
    void set_value(float plain) {
        if (plain != plain) return;
        value_.store(range_.clamp(plain), std::memory_order_relaxed);
        count_value_written();
    }

    // Main thread, and only before the parameter is shared (while a tree is
    // built): `plain`, clamped into the range, becomes the default and the
    // current value. NaN changes nothing.
    void redefine_default(float plain) {
        if (plain != plain) return;
        default_ = range_.clamp(plain);
        set_value(default_);
    }

    const FloatRange& range() const { return range_; }
    float default_value() const { return default_; }

    float plain_value() const override { return value(); }
    void set_plain_value(float plain) override { set_value(plain); }
    float default_plain_value() const override { return default_; }
    float normalized_for_plain(float plain) const override { return range_.normalize(plain); }
    float plain_for_normalized(float normalized) const override { return range_.unnormalize(normalized); }
    int step_count() const override { return 0; }
    std::string text_for_plain(float plain, bool with_unit) const override;
    std::optional<float> plain_for_text(std::string_view text) const override;

private:
    FloatRange range_;
    float default_;
    ValueText value_text_;
    std::atomic<float> value_;
};

}  // namespace varek
