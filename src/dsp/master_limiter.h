#pragma once
// The master bus limiter: a peak detector that jumps up to every new peak at
// once and falls back with the release time, and a gain of ceiling / level
// whenever the level is above the ceiling, so no sample leaves louder than
// the ceiling. Both sides share the gain.

#include <algorithm>
#include <cmath>

#include "dsp/flush.h"

namespace varek {

class MasterLimiter {
public:
    explicit MasterLimiter(float sample_rate = 44100.f) : sample_rate_(sample_rate) {}

    // Activation thread, between blocks. The release follows the new rate.
    void set_sample_rate(float rate);

    // Audio thread. The detector falls silent.
    void reset() { envelope_ = 0.f; }

    // Audio thread, once per block: the ceiling in dB and the release in ms.
    void set_params(float ceiling_db, float release_ms);

    // Audio thread, per sample.
    void process(float& left, float& right) {
        if (coefficients_stale_) update_coefficients();
        float p = std::max(std::fabs(left), std::fabs(right));
        if (!(p < 3.4e38f)) p = 0.f;  // a broken sample must not hold the gain down for good
        envelope_ = p > envelope_ ? p : flush(envelope_ * release_coeff_ + p * (1.f - release_coeff_));
        if (envelope_ > ceiling_) {
            const float gain = ceiling_ / envelope_;
            left *= gain;
            right *= gain;
        }
    }

    // Audio thread (the owner).
    float envelope() const { return envelope_; }
    float sample_rate() const { return sample_rate_; }
    float ceiling() const { return ceiling_; }

private:
    void update_coefficients();

    float sample_rate_;
    float ceiling_db_ = -0.1f;
    float release_ms_ = 100.f;
    float envelope_ = 0.f;
    // Made from the settings whenever they or the rate change.
    float ceiling_ = 0.f;
    float release_coeff_ = 0.f;
    bool coefficients_stale_ = true;
};

}  // namespace varek
