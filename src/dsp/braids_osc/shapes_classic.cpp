#include <algorithm>

#include "dsp/braids_osc/braids_shapes.h"

namespace varek::braids {

// Sawtooth with a notch carved near a third of the cycle; colour shifts its DC.
float csaw(BraidsState& s, const ShapeInput& in) {
    const float p = advanced(s.phase, in.inc);
    const float w = 0.2f * (1.f - in.timbre) + 0.05f;
    const float d = std::fabs(p - 0.35f);
    float notch = 0.f;
    if (d < w) {
        const float depth = 1.f - d / w;
        notch = -in.timbre * depth * depth;
    }
    return clampf(2.f * p - 1.f + notch + 0.6f * (in.color - 0.5f), -1.f, 1.f);
}

// Timbre sweeps triangle -> saw -> square -> sine; colour drives a tanh stage.
float morph(BraidsState& s, const ShapeInput& in) {
    const float p = advanced(s.phase, in.inc);
    const float sweep = 3.f * in.timbre;
    const float segment = std::floor(sweep);
    const float r = sweep - segment;
    const float saw = 2.f * p - 1.f;
    const float square = p < 0.5f ? 1.f : -1.f;
    float y;
    if (segment < 1.f) {
        y = (1.f - r) * triangle(p) + r * saw;
    } else if (segment < 2.f) {
        y = (1.f - r) * saw + r * square;
    } else {
        const float m = std::min(r, 1.f);
        y = (1.f - m) * square + m * std::sin(TWO_PI * p);
    }
    if (in.color >= 0.001f) y = std::tanh((6.f * in.color + 1.f) * y);
    return 0.9f * y;
}

// Pulse of width set by timbre, crossfaded by colour towards a sawtooth.
float saw_sq(BraidsState& s, const ShapeInput& in) {
    const float p = advanced(s.phase, in.inc);
    const float saw = in.color * (2.f * p - 1.f);
    const float pulse = 1.f - in.color;
    return p < 0.9f * in.timbre + 0.05f ? saw + pulse : saw - pulse;
}

// Sine/triangle blend driven into a wave folder.
float sin_fold(BraidsState& s, const ShapeInput& in) {
    const float p = advanced(s.phase, in.inc);
    float v = (1.f + 5.f * in.timbre) * (in.color * triangle(p) + (1.f - in.color) * std::sin(TWO_PI * p));
    for (int fold = 0; fold < 4; ++fold) {
        if (v > 1.f) {
            v = 2.f - v;
        } else if (v < -1.f) {
            v = -2.f - v;
        } else {
            break;
        }
    }
    return clampf(v, -1.f, 1.f);
}

// Band-limited pulse train (a Dirichlet kernel) with up to 32 harmonics,
// amplitude-modulated by a slow partial set by colour.
float buzz(BraidsState& s, const ShapeInput& in) {
    const float p = advanced(s.phase, in.inc);
    const int limit = std::min(32, harmonics_below_nyquist(in.inc));
    const float sp = std::sin(PI * p);
    float b = 1.f;
    if (std::fabs(sp) >= 1e-5f) {
        const float k = clampf(std::round(in.timbre * float(limit)), 1.f, float(limit));
        b = (0.5f / k) * (std::sin((2.f * k + 1.f) * PI * p) / sp - 1.f);
    }
    const float am = 0.75f + 0.25f * std::sin(TWO_PI * p * (0.5f + 4.f * in.color));
    return clampf(b * am, -1.f, 1.f);
}

// Additive: a Gaussian hump of up to 12 harmonics, centred by timbre, widened by colour.
float harmo(BraidsState& s, const ShapeInput& in) {
    const float p = advanced(s.phase, in.inc);
    const int count = std::min(12, harmonics_below_nyquist(in.inc));
    HarmoWeights& cache = s.harmo_weights;
    if (cache.count != count || cache.timbre != in.timbre || cache.color != in.color) {
        // The weights depend on the controls only; they are rebuilt when one moves.
        const float centre = 11.f * in.timbre;
        const float sigma = 5.f * in.color + 0.5f;
        const float two_sigma_sq = 2.f * sigma * sigma;
        float total = 0.f;
        for (int i = 1; i <= count; ++i) {
            const float dist = float(i - 1) - centre;
            cache.weights[std::size_t(i - 1)] = std::exp(-dist * dist / two_sigma_sq);
            total += cache.weights[std::size_t(i - 1)];
        }
        cache.total = total;
        cache.count = count;
        cache.timbre = in.timbre;
        cache.color = in.color;
    }
    if (cache.total <= 1e-5f) return 0.f;
    // sin(i x) by the recurrence sin(i x) = 2 cos x sin((i - 1) x) - sin((i - 2) x).
    const float x = TWO_PI * p;
    const float two_cos = 2.f * std::cos(x);
    float previous = 0.f;
    float current = std::sin(x);
    float sum = 0.f;
    for (int i = 1; i <= count; ++i) {
        sum += cache.weights[std::size_t(i - 1)] * current;
        const float next = two_cos * current - previous;
        previous = current;
        current = next;
    }
    return sum / cache.total;
}

}  // namespace varek::braids
