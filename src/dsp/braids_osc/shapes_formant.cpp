#include <algorithm>

#include "dsp/braids_osc/braids_shapes.h"
#include "dsp/braids_osc/braids_tables.h"

namespace varek::braids {

namespace {

// A sine at the resonance ratio restarted every cycle and windowed near the
// cycle's ends: the shared core of the two windowed-resonance shapes.
float windowed_resonance(BraidsState& s, const ShapeInput& in) {
    const float p = advanced(s.phase, in.inc);
    const float ratio = 1.f + in.timbre * (clampf(0.5f / std::max(in.inc, 1e-6f), 1.f, 32.f) - 1.f);
    const float w = 0.4f * in.color + 0.1f;
    float window = 0.f;
    if (p < w) {
        window = 1.f - p / w;
    } else if (p > 1.f - w) {
        window = 1.f - (1.f - p) / w;
    }
    return std::sin(TWO_PI * frac(ratio * p)) * window;
}

}  // namespace

// Squared-sine pulses filled with two sine formants set by timbre and colour.
float vosim(BraidsState& s, const ShapeInput& in) {
    const float p = advanced(s.phase, in.inc);
    const float pulse = std::sin(PI * p);
    const float tone = std::sin(TWO_PI * p * (14.f * in.timbre + 2.f)) +
                       0.7f * in.color * std::sin(TWO_PI * p * (14.f * in.color + 2.f));
    return pulse * pulse * tone;
}

// Three free-running formant sines gated by a per-cycle envelope over a soft
// saw; timbre morphs a-e-i-o-u, colour shifts the formants up to an octave.
float vowel(BraidsState& s, const ShapeInput& in) {
    const float t = 4.f * in.timbre;
    const float k0 = std::floor(t);
    const float vf = t - k0;
    const auto& row0 = VOWEL_FORMANTS[std::size_t(std::min(int(k0), 4))];
    const auto& row1 = VOWEL_FORMANTS[std::size_t(std::min(int(k0) + 1, 4))];
    const float shift = std::exp2(in.color);
    // Per-sample formant increment: inc * shift * F / f puts each formant at
    // shift * F Hz whatever the pitch, down to 20 Hz.
    const float per_hz = in.inc * shift / std::max(in.f, 20.f);
    for (std::size_t k = 0; k < 3; ++k) {
        const float formant = (1.f - vf) * row0[k] + vf * row1[k];
        advance(s.formant_phases[k], per_hz * formant);
    }
    const float p = advanced(s.phase, in.inc);
    const float env = std::max(1.f - std::fabs(2.f * p - 0.4f), 0.f);
    const float g = 2.f * p - 1.f;
    const float formants = std::sin(TWO_PI * s.formant_phases[0]) +
                           0.5f * std::sin(TWO_PI * s.formant_phases[1]) +
                           0.25f * std::sin(TWO_PI * s.formant_phases[2]);
    return 0.2f * (g - 0.5f * g * g * g) + 0.6f * env * formants;
}

// Formant-wave synthesis: a short ramp each cycle rings five resonators tuned
// to a voice (timbre, bass to soprano) singing a vowel (colour, a to u).
float vowel_fof(BraidsState& s, const ShapeInput& in) {
    const float p = advanced(s.phase, in.inc);
    const float ta = 4.f * in.timbre;
    const float a = std::floor(ta);
    const float af = ta - a;
    const auto a0 = std::size_t(std::min(int(a), 4));
    const auto a1 = std::size_t(std::min(int(a) + 1, 4));
    const float tc = 4.f * in.color;
    const float o = std::floor(tc);
    const float of = tc - o;
    const auto o0 = std::size_t(std::min(int(o), 4));
    const auto o1 = std::size_t(std::min(int(o) + 1, 4));
    const float excitation = p < 0.02f ? flush(1.f - p / 0.02f) : 0.f;
    float sum = 0.f;
    for (std::size_t j = 0; j < 5; ++j) {
        const float lower = (1.f - of) * VOICE_FORMANTS[a0][o0][j] + of * VOICE_FORMANTS[a0][o1][j];
        const float upper = (1.f - of) * VOICE_FORMANTS[a1][o0][j] + of * VOICE_FORMANTS[a1][o1][j];
        const float formant = clampf((1.f - af) * lower + af * upper, 80.f, 0.45f * in.rate);
        const float divisor = 2.f * (20.f + 10.f * float(j));
        sum += FORMANT_GAINS[j] * resonator_step(formant, divisor, excitation, s.fof_prev[j], in.rate);
    }
    return 0.4f * sum;
}

// Windowed resonance, low-pass flavour.
float res_lp(BraidsState& s, const ShapeInput& in) {
    return windowed_resonance(s, in);
}

// Windowed resonance through a one-zero high-pass, band-pass flavour.
float res_bp(BraidsState& s, const ShapeInput& in) {
    const float x = windowed_resonance(s, in);
    const float y = x - 0.99f * s.feedback;
    s.feedback = flush(x);
    return y;
}

}  // namespace varek::braids
