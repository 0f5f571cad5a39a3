#include "dsp/master_compressor.h"

#include <algorithm>
#include <cmath>

#include "dsp/flush.h"

namespace varek {

namespace {

float detector_coefficient(float time_ms, float rate) { return std::exp(-1.f / (0.001f * time_ms * rate)); }

// A peak that is not a finite level must not poison the detector for good.
float finite_peak(float left, float right) {
    const float p = std::max(std::fabs(left), std::fabs(right));
    return p < 3.4e38f ? p : 0.f;
}

}  // namespace

void MasterCompressor::set_sample_rate(float rate) {
    sample_rate_ = rate;
    coefficients_stale_ = true;
}

void MasterCompressor::set_params(float threshold_db, float ratio, float attack_ms, float release_ms,
                                  float makeup_db) {
    threshold_db_ = threshold_db;
    ratio_ = ratio;
    makeup_db_ = makeup_db;
    if (attack_ms != attack_ms_ || release_ms != release_ms_) coefficients_stale_ = true;
    attack_ms_ = attack_ms;
    release_ms_ = release_ms;
}

void MasterCompressor::update_coefficients() {
    attack_coeff_ = detector_coefficient(attack_ms_, sample_rate_);
    release_coeff_ = detector_coefficient(release_ms_, sample_rate_);
    coefficients_stale_ = false;
}

void MasterCompressor::process(float& left, float& right) {
    if (coefficients_stale_) update_coefficients();
    const float p = finite_peak(left, right);
    const float coeff = p > envelope_ ? attack_coeff_ : release_coeff_;
    envelope_ = flush(envelope_ * coeff + p * (1.f - coeff));
    const float level_db = envelope_ > 0.000001f ? 6.0206f * std::log2(envelope_) : -96.f;
    float gain_db = makeup_db_;
    if (level_db > threshold_db_) gain_db += (1.f - 1.f / ratio_) * (threshold_db_ - level_db);
    if (gain_db == 0.f) return;  // a gain of exactly 1
    const float gain = std::exp2(gain_db * 0.1660964f);
    left *= gain;
    right *= gain;
}

}  // namespace varek
