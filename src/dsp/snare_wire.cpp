#include "dsp/snare_wire.h"

#include <algorithm>
#include <cmath>

#include "dsp/flush.h"
#include "dsp/linear_delay_read.h"

namespace varek {

namespace {
constexpr float MAX_PERIOD = float(SnareWire::LINE_LENGTH - 1);
// The right line is a little longer so the two sides rattle apart.
constexpr float RIGHT_DETUNE = 1.007f;

// The line read `period` samples behind the write position, through the
// loop low-pass.
float read_damped(const LineBuffer& line, std::size_t write, float period, float damping, float& lp) {
    const float v = linear_delay_read(line.data(), line.size(), write, period);
    lp = flush_predicted((1.f - damping) * v + damping * lp);
    return lp;
}
}  // namespace

SnareWire::SnareWire(float sample_rate) : sample_rate_(sample_rate) {}

void SnareWire::allocate_lines() {
    if (!line_l_.empty()) return;
    line_l_.assign_silent(LINE_LENGTH);
    line_r_.assign_silent(LINE_LENGTH);
}

void SnareWire::reset() {
    line_l_.clear();
    line_r_.clear();
    write_ = 0;
    lp_l_ = 0.f;
    lp_r_ = 0.f;
}

void SnareWire::process(std::span<float> left, std::span<float> right, float tune, float tension,
                        float damping, float mix) {
    if (!(mix > 0.001f) || line_l_.empty()) return;
    const float wet = std::min(mix, 1.f);
    const float fb = std::clamp(tension, 0.f, 0.98f);
    const float h = std::clamp(damping, 0.f, 0.99f);
    const float period = std::fmax(2.f, std::fmin(sample_rate_ / std::clamp(tune, 50.f, 5000.f), MAX_PERIOD));
    // At high sample rates the detuned right period would reach past the
    // line; it stops at the line's length instead.
    const float right_period = std::min(RIGHT_DETUNE * period, MAX_PERIOD);

    // The state in locals for the loop: the lines' and blocks' stores could
    // alias the members as far as the compiler knows.
    const std::size_t n = std::min(left.size(), right.size());
    float lp_l = lp_l_, lp_r = lp_r_;
    std::size_t write = write_;
    for (std::size_t i = 0; i < n; ++i) {
        const float xl = left[i];
        const float xr = right[i];
        const float yl = xl + fb * read_damped(line_l_, write, period, h, lp_l);
        const float yr = xr + fb * read_damped(line_r_, write, right_period, h, lp_r);
        line_l_[write] = std::clamp(yl, -2.f, 2.f);
        line_r_[write] = std::clamp(yr, -2.f, 2.f);
        left[i] = xl * (1.f - wet) + 0.5f * wet * yl;
        right[i] = xr * (1.f - wet) + 0.5f * wet * yr;
        write = write + 1 == LINE_LENGTH ? 0 : write + 1;
    }
    lp_l_ = lp_l;
    lp_r_ = lp_r;
    write_ = write;
}

}  // namespace varek
