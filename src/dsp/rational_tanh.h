#pragma once
// The soft clip used by every saturating path of the voice (filters, delay
// feedback, voice feedback): a cheap rational curve that follows tanh for
// small signals and reaches exactly +-1 at +-3.

#include <algorithm>

#include "dsp/float4.h"

namespace varek {

// Any thread.
inline float rational_tanh(float x) {
    x = std::clamp(x, -3.f, 3.f);
    const float x2 = x * x;
    return x * (27.f + x2) / (27.f + 9.f * x2);
}

// Any thread. rational_tanh of four values.
inline Float4 rational_tanh4(Float4 x) {
    x = x < -3.f ? splat4(-3.f) : (3.f < x ? splat4(3.f) : x);
    const Float4 x2 = x * x;
    return x * (27.f + x2) / (27.f + 9.f * x2);
}

}  // namespace varek
