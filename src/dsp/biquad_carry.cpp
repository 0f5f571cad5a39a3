#include "dsp/biquad_carry.h"

#include <cmath>
#include <limits>

namespace varek {

namespace {

// Below this the state-variable filter's state hardly shows at its output,
// and what the memory's single precision says of it is noise.
constexpr double UNSEEN_STATE = 1e-6;

// The first two outputs that the state-variable filter gives from `state`
// fed silence.
void free_outputs(const StateVariableSettings& f, StateVariableState state, double& first, double& second) {
    first = state_variable_step(f, state, 0.0);
    second = state_variable_step(f, state, 0.0);
}

// The first two outputs that the direct form gives from memory m (x1, x2,
// y1, y2) fed silence.
void free_outputs(const BiquadCoefficients& c, const double m[4], double& first, double& second) {
    first = c.b1 * m[0] + c.b2 * m[1] - c.a1 * m[2] - c.a2 * m[3];
    second = c.b2 * m[0] - c.a1 * first - c.a2 * m[2];
}

}  // namespace

// Every stable second-order filter is a trapezoidal state-variable filter
// with g > 0 and k > 0 whose high-pass, band-pass and low-pass outputs mix
// to its numerator.
bool state_variable_settings(const BiquadCoefficients& c, StateVariableSettings& settings) {
    const double at_dc = 1.0 + c.a1 + c.a2;       // 4 g² / d
    const double at_nyquist = 1.0 - c.a1 + c.a2;  // 4 / d
    const double damping = 1.0 - c.a2;            // 2 g k / d
    if (!(at_dc > 0.0 && at_nyquist > 0.0 && damping > 0.0)) return false;
    const double g = std::sqrt(at_dc / at_nyquist);
    const StateVariableSettings f{g, 2.0 * damping / (at_nyquist * g), (c.b0 - c.b1 + c.b2) / at_nyquist,
                                  2.0 * (c.b0 - c.b2) / (at_nyquist * g), (c.b0 + c.b1 + c.b2) / at_dc};
    const double values[] = {f.g, f.k, f.high, f.band, f.low, 1.0 / (1.0 + f.g * (f.g + f.k))};
    for (const double v : values)
        if (!std::isfinite(v)) return false;
    if (!(f.g > 0.0 && f.k > 0.0)) return false;
    settings = f;
    return true;
}

StateVariableState state_behind(const BiquadCoefficients& c, const StateVariableSettings& f,
                                const BiquadMemory& memory) {
    // The state whose first two free outputs are the memory's.
    const double m[4] = {memory.x1, memory.x2, memory.y1, memory.y2};
    double f0, f1, p0, p1, q0, q1;
    free_outputs(c, m, f0, f1);
    free_outputs(f, {1.0, 0.0}, p0, p1);
    free_outputs(f, {0.0, 1.0}, q0, q1);
    const double det = p0 * q1 - q0 * p1;
    const double size = std::sqrt(p0 * p0 + p1 * p1 + q0 * q0 + q1 * q1);
    if (!(std::fabs(det) > UNSEEN_STATE * size)) return {};
    const StateVariableState s{(f0 * q1 - q0 * f1) / det, (p0 * f1 - f0 * p1) / det};
    if (!std::isfinite(s.s1) || !std::isfinite(s.s2)) return {};
    return s;
}

BiquadMemory memory_for(const BiquadCoefficients& c, const StateVariableSettings& f,
                        const StateVariableState& state, const BiquadMemory& near) {
    // What the state gives, and the memory nearest `near` that gives it:
    // the first free output is r0·m, the second plus a1 times the first is
    // r1·m.
    double t0, t1;
    free_outputs(f, state, t0, t1);
    const double m[4] = {near.x1, near.x2, near.y1, near.y2};
    const double r0[4] = {c.b1, c.b2, -c.a1, -c.a2};
    const double r1[4] = {c.b2, 0.0, -c.a2, 0.0};
    const double e0 = t0 - (r0[0] * m[0] + r0[1] * m[1] + r0[2] * m[2] + r0[3] * m[3]);
    const double e1 = t1 + c.a1 * t0 - (r1[0] * m[0] + r1[2] * m[2]);
    double g00 = 0.0, g01 = 0.0, g11 = 0.0;
    for (int i = 0; i < 4; ++i) {
        g00 += r0[i] * r0[i];
        g01 += r0[i] * r1[i];
        g11 += r1[i] * r1[i];
    }
    const double gram = g00 * g11 - g01 * g01;
    if (!(gram > 0.0)) return near;
    const double u = (e0 * g11 - g01 * e1) / gram;
    const double w = (g00 * e1 - g01 * e0) / gram;
    const double carried[4] = {m[0] + u * r0[0] + w * r1[0], m[1] + u * r0[1], m[2] + u * r0[2] + w * r1[2],
                               m[3] + u * r0[3]};
    for (const double v : carried)
        if (!(std::fabs(v) <= double(std::numeric_limits<float>::max()))) return near;
    return BiquadMemory{float(carried[0]), float(carried[1]), float(carried[2]), float(carried[3])};
}

}  // namespace varek
