#pragma once
// The channel's own compressor: a peak detector with fixed 5 ms attack and
// 50 ms release and a hard-knee gain computer. Its detector can be keyed by
// another channel's level instead of its own signal (side-chain ducking).
// Mono; the voice keeps one per side.

#include <cstddef>

namespace varek {

class ChannelCompressor {
public:
    static constexpr float ATTACK_MS = 5.f;
    static constexpr float RELEASE_MS = 50.f;

    explicit ChannelCompressor(float sample_rate = 44100.f);

    // Activation thread, between blocks.
    void set_sample_rate(float rate);

    // Audio thread, once per block: threshold in dB and ratio; attack,
    // release and makeup keep their fixed values.
    void set_params(float threshold_db, float ratio);

    // Audio thread. Recomputes the detector coefficients unless the times and
    // the rate are (within 1e-4 ms and 0.5 Hz) those they were made for.
    void update_coefficients();

    // Audio thread, per sample. `detector_input` is |x| for the compressor's
    // own signal, or the key level when it is keyed.
    float process(float x, float detector_input);
    // Audio thread. True when process(x, |x|) would give every sample of the
    // block back unchanged and leave the detector as it is: the detector at
    // +0, the block all zeros and the gain at rest a positive finite factor.
    bool passes_silence(const float* samples, std::size_t count) const;

    // Audio thread, at every note start: the detector falls silent.
    void reset() { envelope_ = 0.f; }

    // Audio thread (the owner).
    float threshold() const { return threshold_; }
    float ratio() const { return ratio_; }
    float envelope() const { return envelope_; }
    float attack_coefficient() const { return attack_coeff_; }
    float release_coefficient() const { return release_coeff_; }

private:
    float sample_rate_;
    float threshold_ = 0.f;
    float ratio_ = 1.f;
    float attack_ms_ = ATTACK_MS;
    float release_ms_ = RELEASE_MS;
    float makeup_db_ = 0.f;
    float attack_coeff_ = 0.f;
    float release_coeff_ = 0.f;
    float envelope_ = 0.f;
    // What the coefficients were last computed for.
    float computed_attack_ms_ = -1.f;
    float computed_release_ms_ = -1.f;
    float computed_rate_ = -1.f;
};

}  // namespace varek
