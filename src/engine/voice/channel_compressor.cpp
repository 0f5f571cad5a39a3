/*
 * Implements the per-side channel compressor: a one-pole peak detector follows the level, a
 * hard-knee computer turns the level above the threshold into gain reduction, and passes_silence
 * lets the owner skip blocks that would come back unchanged. The constructor and set_sample_rate
 * recompute the detector coefficients, while set_params only stores values, so update_coefficients
 * must run before changed times take effect.
 */
#include "engine/voice/channel_compressor.h"

#include <algorithm>
#include <cmath>

#include "dsp/flush.h"
#include "dsp/silence.h"

namespace varek {

namespace {

float detector_coefficient(float rate, float time_ms) {
    // One-pole smoothing factor for a time in ms, floored at 0.01 ms; at 44100 Hz and 5 ms it is
    // exp(-1/220.5), about 0.9955.
    return std::exp(-1.f / (rate * 0.001f * std::max(time_ms, 0.01f)));
}

}  // namespace

ChannelCompressor::ChannelCompressor(float sample_rate) : sample_rate_(sample_rate) {
    update_coefficients();
}

void ChannelCompressor::set_sample_rate(float rate) {
    sample_rate_ = rate;
    update_coefficients();
}

void ChannelCompressor::set_params(float threshold_db, float ratio) {
    threshold_ = threshold_db;
    ratio_ = ratio;
    attack_ms_ = ATTACK_MS;
    release_ms_ = RELEASE_MS;
    makeup_db_ = 0.f;
}

void ChannelCompressor::update_coefficients() {
    // Skips both exp calls when nothing changed; the -1 starting values of the computed fields
    // force the first computation.
    if (std::fabs(attack_ms_ - computed_attack_ms_) < 1e-4f &&
        std::fabs(release_ms_ - computed_release_ms_) < 1e-4f &&
        std::fabs(sample_rate_ - computed_rate_) < 0.5f)
        return;
    attack_coeff_ = detector_coefficient(sample_rate_, attack_ms_);
    release_coeff_ = detector_coefficient(sample_rate_, release_ms_);
    computed_attack_ms_ = attack_ms_;
    computed_release_ms_ = release_ms_;
    computed_rate_ = sample_rate_;
}

bool ChannelCompressor::passes_silence(const float* samples, std::size_t count) const {
    if (!all_plus_zero(&envelope_, 1)) return false;
    // What process() computes from a detector at +0 fed 0.
    const float k = release_coeff_;
    const float settled = flush(envelope_ * k + 0.f * (1.f - k));
    float gain_db = makeup_db_;
    // Mirrors process() at its -120 dB floor, the level it uses for any detector at or below 1e-6.
    if (-120.f > threshold_) gain_db += (threshold_ - -120.f) * (1.f - 1.f / ratio_);
    const float gain = std::exp2(gain_db * 0.1660964f);
    return all_plus_zero(&settled, 1) && gain > 0.f && gain < 3.4e38f && all_zero(samples, count);
}

float ChannelCompressor::process(float x, float detector_input) {
    // A key that is not a finite level must not poison the detector for good.
    if (!(detector_input < 3.4e38f)) detector_input = 0.f;
    const float k = detector_input > envelope_ ? attack_coeff_ : release_coeff_;
    envelope_ = flush(envelope_ * k + detector_input * (1.f - k));
    const float level_db = envelope_ > 1e-6f ? 6.0206f * std::log2(envelope_) : -120.f;
    float gain_db = makeup_db_;
    // Hard knee: with threshold -20 dB, ratio 4 and level -8 dB, gain_db is -12 * 0.75 = -9 dB.
    if (level_db > threshold_) gain_db += (threshold_ - level_db) * (1.f - 1.f / ratio_);
    return x * std::exp2(gain_db * 0.1660964f);
}

}  // namespace varek
