#pragma once
// Sine of a phase in cycles without a library call, for the oscillators'
// sine wave, which takes one per sample. Folded to a quarter cycle, where the
// Taylor series to the 11th power is exact to 6e-8: the result lies within
// 1.7e-7 of the exact sine, closer than std::sin(2 pi phase) in float (whose
// argument alone is off by up to 4e-7), so the wave sounds as before.
// (poly_sine.h is the cheap one for modulators, at 1e-2.)

#include <cmath>
#include <numbers>

namespace varek {

// Any thread. sin(x) for x within a quarter cycle of 0, of a float or of
// several side by side (lane by lane the same operations).
template <class T>
inline T sine_of_quarter(T x) {
    const T x2 = x * x;
    constexpr float C3 = -1.f / 6.f, C5 = 1.f / 120.f, C7 = -1.f / 5040.f, C9 = 1.f / 362880.f,
                    C11 = -1.f / 39916800.f;
    return x + x * x2 * (C3 + x2 * (C5 + x2 * (C7 + x2 * (C9 + x2 * C11))));
}

// Any thread. sin(2 pi phase) for any finite phase.
inline float fast_sine(float phase) {
    // Callers keep their phases in [0, 1); only others pay for floor().
    float u = phase >= 0.f && phase < 1.f ? phase : phase - std::floor(phase);
    if (u > 0.5f) u -= 1.f;  // [-1/2, 1/2]
    // sin(pi - x) = sin(x): the outer quarters fold onto the inner ones.
    u = u > 0.25f ? 0.5f - u : u < -0.25f ? -0.5f - u : u;
    return sine_of_quarter(2.f * std::numbers::pi_v<float> * u);
}

}  // namespace varek
