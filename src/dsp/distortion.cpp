#include "dsp/distortion.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "dsp/fast_atan.h"
#include "dsp/silence.h"

namespace varek {

namespace {

constexpr float TWO_OVER_PI = 2.f / std::numbers::pi_v<float>;
constexpr int MAX_FOLD_PASSES = 16;

float shape(DistortAlgo algo, float u, float amount, float pre) {
    const float v = pre * u;
    switch (algo) {
        case DistortAlgo::ArcTan:
            return TWO_OVER_PI * fast_atan(v);
        case DistortAlgo::Tape:
            return std::clamp(std::tanh(v) + 0.05f * v * std::fabs(v), -1.f, 1.f);
        case DistortAlgo::Tube: {
            // Inverting, asymmetric: the positive side saturates harder.
            const float y = v >= 0.f ? 1.f - std::exp2(1.5f * v) : std::exp2(-0.8f * v) - 1.f;
            return std::clamp(y, -1.f, 1.f);
        }
        case DistortAlgo::Fuzz: {
            // Fuzz has a much steeper drive of its own instead of `pre`.
            const float f = (1.f + 200.f * amount) * u;
            return f / (1.f + std::fabs(f));
        }
        case DistortAlgo::Rectify:
            return std::min(std::fabs(v), 1.f);
        case DistortAlgo::HalfRect:
            return v > 0.f ? TWO_OVER_PI * fast_atan(v) : 0.f;
        case DistortAlgo::Diode: {
            const float a = std::fabs(v);
            if (a < 0.3f) return v;
            const float t = a - 0.3f;
            return std::copysign(0.3f + t / (1.f + t), v);
        }
        case DistortAlgo::FoldBack: {
            float y = v;
            for (int pass = 0; pass < MAX_FOLD_PASSES && std::fabs(y) > 1.f; ++pass) {
                if (y > 1.f) {
                    y = 2.f - y;
                } else if (y < -1.f) {
                    y = -2.f - y;
                }
            }
            return std::clamp(y, -1.f, 1.f);
        }
    }
    return TWO_OVER_PI * fast_atan(v);
}

}  // namespace

float distortion_curve(DistortAlgo algo, float x, float amount) {
    if (!(amount > 0.001f)) return x;
    return shape(algo, x, amount, 1.f + 40.f * amount);
}

void Distortion::process_block(float* samples, std::size_t count, float amount, DistortAlgo algo) {
    if (!(amount > 0.001f) || count == 0) return;
    const float pre = 1.f + 40.f * amount;
    const bool blocks_dc =
        algo == DistortAlgo::Tube || algo == DistortAlgo::Rectify || algo == DistortAlgo::HalfRect;
    auto curve = [algo, amount, pre](float u) { return shape(algo, u, amount, pre); };
    // At rest and fed silence, every sample would give +0 and leave every
    // state as it is: nothing to do. (An idle channel's distortion spends
    // most of its time here.)
    const float shaped_zero = curve(0.f);
    if (all_plus_zero(&shaped_zero, 1) && oversampler_.at_rest() && (!blocks_dc || dc_blocker_.at_rest()) &&
        all_plus_zero(samples, count))
        return;
    for (std::size_t i = 0; i < count; ++i) {
        const float o = oversampler_.process(samples[i], curve);
        samples[i] = blocks_dc ? dc_blocker_.process(o) : o;
    }
}

void Distortion::reset() {
    oversampler_.reset();
    dc_blocker_.reset();
}

}  // namespace varek
