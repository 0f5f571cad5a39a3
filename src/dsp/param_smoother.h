#pragma once
// One-pole smoother for parameters that would click if they jumped.

namespace varek {

class ParamSmoother {
public:
    // Any thread, at construction: the smoothing time and the value the
    // smoother starts at (current and target). Until a sample rate is set
    // the smoother follows its target at once.
    explicit ParamSmoother(float time_ms = 0.f, float initial = 0.f)
        : current_(initial), target_(initial), time_ms_(time_ms) {}

    // Main thread (voice rate change). Recomputes the coefficient only for a
    // positive rate that differs from the one it was made for.
    void set_sample_rate(float rate);

    // Audio thread.
    void set_target(float target) { target_ = target; }
    // Audio thread. Jumps to `value` (current and target).
    void snap(float value) { current_ = target_ = value; }
    // Audio thread. One step towards the target; returns the new value.
    // Close to the target a step can be too small to change a float; the
    // value then lands on the target instead of stalling a few ulps short
    // (a delay time stuck 0.015 ms short would smear every echo).
    float process() {
        const float next = current_ + (target_ - current_) * coeff_;
        current_ = next == current_ ? target_ : next;
        return current_;
    }

    float current() const { return current_; }
    float target() const { return target_; }

private:
    float current_ = 0.f;
    float target_ = 0.f;
    float coeff_ = 1.f;
    float sample_rate_ = 0.f;
    float time_ms_ = 0.f;
};

}  // namespace varek
