#pragma once
// Small building blocks shared by the macro oscillator's shapes. Audio thread.

#include <cmath>
#include <cstdint>
#include <numbers>

#include "dsp/braids_osc/braids_state.h"
#include "dsp/braids_osc/wavetable_bank.h"
#include "dsp/flush.h"

namespace varek::braids {

inline constexpr float PI = std::numbers::pi_v<float>;
inline constexpr float TWO_PI = 2.f * PI;

// What every shape sees of one call: phase increment and frequency after hard
// sync, the rate, timbre and colour clamped to 0..1, and the wavetable bank.
struct ShapeInput {
    float inc;
    float f;
    float rate;
    float timbre;
    float color;
    const WavetableBank* bank;
};

// Moves a phase on by d cycles and wraps it into [0, 1). Increments stay
// below one cycle except under strong hard sync, where a single subtraction
// would let the phase run away from the table range; floor covers both.
inline void advance(float& phase, float d) {
    phase += d;
    if (phase >= 1.f || phase < 0.f) phase -= std::floor(phase);
    if (phase >= 1.f) phase = 0.f;  // a tiny negative phase rounds up to 1
}

inline float advanced(float& phase, float d) {
    advance(phase, d);
    return phase;
}

inline float frac(float x) {
    const float r = x - std::trunc(x);
    return r < 0.f ? r + 1.f : r;
}

// Number of harmonics that fit below half the rate.
inline int harmonics_below_nyquist(float inc) {
    const float n = std::floor(0.5f / std::fmax(inc, 1e-6f));
    return n < 1.f ? 1 : (n > 1e6f ? 1000000 : int(n));
}

// Naive triangle from -1 at phase 0 up to 1 at phase 0.5.
inline float triangle(float p) {
    return p < 0.5f ? 4.f * p - 1.f : 3.f - 4.f * p;
}

inline float clampf(float v, float lo, float hi) {
    return v < lo ? lo : (v > hi ? hi : v);
}

// One 32-bit xorshift draw in [0, 2) (deliberately not centred on zero).
inline float noise_draw(std::uint32_t& rng) {
    std::uint32_t x = rng;
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    rng = x | 1u;
    return float(x >> 8) * 0x1p-23f;
}

// One-pole resonant recursion used by the noise-excited and formant shapes:
// band-pass style coefficients whose two histories both hold the previous
// output. Its feedback term 2 cos w - 1 falls below -1 above a quarter of the
// rate, where the recursion would blow up within a few dozen samples; it is
// held at -1 there, which keeps the response the shape has at a quarter of
// the rate (pole 1 / (1 + alpha), gain 1 at half the rate). Below that point
// nothing changes.
inline constexpr float RESONATOR_FEEDBACK_FLOOR = -1.f;

inline float resonator_step(float fc, float divisor, float x, float& memory, float rate) {
    const float w = TWO_PI * fc / rate;
    const float alpha = std::sin(w) / divisor;
    float feedback = 2.f * std::cos(w) - 1.f;
    if (feedback < RESONATOR_FEEDBACK_FLOOR) feedback = RESONATOR_FEEDBACK_FLOOR;
    const float y = (alpha * x + feedback * memory) / (1.f + alpha);
    memory = flush(y);
    return y;
}

}  // namespace varek::braids
