#include "dsp/param_smoother.h"

#include <cmath>

namespace varek {

namespace {
// Rates closer than one float epsilon count as the same rate.
constexpr float SMOOTHER_RATE_TOLERANCE = 1.1920929e-7f;
}  // namespace

void ParamSmoother::set_sample_rate(float rate) {
    if (!(rate > 0.f) || std::fabs(rate - sample_rate_) <= SMOOTHER_RATE_TOLERANCE) return;
    sample_rate_ = rate;
    const float samples = time_ms_ * 0.001f * rate;
    coeff_ = (time_ms_ > 0.f && samples > 0.f) ? 1.f - std::exp(-1.f / samples) : 1.f;
}

}  // namespace varek
