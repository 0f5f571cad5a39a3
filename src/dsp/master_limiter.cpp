#include "dsp/master_limiter.h"

#include <algorithm>
#include <cmath>

#include "dsp/flush.h"

namespace varek {

void MasterLimiter::set_sample_rate(float rate) {
    sample_rate_ = rate;
    coefficients_stale_ = true;
}

void MasterLimiter::set_params(float ceiling_db, float release_ms) {
    if (ceiling_db != ceiling_db_ || release_ms != release_ms_) coefficients_stale_ = true;
    ceiling_db_ = ceiling_db;
    release_ms_ = release_ms;
}

void MasterLimiter::process(float& left, float& right) {
    if (coefficients_stale_) {
        ceiling_ = std::exp2(ceiling_db_ * 0.1660964f);
        release_coeff_ = std::exp(-1.f / (0.001f * release_ms_ * sample_rate_));
        coefficients_stale_ = false;
    }
    float p = std::max(std::fabs(left), std::fabs(right));
    if (!(p < 3.4e38f)) p = 0.f;  // a broken sample must not hold the gain down for good
    if (p > envelope_) {
        envelope_ = p;
    } else {
        envelope_ = flush(envelope_ * release_coeff_ + p * (1.f - release_coeff_));
    }
    if (envelope_ > ceiling_) {
        const float gain = ceiling_ / envelope_;
        left *= gain;
        right *= gain;
    }
}

}  // namespace varek
