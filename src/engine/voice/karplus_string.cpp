/*
 * Implements the plucked string: excite fills one period of the line with xorshift noise, and
 * process_add runs the loop, reading the cell one period behind the write position, low-passing it
 * and writing it back scaled by the loop gain. allocate_line must run first; without a line,
 * excite returns and the string stays idle.
 */
#include "engine/voice/karplus_string.h"

#include <algorithm>
#include <cmath>

namespace varek {

namespace {

constexpr float MIN_FREQUENCY = 10.f;
constexpr std::size_t SHORTEST = 4;  // periods below 5 cells play as 4
constexpr float MAX_LOOP_GAIN = 0.9999f;
constexpr float SILENT_STATE = 1e-10f;

}  // namespace

KarplusString::KarplusString(float sample_rate) : sample_rate_(sample_rate) {}

void KarplusString::allocate_line() {
    if (line_.empty()) line_.assign_silent(LINE_LENGTH);
}

std::size_t KarplusString::period_cells(float frequency, float sample_rate) {
    const float cells = sample_rate / std::max(frequency, MIN_FREQUENCY);
    // Saturating conversion: a negative or not-a-number length counts as 0.
    std::size_t n = cells >= float(MAX_PERIOD) ? MAX_PERIOD : (cells >= 1.f ? std::size_t(cells) : 0);
    if (n < 5) n = SHORTEST;
    return n;
}

void KarplusString::excite(float frequency) {
    if (line_.empty()) return;
    const std::size_t n = period_cells(frequency, sample_rate_);
    for (std::size_t i = 0; i < n; ++i) {
        random_ ^= random_ << 13;
        random_ ^= random_ >> 17;
        random_ ^= random_ << 5;
        // 24 random bits onto [0, 2).
        line_[i] = float(random_ >> 8) * 0x1p-23f;
    }
    // Zeroing the rest leaves none of an earlier note's samples in the line.
    std::fill(line_.begin() + n, line_.end(), 0.f);
    write_ = n;
    excitation_left_ = std::uint32_t(n);
    state_ = 0.f;
}

void KarplusString::process_add(std::span<float> out, float frequency, float decay, float damping) {
    if (idle()) return;
    const std::size_t period = period_cells(frequency, sample_rate_);
    const float gain = std::clamp(decay, 0.f, MAX_LOOP_GAIN);
    const float d = std::max(damping, 0.f);
    const float lowpass = d > 0.99f ? 0.00999999f : 1.f - d;
    float* line = line_.data();
    for (float& o : out) {
        if (excitation_left_ == 0 && std::fabs(state_) < IDLE_STATE) return;
        // The mask wraps the index, which needs LINE_LENGTH to be a power of two.
        const float x = line[(write_ + LINE_LENGTH - period) & (LINE_LENGTH - 1)];
        state_ += lowpass * (x - state_);
        const float fed = gain * state_;
        line[write_] = fed;
        write_ = (write_ + 1) & (LINE_LENGTH - 1);
        if (excitation_left_ > 0) --excitation_left_;
        if (std::fabs(fed) < SILENT_STATE) state_ = 0.f;
        o += x;
    }
}

}  // namespace varek
