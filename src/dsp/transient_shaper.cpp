#include "dsp/transient_shaper.h"

#include <cmath>

#include "dsp/flush.h"
#include "dsp/silence.h"

namespace varek {

namespace {
float follower_coeff(float seconds, float rate) {
    return std::exp(-1.f / (seconds * rate));
}
}  // namespace

void TransientShaper::set_sample_rate(float rate) {
    fast_rise_ = follower_coeff(0.002f, rate);
    fast_fall_ = follower_coeff(0.015f, rate);
    slow_rise_ = follower_coeff(0.015f, rate);
    slow_fall_ = follower_coeff(0.05f, rate);
}

float TransientShaper::process(float x) {
    if (std::fabs(attack_) < 0.01f && std::fabs(sustain_) < 0.01f) return x;
    const float e = std::fabs(x);
    const float cf = e > fast_ ? fast_rise_ : fast_fall_;
    // The followers' flushes as predicted branches, off their recursions.
    fast_ = flush_predicted(fast_ * cf + e * (1.f - cf));
    const float cs = slow_ < e ? slow_rise_ : slow_fall_;
    slow_ = flush_predicted(slow_ * cs + e * (1.f - cs));
    const float d = fast_ - slow_;
    const float gain = d > 0.f ? 1.f + 3.f * attack_ * d : 1.f - 3.f * sustain_ * d;
    return x * gain;
}

bool TransientShaper::rests_on_silence() const {
    // Followers at +0 fed zeros stay at +0 and their difference is +0; a
    // gain of exactly 1 there gives every zero back with its sign.
    const float followers[] = {fast_, slow_};
    const float zero = 0.f;
    const float resting_gain = 1.f - 3.f * sustain_ * zero;
    return all_plus_zero(followers, 2) && resting_gain == 1.f;
}

void TransientShaper::process_block(float* samples, std::size_t count) {
    if (std::fabs(attack_) < 0.01f && std::fabs(sustain_) < 0.01f) return;
    if (rests_on_silence() && all_zero(samples, count)) return;
    for (std::size_t i = 0; i < count; ++i) samples[i] = process(samples[i]);
}

}  // namespace varek
