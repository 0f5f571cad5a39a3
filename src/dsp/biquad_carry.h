#pragma once
// A second-order filter in its two forms, and the way between them. The
// direct form keeps its last inputs and outputs; read with new coefficients
// the same outputs can mean a state far louder than the one they came from
// (wherever the poles crowd together near 0 Hz or near half the rate), so a
// band whose settings move every block could gain on every change and run
// away although every setting alone is stable. The trapezoidal
// state-variable form keeps the state of its two integrators instead, and
// that state never grows from one setting to the next, however the settings
// move (each step maps it into a circle no larger than the one it came
// from). A band that moves therefore moves in that form, from the state
// behind its memory, and comes back to the direct form where it holds still.

#include "dsp/biquad_coefficients.h"

namespace varek {

// The memory of a direct-form-I second-order filter: its last two inputs
// and its last two outputs.
struct BiquadMemory {
    float x1 = 0.f, x2 = 0.f, y1 = 0.f, y2 = 0.f;
};

// A trapezoidal state-variable filter: integrator gain g and damping k (both
// above 0), and the output's mix of its high-pass, band-pass and low-pass.
struct StateVariableSettings {
    double g = 0.0, k = 0.0, high = 0.0, band = 0.0, low = 0.0;
};

// The states of its two integrators.
struct StateVariableState {
    double s1 = 0.0, s2 = 0.0;
};

// Audio thread, per sample. One step of the filter `f` from state `s` with
// input x; returns the output.
inline double state_variable_step(const StateVariableSettings& f, StateVariableState& s, double x) {
    const double a1 = 1.0 / (1.0 + f.g * (f.g + f.k));
    const double a2 = f.g * a1;
    const double a3 = f.g * a2;
    const double v3 = x - s.s2;
    const double v1 = a1 * s.s1 + a2 * v3;
    const double v2 = s.s2 + a2 * s.s1 + a3 * v3;
    s.s1 = 2.0 * v1 - s.s1;
    s.s2 = 2.0 * v2 - s.s2;
    return f.high * (x - f.k * v1 - v2) + f.band * v1 + f.low * v2;
}

// Any thread. The state-variable filter with the response of `c`, written
// to `settings`; false (and nothing written) for a pole on or outside the
// unit circle or a value that is not finite, which have none.
bool state_variable_settings(const BiquadCoefficients& c, StateVariableSettings& settings);

// Any thread. The state behind `memory` under `c` (whose state-variable
// settings are `f`): the one from which the state-variable filter, fed
// silence, gives what the direct form gives from `memory`. A state that the
// output does not show (a band at 0 dB) comes back as 0.
StateVariableState state_behind(const BiquadCoefficients& c, const StateVariableSettings& f,
                                const BiquadMemory& memory);

// Any thread. The memory nearest `near` with which the direct form of `c`
// (state-variable settings `f`) carries on from `state` as the
// state-variable filter would. Where no such memory fits in single
// precision, `near` itself.
BiquadMemory memory_for(const BiquadCoefficients& c, const StateVariableSettings& f,
                        const StateVariableState& state, const BiquadMemory& near);

}  // namespace varek
