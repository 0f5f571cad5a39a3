#pragma once
// Recursive states (feedback paths, followers, filter memories) are set to 0
// once they fall below 1e-15 in magnitude, so silence never leaves subnormal
// numbers behind that would slow the audio thread down.

#include <cmath>

namespace varek {

inline constexpr float FLUSH_THRESHOLD = 1e-15f;

// Any thread. 0 when |v| < 1e-15, else v.
inline float flush(float v) {
    return std::fabs(v) < FLUSH_THRESHOLD ? 0.f : v;
}
inline double flush(double v) {
    return std::fabs(v) < double(FLUSH_THRESHOLD) ? 0.0 : v;
}

// Any thread. flush() as a branch the processor predicts (states are seldom
// that small), which keeps the test off a feedback loop's critical path.
inline float flush_predicted(float v) {
    if (std::fabs(v) < FLUSH_THRESHOLD) [[unlikely]] {
        // The compiler would otherwise turn the branch back into a select,
        // which puts the test on the loop's path after all; it may not run
        // an asm statement where the branch would not.
        asm volatile("");
        return 0.f;
    }
    return v;
}

}  // namespace varek
