#pragma once
// The master bus compressor: one peak detector for both sides (attack while
// the peak rises above it, release while it falls), a hard-knee gain
// computer above the threshold and a makeup gain that applies at every
// level. The engine feeds it the summed mix, one stereo sample at a time.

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
    void process(float& left, float& right);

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
