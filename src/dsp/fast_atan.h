#pragma once
// Arctangent without a library call, for the distortion's curves, which take
// one per oversampled sample (about twice as fast as std::atan). Three
// ranges, each brought to |t| <= tan(pi/8), where an odd polynomial of degree
// 9 holds to float precision: at most 1.4e-7 from the exact value, and
// 1.7e-7 of it, so the curves sound as with std::atan. The range is chosen
// by selects, not branches: it changes from one sample to the next.

#include <cmath>
#include <numbers>

#include "dsp/float4.h"

namespace varek {

// Any thread. atan(x) for any x; +-pi/2 at the infinities, NaN for NaN.
inline float fast_atan(float x) {
    constexpr float TAN_PI_8 = 0.41421356237f;
    constexpr float TAN_3PI_8 = 2.41421356237f;
    constexpr float HALF_PI = std::numbers::pi_v<float> / 2.f;
    constexpr float QUARTER_PI = std::numbers::pi_v<float> / 4.f;
    const float a = std::fabs(x);
    const bool big = a > TAN_3PI_8;  // atan(a) = pi/2 + atan(-1/a)
    const bool mid = a > TAN_PI_8;   // atan(a) = pi/4 + atan((a - 1)/(a + 1))
    const float num = big ? -1.f : mid ? a - 1.f : a;
    const float den = big ? a : mid ? a + 1.f : 1.f;
    const float base = big ? HALF_PI : mid ? QUARTER_PI : 0.f;
    const float t = num / den;
    const float z = t * t;
    const float p =
        (((8.05374449538e-2f * z - 1.38776856032e-1f) * z + 1.99777106478e-1f) * z - 3.33329491539e-1f) * z;
    return std::copysign(base + (t + t * p), x);
}

// Any thread. fast_atan of four values, lane by lane the same operations, so
// the same bits.
inline Float4 fast_atan4(Float4 x) {
    constexpr float TAN_PI_8 = 0.41421356237f;
    constexpr float TAN_3PI_8 = 2.41421356237f;
    constexpr float HALF_PI = std::numbers::pi_v<float> / 2.f;
    constexpr float QUARTER_PI = std::numbers::pi_v<float> / 4.f;
    const Float4 a = abs4(x);
    const Int4 big = a > TAN_3PI_8;
    const Int4 mid = a > TAN_PI_8;
    const Float4 num = big ? splat4(-1.f) : mid ? a - 1.f : a;
    const Float4 den = big ? a : mid ? a + 1.f : splat4(1.f);
    const Float4 base = big ? splat4(HALF_PI) : mid ? splat4(QUARTER_PI) : splat4(0.f);
    const Float4 t = num / den;
    const Float4 z = t * t;
    const Float4 p =
        (((8.05374449538e-2f * z - 1.38776856032e-1f) * z + 1.99777106478e-1f) * z - 3.33329491539e-1f) * z;
    return copysign4(base + (t + t * p), x);
}

}  // namespace varek
