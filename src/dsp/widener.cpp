#include "dsp/widener.h"

#include <algorithm>
#include <cmath>

#include "dsp/ring_index.h"
#include "dsp/silence.h"

namespace varek {

void Widener::set_sample_rate(float rate) {
    if (std::fabs(rate - sample_rate_) <= 1.f && length_ != 0) return;
    sample_rate_ = rate;
    // Sizes as whole milliseconds: 0.018 * 48000 would floor to 863, not 864.
    length_ = static_cast<std::size_t>(std::max(1.0, std::floor(double(rate) * 50.0 / 1000.0)));
    if (!line_.empty()) line_.assign_silent(length_);
    write_ = 0;
    zero_run_ = length_;
    delay_ = static_cast<std::size_t>(std::max(0.0, std::floor(double(rate) * 18.0 / 1000.0))) % length_;
}

void Widener::allocate_line() {
    if (line_.empty()) line_.assign_silent(length_);
}

void Widener::reset() {
    line_.clear();
    write_ = 0;
    zero_run_ = line_.size();
}

void Widener::process_block(float* samples, std::size_t count) {
    const std::size_t n = line_.size();
    if (n == 0) return;
    if (zero_run_ >= n && all_zero(samples, count)) {
        // Every write and read would be 0, and 0 mixed with 0 stays 0.
        write_ = ring_advance(write_, count, n);
        zero_run_ += count;
        return;
    }
    const bool active = amount_ > 0.001f;
    if (delay_ < count || delay_ + count > n) {
        // A read may fall on a cell the block writes: sample by sample.
        for (std::size_t i = 0; i < count; ++i) {
            const float x = samples[i];
            line_[write_] = x;
            zero_run_ = x == 0.f ? zero_run_ + 1 : 0;
            const std::size_t read = write_ >= delay_ ? write_ - delay_ : write_ + n - delay_;
            const float delayed = line_[read];
            if (++write_ >= n) write_ = 0;
            if (active) samples[i] = (1.f - amount_) * x + amount_ * delayed;
        }
        return;
    }
    // No read falls on a cell the block writes: the block goes into the line
    // first, then the samples mix with the older cells, each a plain loop
    // over runs of neighbouring cells.
    std::size_t trailing_zeros = 0;
    while (trailing_zeros < count && samples[count - 1 - trailing_zeros] == 0.f) ++trailing_zeros;
    zero_run_ = trailing_zeros == count ? zero_run_ + count : trailing_zeros;
    std::size_t read = write_ >= delay_ ? write_ - delay_ : write_ + n - delay_;
    for (std::size_t i = 0; i < count;) {
        const std::size_t run = std::min(count - i, n - write_);
        std::copy(samples + i, samples + i + run, line_.data() + write_);
        i += run;
        write_ = write_ + run >= n ? 0 : write_ + run;
    }
    if (!active) return;
    const float wet = amount_, kept = 1.f - amount_;
    for (std::size_t i = 0; i < count;) {
        const std::size_t run = std::min(count - i, n - read);
        const float* delayed = line_.data() + read;
        float* out = samples + i;
        for (std::size_t r = 0; r < run; ++r) out[r] = kept * out[r] + wet * delayed[r];
        i += run;
        read = read + run >= n ? 0 : read + run;
    }
}

}  // namespace varek
