#include <algorithm>

#include "dsp/braids_osc/braids_shapes.h"

namespace varek::braids {

// Euler steps of the Lorenz system, the step size following the pitch;
// timbre raises sigma, colour drives the x output into a tanh.
float lorenz(BraidsState& s, const ShapeInput& in) {
    const float sigma = 5.f + 15.f * in.timbre;
    const float h = 12.f * in.inc;
    BraidsAttractor& a = s.attractor;
    const float x = flush(a.x + h * sigma * (a.y - a.x));
    const float y = flush(a.y + h * (a.x * (28.f - a.z) - a.y));
    const float z = flush(a.z + h * (a.x * a.y - (8.f / 3.f) * a.z));
    a.x = clampf(x, -40.f, 40.f);
    a.y = clampf(y, -60.f, 60.f);
    a.z = clampf(z, 0.f, 80.f);
    const float v = 0.05f * a.x;
    return flush(v + in.color * (std::tanh(v * (3.f * in.color + 1.f)) - v));
}

// Euler steps of the Roessler system; timbre sets its a coefficient, colour
// folds the x output through a sine.
float rossler(BraidsState& s, const ShapeInput& in) {
    const float coeff = 0.3f * in.timbre + 0.1f;
    const float h = 8.f * in.inc;
    BraidsAttractor& a = s.attractor;
    const float x = flush(a.x - h * (a.y + a.z));
    const float y = flush(a.y + h * (a.x + coeff * a.y));
    const float z = flush(a.z + h * (0.2f + a.z * (a.x - 5.7f)));
    a.x = clampf(x, -20.f, 20.f);
    a.y = clampf(y, -20.f, 20.f);
    a.z = clampf(z, 0.f, 30.f);
    const float v = 0.1f * a.x;
    return flush(v * (1.f - in.color) + in.color * std::sin((2.f * in.color + 1.f) * PI * v));
}

}  // namespace varek::braids
