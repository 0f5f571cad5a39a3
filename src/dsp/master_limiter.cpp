/*
 * Limiter setters store the settings and flag the derived ceiling and release factor stale;
 * process() recomputes both before its next sample.
 */
#include "dsp/master_limiter.h"

#include <cmath>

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

void MasterLimiter::update_coefficients() {
    // dB to linear: 0.1660964 is log2(10)/20, so -0.1 dB gives about 0.9886.
    ceiling_ = std::exp2(ceiling_db_ * 0.1660964f);
    release_coeff_ = std::exp(-1.f / (0.001f * release_ms_ * sample_rate_));
    coefficients_stale_ = false;
}

}  // namespace varek
