#pragma once
// The master bus compressor: one peak detector for both sides (attack while
// the peak rises above it, release while it falls), a hard-knee gain
// computer above the threshold and a makeup gain that applies at every
// level. The engine feeds it the summed mix, one stereo sample at a time.

#include <algorithm>
#include <cmath>

#include "dsp/flush.h"

namespace varek {

class MasterCompressor {
public:
    explicit MasterCompressor(float sample_rate = 44100.f) : sample_rate_(sample_rate) {}

    // Activation thread, between blocks. Time constants follow the new rate.
    void set_sample_rate(float rate);

    // Audio thread. The detector falls silent.
    void reset() { envelope_ = 0.f; }

    // Audio thread, once per block: threshold and makeup in dB, the ratio
    // (1 = no reduction), attack and release in ms.
    void set_params(float threshold_db, float ratio, float attack_ms, float release_ms, float makeup_db);

    // Audio thread, per sample: both sides by the same gain.
    void process(float& left, float& right) {
        if (coefficients_stale_) update_coefficients();
        float p = std::max(std::fabs(left), std::fabs(right));
        if (!(p < 3.4e38f)) p = 0.f;  // a broken sample must not poison the detector for good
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

    // Audio thread (the owner).
    float envelope() const { return envelope_; }
    float sample_rate() const { return sample_rate_; }

private:
    void update_coefficients();

    float sample_rate_;
    float threshold_db_ = 0.f;
    float ratio_ = 1.f;
    float attack_ms_ = 10.f;
    float release_ms_ = 100.f;
    float makeup_db_ = 0.f;
    float envelope_ = 0.f;  // linear peak level
    // exp(-1 / (0.001 x time x rate)), remade whenever a time or the rate
    // changes: the same value a per-sample computation would give.
    float attack_coeff_ = 0.f;
    float release_coeff_ = 0.f;
    bool coefficients_stale_ = true;
};

}  // namespace varek
