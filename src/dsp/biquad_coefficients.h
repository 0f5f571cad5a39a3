#pragma once
// The coefficients of a second-order response, and the Audio EQ Cookbook
// responses that the voice's EQ bands and the editor's EQ picture take.

#include "dsp/filter_mode.h"

namespace varek {

// The five coefficients of a response, normalised by a0.
struct BiquadCoefficients {
    double b0 = 1.0, b1 = 0.0, b2 = 0.0, a1 = 0.0, a2 = 0.0;
};

// Any thread. The cookbook coefficients of `kind` at `frequency` Hz (held to
// 10 Hz .. 0.499 × rate), `q` and `gain_db`, at `rate`. The voice's filters
// and the editor's EQ picture both take them from here.
BiquadCoefficients biquad_coefficients(FilterMode kind, double frequency, double q, double gain_db,
                                       double rate);

}  // namespace varek
