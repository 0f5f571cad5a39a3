#pragma once
// What a direct-form filter's memory must become when its coefficients
// change while it rings. Its memory is its last inputs and outputs; read
// with new coefficients, the same outputs can mean a state far louder than
// the one they came from (wherever the poles crowd together near 0 Hz or
// near half the rate), and a band whose settings move every block can gain
// on every change and run away although every setting alone is stable.
// Instead the memory carries over the state of the equivalent trapezoidal
// state-variable filter, whose state never grows from one setting to the
// next: the filter then moves as that one would.

#include "dsp/biquad.h"

namespace varek {

// The memory of a direct-form-I second-order filter: its last two inputs
// and its last two outputs.
struct BiquadMemory {
    float x1 = 0.f, x2 = 0.f, y1 = 0.f, y2 = 0.f;
};

// Any thread. The memory with which the filter `to` carries on from the
// state that `memory` holds under `from` (coefficients as the filter uses
// them). It gives, from here on, what the state-variable equivalent of
// `from` would give after switching to `to`. Where a filter has no such
// equivalent (a pole on or outside the unit circle, a value that is not
// finite) the memory is kept as it is; a state that `from` does not show
// at its output (a band at 0 dB) is let go.
BiquadMemory carry_biquad_memory(const BiquadCoefficients& from, const BiquadCoefficients& to,
                                 const BiquadMemory& memory);

}  // namespace varek
