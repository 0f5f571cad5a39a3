#pragma once
// An on/off switch: normalised 0 or 1; a normalised value above 0.5 is on.

#include "framework/params/param.h"

#include <atomic>

namespace varek {

class BoolParam final : public Param {
public:
    // Any thread (usually the thread that builds the parameter tree).
    BoolParam(std::string_view name, bool default_value)
        : Param(ParamKind::Bool, name), default_(default_value), value_(default_value) {}

    // A copy has the same definition and the current value; assignment
    // takes only the value.
    BoolParam(const BoolParam& other) : Param(other), default_(other.default_), value_(other.value()) {}
    BoolParam& operator=(const BoolParam& other) {
        set_value(other.value());
        return *this;
    }

    // Audio thread (any thread): the current state, lock-free.
    bool value() const { return value_.load(std::memory_order_relaxed); }
    // Any thread.
    void set_value(bool on) {
        value_.store(on, std::memory_order_relaxed);
        count_value_written();
    }
    bool default_value() const { return default_; }
    // Main thread, and only before the parameter is shared (while a tree is
    // built): the default and the current value become `on`.
    void redefine_default(bool on) {
        default_ = on;
        set_value(on);
    }

    float plain_value() const override { return value() ? 1.f : 0.f; }
    void set_plain_value(float plain) override {
        if (plain == plain) set_value(plain > 0.5f);
    }
    float default_plain_value() const override { return default_ ? 1.f : 0.f; }
    float normalized_for_plain(float plain) const override { return plain > 0.5f ? 1.f : 0.f; }
    float plain_for_normalized(float normalized) const override {
        return normalized == normalized ? (normalized > 0.5f ? 1.f : 0.f) : normalized;
    }
    int step_count() const override { return 1; }
    // "On" / "Off"; reading also takes true/false, yes/no and 1/0, in any case.
    std::string text_for_plain(float plain, bool with_unit) const override;
    std::optional<float> plain_for_text(std::string_view text) const override;

private:
    bool default_;
    std::atomic<bool> value_;
};

}  // namespace varek
