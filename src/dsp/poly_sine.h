#pragma once
// Polynomial sine of a phase in cycles, for carriers and slow modulators
// where a few thousandths of error cost nothing and std::sin would. The
// error is largest (8.7e-3) at half a cycle and below 1e-4 near the peaks.

#include <cmath>

namespace varek {

// Any thread. Approximates sin(2 pi phase) for any finite phase.
inline float poly_sine(float phase) {
    // Callers keep their phases in [0, 1); only others pay for floor().
    float u = phase >= 0.f && phase < 1.f ? phase : phase - std::floor(phase);
    if (u > 0.5f) u -= 1.f;
    const float m = 2.f * u;
    const float m2 = m * m;
    return m * (3.140625f - m2 * (5.165242f - m2 * (2.546385f - 0.530466f * m2)));
}

}  // namespace varek
