#include "dsp/delay.h"

#include <algorithm>
#include <cmath>

#include "dsp/flush.h"
#include "dsp/silence.h"
#include "dsp/four_point_read.h"
#include "dsp/rational_tanh.h"

namespace varek {

namespace {

constexpr float MAX_TIME_MS = 1000.f;
constexpr float RATE_TOLERANCE = 1.1920929e-7f;
constexpr float TWO_PI_4500 = 28274.334f;  // loop damping at 4.5 kHz


}  // namespace

void Delay::set_sample_rate(float rate) {
    if (std::fabs(rate - sample_rate_) <= RATE_TOLERANCE) return;
    sample_rate_ = rate;
    const auto seconds = static_cast<std::size_t>(std::max(0.0, std::floor(double(rate) * MAX_TIME_MS / 1000.0)));
    line_.resize(seconds + 4, 0.f);
    write_ = 0;
    zero_run_ = 0;
    damping_coeff_ = 1.f - std::exp(-TWO_PI_4500 / rate);
    time_.set_sample_rate(rate);
}

void Delay::reset() {
    std::fill(line_.begin(), line_.end(), 0.f);
    write_ = 0;
    zero_run_ = line_.size();
    time_.snap(time_ms_);
    lowpass_ = dc_in_prev_ = dc_out_ = 0.f;
}

float Delay::process(float x) {
    const std::size_t n = line_.size();
    if (n == 0) return x;

    time_.set_target(time_ms_);
    const float max_delay = std::max(static_cast<float>(n) - 4.f, 1.f);
    const float delay = std::clamp(time_.process() / 1000.f * sample_rate_, 1.f, max_delay);
    return step(x, delay, n);
}

inline float Delay::step(float x, float delay, std::size_t n) {
    // The delay lies in [1, n - 4], so one wrap brings the read position
    // into the line. A delay that is not a number reads at the write index.
    float pos = static_cast<float>(write_) - delay;
    if (pos < 0.f) pos += static_cast<float>(n);
    if (!(pos >= 0.f && pos < static_cast<float>(n))) pos = 0.f;
    const auto whole = static_cast<std::size_t>(pos);  // pos >= 0: truncation is floor
    const float y = four_point_read(line_.data(), n, whole, pos - static_cast<float>(whole));

    // Inside the loop only: damping, DC blocking, soft saturation.
    lowpass_ = flush(lowpass_ + (y - lowpass_) * damping_coeff_);
    dc_out_ = flush(lowpass_ - dc_in_prev_ + 0.9975f * dc_out_);
    dc_in_prev_ = lowpass_;
    const float fed_back = rational_tanh(1.5f * dc_out_) * 0.6666667f * feedback_;

    const float written = flush(x + fed_back);
    line_[write_] = written;
    zero_run_ = written == 0.f ? zero_run_ + 1 : 0;
    if (++write_ >= n) write_ = 0;
    return x * (1.f - mix_) + y * mix_;
}

bool Delay::holds_only_silence() const {
    return zero_run_ >= line_.size() && lowpass_ == 0.f && dc_in_prev_ == 0.f && dc_out_ == 0.f;
}

void Delay::process_block(float* samples, std::size_t count) {
    const std::size_t n = line_.size();
    if (n == 0 || count == 0) return;
    time_.set_target(time_ms_);
    // A settled time smoother keeps returning its target.
    if (time_.current() != time_.target()) {
        for (std::size_t i = 0; i < count; ++i) samples[i] = process(samples[i]);
        return;
    }
    if (holds_only_silence() && all_zero(samples, count)) {
        write_ = (write_ + count) % n;
        zero_run_ += count;
        return;
    }
    const float max_delay = std::max(static_cast<float>(n) - 4.f, 1.f);
    const float delay = std::clamp(time_.process() / 1000.f * sample_rate_, 1.f, max_delay);
    for (std::size_t i = 0; i < count; ++i) samples[i] = step(samples[i], delay, n);
}

}  // namespace varek
