/*
 * Setters for the master compressor that store settings and mark the detector coefficients stale;
 * process() recomputes them before its next sample.
 */
#include "dsp/master_compressor.h"

#include <cmath>

namespace varek {

namespace {

float detector_coefficient(float time_ms, float rate) {
    // Smoothing factor per sample: 10 ms at 44100 Hz gives exp(-1/441), about 0.9977.
    return std::exp(-1.f / (0.001f * time_ms * rate));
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
    // Only a change of time stales the coefficients; threshold, ratio and makeup are read directly
    // by process().
    if (attack_ms != attack_ms_ || release_ms != release_ms_) coefficients_stale_ = true;
    attack_ms_ = attack_ms;
    release_ms_ = release_ms;
}

void MasterCompressor::update_coefficients() {
    attack_coeff_ = detector_coefficient(attack_ms_, sample_rate_);
    release_coeff_ = detector_coefficient(release_ms_, sample_rate_);
    coefficients_stale_ = false;
}

}  // namespace varek
