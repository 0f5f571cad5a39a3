#include "dsp/fdn_reverb.h"

#include <algorithm>
#include <cmath>

#include "dsp/flush.h"
#include "dsp/poly_sine.h"
#include "dsp/reverb_damping.h"

namespace varek {

namespace {

constexpr float REFERENCE_RATE = 44100.f;
constexpr float LINE_SAMPLES = 4000.f;  // at the reference rate, ~91 ms
// Line lengths at the reference rate; pinch morphs from the prime-ish set A
// to the more regular set B.
constexpr std::array<float, 8> DELAYS_A = {1087, 1153, 1229, 1297, 1381, 1453, 1523, 1601};
constexpr std::array<float, 8> DELAYS_B = {1000, 1333, 1500, 1777, 2000, 2333, 2666, 3000};
constexpr std::array<float, 4> DIFFUSER_SAMPLES = {113, 199, 283, 401};
constexpr std::array<float, 8> LFO_HZ = {0.11f, 0.13f, 0.17f, 0.19f, 0.23f, 0.29f, 0.31f, 0.37f};
constexpr float GLIDE = 0.02f;  // per-sample approach of a delay to its target
constexpr float HADAMARD_SCALE = 0.3535534f;  // 1 / sqrt(8)
constexpr float FROZEN_GAIN = 0.9995f;

}  // namespace

void FdnReverb::ModulatedLine::build(std::size_t length) {
    buffer.assign(length, 0.f);
    write = 0;
    max_delay = static_cast<float>(length - 1);
    current = target = max_delay / 2.f;
}

// Linear interpolation `current` samples behind the write index.
inline float FdnReverb::ModulatedLine::read() const {
    const std::size_t n = buffer.size();
    float pos = static_cast<float>(write) - current;
    if (pos < 0.f) pos += static_cast<float>(n);
    if (!(pos >= 0.f)) pos = 0.f;  // a delay that is not a number
    // pos lies in [0, n]: truncation is floor, and one subtraction wraps it.
    const auto whole = static_cast<std::size_t>(pos);
    const float f = pos - static_cast<float>(whole);
    const std::size_t i = whole >= n ? whole - n : whole;
    const std::size_t j = i + 1 == n ? 0 : i + 1;
    return (1.f - f) * buffer[i] + f * buffer[j];
}

void FdnReverb::ModulatedLine::advance(float written) {
    buffer[write] = flush(written);
    if (++write >= buffer.size()) write = 0;
    current += (target - current) * GLIDE;
}

// Schroeder allpass: v = x + g e goes into the line, the output is e - g v.
// Written as e (1 - g^2) - g x it has unit gain at every frequency, so the
// squeeze (which sets g up to 0.85) changes the diffusion, not the level.
float FdnReverb::Diffuser::process(float x) {
    const float e = line.read();
    line.advance(x + coeff * e);
    return e * (1.f - coeff * coeff) - coeff * x;
}

void FdnReverb::set_sample_rate(float rate) {
    if (std::fabs(rate - sample_rate_) <= 1.f && !lines_[0].buffer.empty()) return;
    sample_rate_ = rate;
    const float scale = rate / REFERENCE_RATE;
    for (auto& line : lines_) line.build(static_cast<std::size_t>(std::max(0.f, std::floor(LINE_SAMPLES * scale))) + 1);
    for (std::size_t k = 0; k < diffusers_.size(); ++k) {
        diffusers_[k].line.build(static_cast<std::size_t>(std::max(0.f, std::floor(2.f * DIFFUSER_SAMPLES[k] * scale))) + 1);
        diffusers_[k].coeff = 0.5f;
    }
    lowpass_.fill(0.f);
    damping_coeff_ = 0.5f;
    for (std::size_t k = 0; k < LINES; ++k) {
        const float start = static_cast<float>(channel_index_) / 4.f + static_cast<float>(k) / 8.f;
        lfo_phase_[k] = start - std::floor(start);
        lfo_increment_[k] = LFO_HZ[k] / rate;
    }
    size_ = 50.f;
    decay_ = 50.f;
    damp_ = 30.f;
    pinch_ = 0.f;
    squeeze_ = 30.f;
    tail_level_ = 0.f;
    freeze_ = false;
    update_delays();
    update_diffusers();
}

void FdnReverb::reset() {
    for (auto& line : lines_) {
        std::fill(line.buffer.begin(), line.buffer.end(), 0.f);
        line.write = 0;
    }
    for (auto& diffuser : diffusers_) {
        std::fill(diffuser.line.buffer.begin(), diffuser.line.buffer.end(), 0.f);
        diffuser.line.write = 0;
    }
    lowpass_.fill(0.f);
    tail_level_ = 0.f;
}

void FdnReverb::set_params(float size, float decay, float damp, float pinch, float squeeze, bool freeze) {
    decay_ = decay;
    squeeze_ = squeeze;
    freeze_ = freeze;
    damp_ = damp;
    damping_coeff_ = reverb_damping_coeff(damp, sample_rate_);
    const bool moved = std::fabs(size - size_) > 0.1f || std::fabs(pinch - pinch_) > 0.1f;
    size_ = size;
    pinch_ = pinch;
    if (moved) update_delays();
    update_diffusers();
}

void FdnReverb::update_delays() {
    const float scale = sample_rate_ / REFERENCE_RATE;
    const float m = 0.3f + 1.2f * size_ / 100.f;
    for (std::size_t k = 0; k < LINES; ++k) {
        base_delay_[k] = m * scale * (DELAYS_A[k] + pinch_ / 100.f * (DELAYS_B[k] - DELAYS_A[k]));
        lines_[k].target = std::clamp(base_delay_[k], 1.f, std::max(1.f, lines_[k].max_delay));
    }
}

void FdnReverb::update_diffusers() {
    const float scale = sample_rate_ / REFERENCE_RATE;
    const float s = squeeze_ / 100.f;
    for (std::size_t k = 0; k < diffusers_.size(); ++k) {
        auto& d = diffusers_[k];
        d.coeff = 0.3f + 0.55f * s;
        d.line.target = std::clamp((1.f - 0.5f * s) * scale * DIFFUSER_SAMPLES[k], 1.f, std::max(1.f, d.line.max_delay));
    }
}

float FdnReverb::process(float x) {
    if (lines_[0].buffer.empty()) return 0.f;
    for (std::size_t k = 0; k < LINES; ++k) {
        lfo_phase_[k] += lfo_increment_[k];
        if (lfo_phase_[k] >= 1.f) lfo_phase_[k] -= 1.f;
        // Half a sample of wobble keeps the modes from ringing metallic.
        lines_[k].target = std::clamp(base_delay_[k] + 0.5f * poly_sine(lfo_phase_[k]), 1.f,
                                      std::max(1.f, lines_[k].max_delay));
    }

    float diffused = freeze_ ? 0.f : x;
    for (auto& diffuser : diffusers_) diffused = diffuser.process(diffused);
    const float d = diffused * 0.25f;

    std::array<float, LINES> y;
    float sum = 0.f;
    for (std::size_t k = 0; k < LINES; ++k) {
        y[k] = lines_[k].read();
        sum += y[k];
    }

    // Mix the lines through the 8 x 8 Hadamard matrix in Sylvester order
    // (entry (k, j) negative when k AND j has an odd number of bits): three
    // rounds of butterflies instead of 64 multiplies. Scaled by 1 / sqrt(8)
    // it is orthogonal, so the loop loses energy only through g and damping.
    std::array<float, LINES> mixed = y;
    for (std::size_t half = 1; half < LINES; half *= 2) {
        for (std::size_t start = 0; start < LINES; start += 2 * half) {
            for (std::size_t i = start; i < start + half; ++i) {
                const float a = mixed[i];
                const float b = mixed[i + half];
                mixed[i] = a + b;
                mixed[i + half] = a - b;
            }
        }
    }

    const float g = freeze_ ? FROZEN_GAIN : 0.5f + 0.47f * decay_ / 100.f;
    const float c = damping_coeff_;
    for (std::size_t k = 0; k < LINES; ++k) {
        lowpass_[k] = flush(g * HADAMARD_SCALE * mixed[k] * (1.f - c) + c * lowpass_[k]);
        lines_[k].advance(d + lowpass_[k]);
    }

    const float out = 0.6f * sum;
    tail_level_ = flush(0.9995f * tail_level_ + 0.0005f * std::fabs(out));
    return out;
}

}  // namespace varek
