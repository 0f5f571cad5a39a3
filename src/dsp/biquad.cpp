/*
 * Computes Audio EQ Cookbook coefficients in double precision and moves a Biquad from one response
 * to the next. update_coefficients recomputes only when an input moved, then either adopts the
 * result at once (silent memory, no glide) or parks it in next_* with the RETUNED bit. The band's
 * next run calls retune, which turns that request into a glide of state-variable settings, or
 * redirects a glide already under way. process_moving runs the glide sample by sample while
 * keeping the direct-form memory current, and settle hands the memory back to the direct form once
 * every stage has arrived.
 */
#include "dsp/biquad.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace varek {

void Biquad::update_coefficients() {
    // A NaN last gain (the construction value) never compares as unchanged.
    if (kind_ == last_kind_ && std::fabs(frequency_ - last_frequency_) < 0.5f &&
        std::fabs(q_ - last_q_) < 0.001f && std::fabs(gain_db_ - last_gain_db_) < 0.01f &&
        sample_rate_ == last_sample_rate_) {
        return;
    }
    last_kind_ = kind_;
    last_frequency_ = frequency_;
    last_q_ = q_;
    last_gain_db_ = gain_db_;
    last_sample_rate_ = sample_rate_;

    const BiquadCoefficients c = biquad_coefficients(kind_, frequency_, q_, gain_db_, sample_rate_);
    next_b0_ = static_cast<float>(c.b0);
    next_b1_ = static_cast<float>(c.b1);
    next_b2_ = static_cast<float>(c.b2);
    next_a1_ = static_cast<float>(c.a1);
    next_a2_ = static_cast<float>(c.a2);
    const bool silent = x1_ == 0.f && x2_ == 0.f && y1_ == 0.f && y2_ == 0.f;
    if (!(motion_ & GLIDING) && silent) {
        // Nothing rings: the new response has nothing to take along.
        b0_ = next_b0_, b1_ = next_b1_, b2_ = next_b2_, a1_ = next_a1_, a2_ = next_a2_;
        motion_ = 0;
        return;
    }
    // RETUNED is set only when the float coefficients really differ from those in use (or those a
    // running glide heads for). A request that rounds to the same floats, or returns to them,
    // leaves the band still, and a running glide keeps its GLIDING bit either way.
    const bool same =
        next_b0_ == b0_ && next_b1_ == b1_ && next_b2_ == b2_ && next_a1_ == a1_ && next_a2_ == a2_;
    motion_ = std::uint8_t((motion_ & GLIDING) | (same ? 0 : RETUNED));
}

BiquadCoefficients Biquad::coefficients() const {
    return {b0_, b1_, b2_, a1_, a2_};
}

void Biquad::reset() {
    x1_ = x2_ = y1_ = y2_ = 0.f;
    // Pending coefficients are taken up here, so the band rests at the response last asked for,
    // not the one it ran with.
    if (motion_ & RETUNED) b0_ = next_b0_, b1_ = next_b1_, b2_ = next_b2_, a1_ = next_a1_, a2_ = next_a2_;
    motion_ = 0;
    glide_ = Glide{};
}

void Biquad::glide_in_from_flat() {
    // At 0 dB the peaking and shelving kinds have a = 1, which makes numerator equal denominator:
    // the band passes its input unchanged. next_* must already hold the target, so RETUNED makes
    // the next run glide from flat to it.
    const BiquadCoefficients flat = biquad_coefficients(kind_, frequency_, q_, 0.0, sample_rate_);
    x1_ = x2_ = y1_ = y2_ = 0.f;
    glide_ = Glide{};
    b0_ = static_cast<float>(flat.b0);
    b1_ = static_cast<float>(flat.b1);
    b2_ = static_cast<float>(flat.b2);
    a1_ = static_cast<float>(flat.a1);
    a2_ = static_cast<float>(flat.a2);
    const bool same =
        next_b0_ == b0_ && next_b1_ == b1_ && next_b2_ == b2_ && next_a1_ == a1_ && next_a2_ == a2_;
    motion_ = same ? 0 : RETUNED;
}

namespace {

// A glide ends where its settings lie this close to the ones it heads for
// (relative): what is left of the change is then some 120 dB down.
constexpr double SETTLED = 1e-6;

// Moves `s` the share `pull` of the way to `target`.
void approach(StateVariableSettings& s, const StateVariableSettings& target, double pull) {
    s.g += (target.g - s.g) * pull;
    s.k += (target.k - s.k) * pull;
    s.high += (target.high - s.high) * pull;
    s.band += (target.band - s.band) * pull;
    s.low += (target.low - s.low) * pull;
}

bool close_to(const StateVariableSettings& s, const StateVariableSettings& target) {
    // The 1e-12 absolute floor lets a setting whose target is 0 count as arrived; otherwise the
    // tolerance is relative, e.g. within 5e-7 of a target of 0.5.
    const auto near = [](double v, double t) { return std::fabs(v - t) <= SETTLED * std::fabs(t) + 1e-12; };
    return near(s.g, target.g) && near(s.k, target.k) && near(s.high, target.high) &&
           near(s.band, target.band) && near(s.low, target.low);
}

}  // namespace

double Biquad::glide_pull(double g_from, double g_to) const {
    // A pole at g sits at 2·atan(g) radians a sample: its time constant is
    // the inverse, in samples.
    const double rate = std::max(double(sample_rate_), 1.0);
    // The lower of the two g values sets the band's own time. At 48000 Hz GLIDE_SECONDS gives 24
    // samples. With g = 0.01, own ≈ 0.5 / 0.02 = 25 samples wins, so pull = 1 − exp(−1/25) ≈
    // 0.0392. With g = 0.1, own ≈ 2.5, the 24 samples win and pull ≈ 0.0408.
    const double own = GLIDE_OWN_TIME / (2.0 * std::atan(std::min(g_from, g_to)));
    return 1.0 - std::exp(-1.0 / std::max(GLIDE_SECONDS * rate, own));
}

void Biquad::retune() {
    motion_ &= GLIDING;
    // Captured before b0_.. are overwritten: these are the coefficients the band ran with, or
    // heads for when gliding.
    const BiquadCoefficients now = coefficients();
    b0_ = next_b0_, b1_ = next_b1_, b2_ = next_b2_, a1_ = next_a1_, a2_ = next_a2_;
    StateVariableSettings to;
    const bool to_glides = state_variable_settings(coefficients(), to);
    if (motion_ & GLIDING) {
        // Turned on its way: on from where the glide stands.
        if (to_glides) {
            glide_.to = to;
            // The stages stay where they stand and only the destination and speed change; the
            // speed is measured from the last stage, the one the filter runs with.
            glide_.pull = glide_pull(glide_.stages.back().g, to.g);
        } else {
            glide_ = Glide{};
            motion_ = 0;
        }
        return;
    }
    StateVariableSettings from;
    // A response without a state-variable form (a value far out of range)
    // takes the memory as it is; the voice's guard watches what follows.
    if (!to_glides || !state_variable_settings(now, from)) return;
    glide_.to = to;
    // All stages start at the old settings, and the state-variable state is derived from the
    // direct-form memory under the old response, so the output carries on without a step.
    glide_.stages.fill(from);
    glide_.state = state_behind(now, from, BiquadMemory{x1_, x2_, y1_, y2_});
    glide_.pull = glide_pull(from.g, to.g);
    motion_ = GLIDING;
}

void Biquad::process_moving(float* samples, std::size_t count) {
    if (motion_ & RETUNED) retune();
    std::size_t i = 0;
    for (; i < count && (motion_ & GLIDING); ++i) {
        bool settled = true;
        const StateVariableSettings* towards = &glide_.to;
        // Each stage moves towards the one before it, already updated this sample, and the first
        // towards the target: a cascade of GLIDE_STAGES one-pole smoothers. The glide counts as
        // settled only when every stage is within tolerance of the target.
        for (StateVariableSettings& stage : glide_.stages) {
            approach(stage, *towards, glide_.pull);
            settled = settled && close_to(stage, glide_.to);
            towards = &stage;
        }
        StateVariableSettings& now = glide_.stages.back();
        // Snapping to the exact target keeps the final samples on the response that settle hands
        // to the direct form.
        if (settled) now = glide_.to;
        const float x = samples[i];
        const auto y = static_cast<float>(state_variable_step(now, glide_.state, x));
        // Tiny double state is flushed to zero so a decaying glide never runs on subnormal
        // numbers.
        for (double* s : {&glide_.state.s1, &glide_.state.s2})
            if (std::fabs(*s) < 1e-15) *s = 0.0;
        samples[i] = y;
        // The direct-form memory follows the glide's inputs and outputs so that settle can rebuild
        // the memory from them.
        x2_ = x1_;
        x1_ = x;
        y2_ = y1_;
        y1_ = y > -1e-10f && y < 1e-10f ? 0.f : y;
        if (settled) settle();
    }
    // After settle, moving() is false, so the rest of the block runs in direct form.
    if (i < count) process_block(samples + i, count - i);
}

float Biquad::process_moving(float x) {
    process_moving(&x, 1);
    return x;
}

void Biquad::settle() {
    // The memory is recomputed for the target coefficients so that the direct form continues from
    // the glide's state.
    const BiquadMemory m =
        memory_for(coefficients(), glide_.to, glide_.state, BiquadMemory{x1_, x2_, y1_, y2_});
    x1_ = m.x1, x2_ = m.x2, y1_ = m.y1, y2_ = m.y2;
    glide_ = Glide{};
    motion_ = 0;
}

BiquadCoefficients biquad_coefficients(FilterMode kind, double frequency, double q, double gain_db,
                                       double rate) {
    // The frequency is held within 10 Hz and 0.499 of the rate, e.g. 30000 Hz at 48000 becomes
    // 23952 Hz. The Q floor of 0.01 keeps alpha finite.
    const double f = std::min(0.499 * rate, std::max(frequency, 10.0));
    const double w0 = 2.0 * std::numbers::pi * f / rate;
    const double cos_w0 = std::cos(w0);
    const double alpha = std::sin(w0) / (2.0 * std::max(q, 0.01));
    // This is the square root of the linear gain, as the cookbook's peaking and shelving forms
    // need: +6 dB gives a ≈ 1.41, so a peak of a² ≈ 2.
    const double a = std::pow(10.0, gain_db / 40.0);

    double b0, b1, b2, a0, a1, a2;
    switch (kind) {
        case FilterMode::LowPass:
            b0 = (1.0 - cos_w0) / 2.0;
            b1 = 1.0 - cos_w0;
            b2 = b0;
            a0 = 1.0 + alpha;
            a1 = -2.0 * cos_w0;
            a2 = 1.0 - alpha;
            break;
        case FilterMode::HighPass:
            b0 = (1.0 + cos_w0) / 2.0;
            b1 = -(1.0 + cos_w0);
            b2 = b0;
            a0 = 1.0 + alpha;
            a1 = -2.0 * cos_w0;
            a2 = 1.0 - alpha;
            break;
        case FilterMode::Peaking:
            b0 = 1.0 + alpha * a;
            b1 = -2.0 * cos_w0;
            b2 = 1.0 - alpha * a;
            a0 = 1.0 + alpha / a;
            a1 = -2.0 * cos_w0;
            a2 = 1.0 - alpha / a;
            break;
        case FilterMode::LowShelf: {
            const double s = 2.0 * std::sqrt(a) * alpha;
            b0 = a * ((a + 1.0) - (a - 1.0) * cos_w0 + s);
            b1 = 2.0 * a * ((a - 1.0) - (a + 1.0) * cos_w0);
            b2 = a * ((a + 1.0) - (a - 1.0) * cos_w0 - s);
            a0 = (a + 1.0) + (a - 1.0) * cos_w0 + s;
            a1 = -2.0 * ((a - 1.0) + (a + 1.0) * cos_w0);
            a2 = (a + 1.0) + (a - 1.0) * cos_w0 - s;
            break;
        }
        case FilterMode::HighShelf: {
            const double s = 2.0 * std::sqrt(a) * alpha;
            b0 = a * ((a + 1.0) + (a - 1.0) * cos_w0 + s);
            b1 = -2.0 * a * ((a - 1.0) + (a + 1.0) * cos_w0);
            b2 = a * ((a + 1.0) + (a - 1.0) * cos_w0 - s);
            a0 = (a + 1.0) - (a - 1.0) * cos_w0 + s;
            a1 = 2.0 * ((a - 1.0) - (a + 1.0) * cos_w0);
            a2 = (a + 1.0) - (a - 1.0) * cos_w0 - s;
            break;
        }
        case FilterMode::Notch:
            b0 = 1.0;
            b1 = -2.0 * cos_w0;
            b2 = 1.0;
            a0 = 1.0 + alpha;
            a1 = -2.0 * cos_w0;
            a2 = 1.0 - alpha;
            break;
        case FilterMode::AllPass:
            b0 = 1.0 - alpha;
            b1 = -2.0 * cos_w0;
            b2 = 1.0 + alpha;
            a0 = 1.0 + alpha;
            a1 = -2.0 * cos_w0;
            a2 = 1.0 - alpha;
            break;
        default:  // BandPass, Peak and anything else: 0 dB at the centre
            b0 = alpha;
            b1 = 0.0;
            b2 = -alpha;
            a0 = 1.0 + alpha;
            a1 = -2.0 * cos_w0;
            a2 = 1.0 - alpha;
            break;
    }
    // Every term is divided by a0 so the recursion assumes a leading denominator coefficient of 1.
    return BiquadCoefficients{b0 / a0, b1 / a0, b2 / a0, a1 / a0, a2 / a0};
}

}  // namespace varek
