#include "dsp/biquad_carry.h"

#include <cmath>
#include <limits>
#include <optional>

namespace varek {

namespace {

// Below this the equivalent filter's state hardly shows at its output, and
// what the memory's single precision says of it is noise.
constexpr double UNSEEN_STATE = 1e-6;

// A second-order filter as a trapezoidal state-variable filter (integrator
// gain g, damping k): one step from state (s1, s2) with no input, and what
// the output sees of the state.
struct StateVariableForm {
    double a1, a2, a3;  // the step's gains
    double band, low;   // the output's share of the band and low states

    // The first two outputs that the state (s1, s2) gives with no input.
    void free_outputs(double s1, double s2, double& first, double& second) const {
        double v1 = a1 * s1 - a2 * s2;
        double v2 = a2 * s1 + (1.0 - a3) * s2;
        first = band * v1 + low * v2;
        const double n1 = 2.0 * v1 - s1;
        const double n2 = 2.0 * v2 - s2;
        v1 = a1 * n1 - a2 * n2;
        v2 = a2 * n1 + (1.0 - a3) * n2;
        second = band * v1 + low * v2;
    }
};

// Every stable second-order filter is a trapezoidal state-variable filter
// with g > 0 and k > 0 whose high-pass, band-pass and low-pass outputs mix
// to its numerator; none for a pole on or outside the unit circle.
std::optional<StateVariableForm> state_variable_form(const BiquadCoefficients& c) {
    const double at_dc = 1.0 + c.a1 + c.a2;       // 4 g² / d
    const double at_nyquist = 1.0 - c.a1 + c.a2;  // 4 / d
    const double damping = 1.0 - c.a2;            // 2 g k / d
    if (!(at_dc > 0.0 && at_nyquist > 0.0 && damping > 0.0)) return std::nullopt;
    const double g = std::sqrt(at_dc / at_nyquist);
    const double k = 2.0 * damping / (at_nyquist * g);
    const double high_mix = (c.b0 - c.b1 + c.b2) / at_nyquist;
    const double band_mix = 2.0 * (c.b0 - c.b2) / (at_nyquist * g);
    const double low_mix = (c.b0 + c.b1 + c.b2) / at_dc;
    const double a1 = 1.0 / (1.0 + g * (g + k));
    // The output is high·(x − k·band − low) + band_mix·band + low_mix·low.
    StateVariableForm form{a1, g * a1, g * g * a1, band_mix - k * high_mix, low_mix - high_mix};
    const double values[] = {form.a1, form.a2, form.a3, form.band, form.low};
    for (const double v : values)
        if (!std::isfinite(v)) return std::nullopt;
    return form;
}

// The first two outputs that the memory gives under `c` with no input.
void free_outputs(const BiquadCoefficients& c, const double m[4], double& first, double& second) {
    first = c.b1 * m[0] + c.b2 * m[1] - c.a1 * m[2] - c.a2 * m[3];
    second = c.b2 * m[0] - c.a1 * first - c.a2 * m[2];
}

}  // namespace

BiquadMemory carry_biquad_memory(const BiquadCoefficients& from, const BiquadCoefficients& to,
                                 const BiquadMemory& memory) {
    const auto old_form = state_variable_form(from);
    const auto new_form = state_variable_form(to);
    if (!old_form || !new_form) return memory;
    const double m[4] = {memory.x1, memory.x2, memory.y1, memory.y2};

    // The state behind the memory: the one whose first two free outputs
    // are the memory's.
    double f0, f1;
    free_outputs(from, m, f0, f1);
    double p0, p1, q0, q1;
    old_form->free_outputs(1.0, 0.0, p0, p1);
    old_form->free_outputs(0.0, 1.0, q0, q1);
    const double det = p0 * q1 - q0 * p1;
    const double size = std::sqrt(p0 * p0 + p1 * p1 + q0 * q0 + q1 * q1);
    double s1 = 0.0, s2 = 0.0;
    if (std::fabs(det) > UNSEEN_STATE * size) {
        s1 = (f0 * q1 - q0 * f1) / det;
        s2 = (p0 * f1 - f0 * p1) / det;
    }

    // What that state gives under the new filter, and the memory nearest
    // the old one that gives it: the first free output is r0·m, the second
    // plus a1 times the first is r1·m.
    double t0, t1;
    new_form->free_outputs(s1, s2, t0, t1);
    const double r0[4] = {to.b1, to.b2, -to.a1, -to.a2};
    const double r1[4] = {to.b2, 0.0, -to.a2, 0.0};
    const double e0 = t0 - (r0[0] * m[0] + r0[1] * m[1] + r0[2] * m[2] + r0[3] * m[3]);
    const double e1 = t1 + to.a1 * t0 - (r1[0] * m[0] + r1[2] * m[2]);
    double g00 = 0.0, g01 = 0.0, g11 = 0.0;
    for (int i = 0; i < 4; ++i) {
        g00 += r0[i] * r0[i];
        g01 += r0[i] * r1[i];
        g11 += r1[i] * r1[i];
    }
    const double gram = g00 * g11 - g01 * g01;
    if (!(gram > 0.0)) return memory;
    const double u = (e0 * g11 - g01 * e1) / gram;
    const double w = (g00 * e1 - g01 * e0) / gram;
    const double carried[4] = {m[0] + u * r0[0] + w * r1[0], m[1] + u * r0[1], m[2] + u * r0[2] + w * r1[2],
                               m[3] + u * r0[3]};
    for (const double v : carried)
        if (!(std::fabs(v) <= double(std::numeric_limits<float>::max()))) return memory;
    return BiquadMemory{float(carried[0]), float(carried[1]), float(carried[2]), float(carried[3])};
}

}  // namespace varek
