#include "dsp/bit_crusher.h"

#include <algorithm>
#include <cmath>

#include "dsp/hold_counter.h"
#include "dsp/silence.h"

namespace varek {

namespace {

std::uint32_t xorshift32(std::uint32_t& s) {
    s ^= s << 13;
    s ^= s >> 17;
    s ^= s << 5;
    return s;
}

constexpr float TWO_POW_MINUS_32 = 1.f / 4294967296.f;

}  // namespace

void BitCrusher::reset() {
    state0_ = seed0_;
    state1_ = seed1_;
    counter_ = 0.f;
    held_ = 0.f;
}

// Difference of two uniform draws: triangular noise in (-1, 1).
float BitCrusher::next_noise() {
    const float r0 = static_cast<float>(xorshift32(state0_)) * TWO_POW_MINUS_32;
    const float r1 = static_cast<float>(xorshift32(state1_)) * TWO_POW_MINUS_32;
    return r0 - r1;
}

void BitCrusher::process_block(float* samples, std::size_t count) {
    if (!(amount_ > 0.001f) || !(mix_ >= 0.001f)) return;
    // 65536 levels at amount 0 down to 4 at amount 1; hold 1 to 50 samples.
    const float levels = std::exp2(16.f - 14.f * amount_);
    const float step = 1.f / levels;
    const float hold = 1.f + 49.f * amount_;
    const bool dithered = dither_ > 0.0001f;
    const float dither_scale = dither_ * step;
    // Holding +0 without dither and fed +0, every sample would give +0 and
    // hold +0 again: only the hold counter moves. (An idle channel's crusher
    // spends most of its time here.)
    if (!dithered && all_plus_zero(&held_, 1) && all_plus_zero(samples, count)) {
        const float zero = 0.f;
        const float q = std::round(std::clamp(zero, -1.f, 1.f) * 0.5f * levels);
        const float crushed = 2.f * q * step;
        const float mixed = mix_ >= 0.999f ? crushed : (1.f - mix_) * zero + mix_ * crushed;
        if (all_plus_zero(&mixed, 1)) {
            counter_ = advance_hold_counter(counter_, hold, count);
            return;
        }
    }
    for (std::size_t i = 0; i < count; ++i) {
        const float x = samples[i];
        counter_ += 1.f;
        if (counter_ >= hold) {
            counter_ -= hold;
            held_ = x;
        }
        float v = held_;
        if (dithered) v += dither_scale * next_noise();
        // The grid is centred on zero: with a level count that is not a
        // whole number, a grid counted up from -1 has no level at 0 and
        // turns silence into a constant offset of up to one step.
        const float q = std::round(std::clamp(v, -1.f, 1.f) * 0.5f * levels);
        const float crushed = 2.f * q * step;
        samples[i] = mix_ >= 0.999f ? crushed : (1.f - mix_) * x + mix_ * crushed;
    }
}

}  // namespace varek
