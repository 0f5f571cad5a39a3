#include "dsp/chorus.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "dsp/flush.h"
#include "dsp/four_point_read.h"

namespace varek {

namespace {

constexpr float TWO_PI = 2.f * std::numbers::pi_v<float>;
constexpr std::array<float, 3> RATE_FACTOR = {1.f, 0.979f, 1.021f};
constexpr std::array<float, 3> DEPTH_FACTOR = {1.f, 0.85f, 0.85f};
constexpr float CENTRE_MS = 16.f;
constexpr float SWING_MS = 6.5f;
constexpr float FEEDBACK = 0.14f;

}  // namespace

void Chorus::set_sample_rate(float rate) {
    sample_rate_ = rate;
    const auto length = static_cast<std::size_t>(std::max(0.0, std::floor(double(rate) / 10.0))) + 4;
    line_.resize(length, 0.f);
    write_ = std::min(write_, length - 1);
    const float w = TWO_PI * 220.f / rate;
    bass_coeff_ = w / (1.f + w);
}

void Chorus::reset() {
    std::fill(line_.begin(), line_.end(), 0.f);
    write_ = 0;
    previous_wet_ = 0.f;
    bass_low_ = 0.f;
    phases_ = {0.f, TWO_PI / 3.f, 2.f * TWO_PI / 3.f};
}

void Chorus::process_block(float* samples, std::size_t count, float rate, float depth, float mix) {
    if (!(mix > 0.001f) || count == 0 || line_.empty()) return;
    const std::size_t n = line_.size();
    const float line_length = static_cast<float>(n);
    const float ms_to_samples = sample_rate_ / 1000.f;
    const float increment = rate * TWO_PI / sample_rate_;
    for (std::size_t s = 0; s < count; ++s) {
        float x = samples[s];
        float low = 0.f;
        if (bass_mode_) {
            bass_low_ = flush(bass_low_ * (1.f - bass_coeff_) + x * bass_coeff_);
            low = bass_low_;
            x -= low;
        }
        line_[write_] = flush(x + previous_wet_ * mix * FEEDBACK);

        float sum = 0.f;
        for (std::size_t k = 0; k < 3; ++k) {
            phases_[k] += increment * RATE_FACTOR[k];
            if (phases_[k] >= TWO_PI) phases_[k] -= TWO_PI;
            const float ms = CENTRE_MS + SWING_MS * depth * DEPTH_FACTOR[k] * std::sin(phases_[k] + lfo_offset_);
            const float delay = std::max(ms * ms_to_samples, 2.f);
            float pos = static_cast<float>(write_) - delay;
            if (pos < 0.f) pos += line_length;  // the usual case: one wrap
            if (pos < 0.f) pos -= std::floor(pos / line_length) * line_length;
            if (!(pos >= 0.f) || pos >= line_length) pos = 0.f;
            const auto whole = static_cast<std::size_t>(pos);  // pos >= 0: truncation is floor
            sum += four_point_read(line_.data(), n, whole, pos - static_cast<float>(whole));
        }
        const float wet = sum / 3.f;
        previous_wet_ = wet;
        samples[s] = x * (1.f - 0.38f * mix) + wet * mix + low;
        if (++write_ >= n) write_ = 0;
    }
}

}  // namespace varek
