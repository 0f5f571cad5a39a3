#include "dsp/distortion.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "dsp/fast_atan.h"
#include "dsp/float4.h"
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

// The curve ALGO on four values lane by lane, the same operations as
// shape() (so the same bits). The curves that call the library or fold in a
// loop shape the lanes one at a time.
template <DistortAlgo ALGO>
Float4 shape4(Float4 u, float amount, float pre) {
    const Float4 v = pre * u;
    if constexpr (ALGO == DistortAlgo::ArcTan) {
        return TWO_OVER_PI * fast_atan4(v);
    } else if constexpr (ALGO == DistortAlgo::Fuzz) {
        const Float4 f = (1.f + 200.f * amount) * u;
        return f / (1.f + abs4(f));
    } else if constexpr (ALGO == DistortAlgo::Rectify) {
        const Float4 a = abs4(v);
        return 1.f < a ? splat4(1.f) : a;  // std::min(a, 1)
    } else if constexpr (ALGO == DistortAlgo::HalfRect) {
        return v > 0.f ? TWO_OVER_PI * fast_atan4(v) : splat4(0.f);
    } else if constexpr (ALGO == DistortAlgo::Diode) {
        const Float4 a = abs4(v);
        const Float4 t = a - 0.3f;
        return a < 0.3f ? v : copysign4(0.3f + t / (1.f + t), v);
    } else {
        return Float4{shape(ALGO, u[0], amount, pre), shape(ALGO, u[1], amount, pre),
                      shape(ALGO, u[2], amount, pre), shape(ALGO, u[3], amount, pre)};
    }
}

// Audio thread. The block through the oversampler with the curve ALGO, and
// through the DC blocker after the asymmetric curves.
template <DistortAlgo ALGO>
void shape_block(HalfbandOversampler& oversampler, DcBlocker& dc_blocker, float* samples, std::size_t count,
                 float amount) {
    const float pre = 1.f + 40.f * amount;
    const auto curve = [amount, pre](Float4 u) { return shape4<ALGO>(u, amount, pre); };
    if constexpr (ALGO == DistortAlgo::Tube || ALGO == DistortAlgo::Rectify ||
                  ALGO == DistortAlgo::HalfRect) {
        DcBlocker blocker = dc_blocker;
        oversampler.process_block(samples, count, curve, [&blocker](float o) { return blocker.process(o); });
        dc_blocker = blocker;
    } else {
        oversampler.process_block(samples, count, curve, [](float o) { return o; });
    }
}

}  // namespace

float distortion_curve(DistortAlgo algo, float x, float amount) {
    if (!(amount > 0.001f)) return x;
    return shape(algo, x, amount, 1.f + 40.f * amount);
}

bool Distortion::rests_on_silence(float amount, DistortAlgo algo) const {
    if (!(amount > 0.001f)) return true;
    // At rest and fed silence, every sample would give +0 and leave every
    // state as it is.
    const bool blocks_dc =
        algo == DistortAlgo::Tube || algo == DistortAlgo::Rectify || algo == DistortAlgo::HalfRect;
    const float shaped_zero = shape(algo, 0.f, amount, 1.f + 40.f * amount);
    return all_plus_zero(&shaped_zero, 1) && oversampler_.at_rest() && (!blocks_dc || dc_blocker_.at_rest());
}

void Distortion::process_block(float* samples, std::size_t count, float amount, DistortAlgo algo) {
    if (!(amount > 0.001f) || count == 0) return;
    // (An idle channel's distortion spends most of its time here.)
    if (rests_on_silence(amount, algo) && all_plus_zero(samples, count)) return;
    // One loop per curve, so no sample asks which curve it is.
    switch (algo) {
        case DistortAlgo::ArcTan:
            return shape_block<DistortAlgo::ArcTan>(oversampler_, dc_blocker_, samples, count, amount);
        case DistortAlgo::Tape:
            return shape_block<DistortAlgo::Tape>(oversampler_, dc_blocker_, samples, count, amount);
        case DistortAlgo::Tube:
            return shape_block<DistortAlgo::Tube>(oversampler_, dc_blocker_, samples, count, amount);
        case DistortAlgo::Fuzz:
            return shape_block<DistortAlgo::Fuzz>(oversampler_, dc_blocker_, samples, count, amount);
        case DistortAlgo::Rectify:
            return shape_block<DistortAlgo::Rectify>(oversampler_, dc_blocker_, samples, count, amount);
        case DistortAlgo::HalfRect:
            return shape_block<DistortAlgo::HalfRect>(oversampler_, dc_blocker_, samples, count, amount);
        case DistortAlgo::Diode:
            return shape_block<DistortAlgo::Diode>(oversampler_, dc_blocker_, samples, count, amount);
        case DistortAlgo::FoldBack:
            return shape_block<DistortAlgo::FoldBack>(oversampler_, dc_blocker_, samples, count, amount);
    }
    // Any other value shapes as ArcTan, as shape() does.
    shape_block<DistortAlgo::ArcTan>(oversampler_, dc_blocker_, samples, count, amount);
}

void Distortion::reset() {
    oversampler_.reset();
    dc_blocker_.reset();
}

}  // namespace varek
