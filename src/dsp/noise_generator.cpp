#include "dsp/noise_generator.h"

#include <algorithm>
#include <cmath>

#include "dsp/flush.h"
#include "dsp/linear_delay_read.h"
#include "dsp/rational_tanh.h"

namespace varek {

namespace {
constexpr float MAX_METAL_PERIOD = 4000.f;  // keeps every comb read inside its line
// The right channel's periods are detuned a little so the stereo image moves.
constexpr float METAL_RIGHT_DETUNE = 1.01f;
constexpr float VELVET_RIGHT_DETUNE = 1.003f;

// NaN-safe clamp: a NaN becomes `lo`.
float clamp_period(float v, float lo, float hi) {
    return std::fmax(lo, std::fmin(v, hi));
}
}  // namespace

NoiseGenerator::NoiseGenerator(float sample_rate)
    : sample_rate_(sample_rate),
      left_{.noise = {0xb4421bbbu, 0x2a3311bdu, 0x12925fb8u, 0x97ea3a16u}, .metal_line = {}},
      right_{.noise = {0xae9f24b5u, 0x241b1679u, 0x15ae7e70u, 0x108f3aa9u}, .metal_line = {}} {}

void NoiseGenerator::allocate_metal_lines() {
    if (!left_.metal_line.empty()) return;
    left_.metal_line.assign_silent(METAL_LINE_LENGTH);
    right_.metal_line.assign_silent(METAL_LINE_LENGTH);
}

void NoiseGenerator::reset() {
    for (Side* side : {&left_, &right_}) {
        std::fill(std::begin(side->pink), std::end(side->pink), 0.f);
        side->brown = 0.f;
        side->velvet_clock = 0.f;
        side->metal_line.clear();
        side->metal_write = 0;
        side->metal_lp = 0.f;
    }
    metal_lines_shared_ = true;
    play_position_ = 0.0;
}

std::shared_ptr<const std::vector<float>> NoiseGenerator::exchange_sample(
    std::shared_ptr<const std::vector<float>> data, float source_rate) {
    sample_source_rate_ = source_rate;
    play_position_ = 0.0;
    sample_.swap(data);
    return data;
}

// Paul Kellet's refined pink filter: six one-pole bands plus a one-sample
// delayed tap, flat to within a fraction of a dB across the audio band.
float NoiseGenerator::pink(Side& side, float w) {
    float* b = side.pink;
    b[0] = flush(0.99886f * b[0] + 0.0555179f * w);
    b[1] = flush(0.99332f * b[1] + 0.0750759f * w);
    b[2] = flush(0.969f * b[2] + 0.153852f * w);
    b[3] = flush(0.8665f * b[3] + 0.3104856f * w);
    b[4] = flush(0.55f * b[4] + 0.5329522f * w);
    b[5] = flush(-0.7616f * b[5] - 0.016898f * w);
    const float out = (b[0] + b[1] + b[2] + b[3] + b[4] + b[5] + b[6] + 0.5362f * w) * 0.11f;
    b[6] = 0.115926f * w;
    return out;
}

// A leaky integrator: white noise tilted down by 6 dB per octave.
float NoiseGenerator::brown(Side& side, float w) {
    side.brown = flush(0.997f * side.brown + 0.008f * w);
    return std::clamp(4.f * side.brown, -1.f, 1.f);
}

// A noise-excited comb with a low-passed loop: a metallic ring at the period.
// One side's line over a block of white input, its memories in locals.
void NoiseGenerator::metallic(Side& side, const float* white, float* out, std::size_t n, float period,
                              float feedback, float alpha) {
    constexpr std::size_t N = METAL_LINE_LENGTH;
    float* line = side.metal_line.data();
    std::size_t write = side.metal_write;
    float lp = side.metal_lp;
    for (std::size_t i = 0; i < n; ++i) {
        const float v = linear_delay_read(line, N, write, period);
        lp = flush(lp + alpha * (v - lp));
        const float y = rational_tanh(white[i] + feedback * lp);
        line[write] = y;
        write = (write + 1) % N;
        out[i] = y;
    }
    side.metal_write = write;
    side.metal_lp = lp;
}

// Evenly spaced impulses of random sign.
float NoiseGenerator::velvet(Side& side, float period) {
    side.velvet_clock += 1.f;
    if (side.velvet_clock < period) return 0.f;
    side.velvet_clock -= period;
    return (side.noise.next() & 1u) == 0 ? 1.f : -1.f;
}

void NoiseGenerator::render(std::span<float> left, std::span<float> right, const NoiseSettings& s) {
    const std::size_t n = std::min(left.size(), right.size());
    switch (s.type) {
        case NoiseType::White:
            for (std::size_t i = 0; i < n; ++i) {
                left[i] = left_.noise.next_bipolar();
                right[i] = s.stereo ? right_.noise.next_bipolar() : left[i];
            }
            break;
        case NoiseType::Pink:
            for (std::size_t i = 0; i < n; ++i) {
                left[i] = pink(left_, left_.noise.next_bipolar());
                right[i] = s.stereo ? pink(right_, right_.noise.next_bipolar()) : left[i];
            }
            break;
        case NoiseType::Brown:
            for (std::size_t i = 0; i < n; ++i) {
                left[i] = brown(left_, left_.noise.next_bipolar());
                right[i] = s.stereo ? brown(right_, right_.noise.next_bipolar()) : left[i];
            }
            break;
        case NoiseType::Metallic: {
            if (left_.metal_line.empty()) {
                std::fill_n(left.begin(), n, 0.f);
                std::fill_n(right.begin(), n, 0.f);
                break;
            }
            // Both lines always run; in mono they share input and period,
            // so while they also share their past the left one stands for
            // both.
            const float period = clamp_period(sample_rate_ / s.tone, 2.f, MAX_METAL_PERIOD);
            const float right_period = s.stereo ? METAL_RIGHT_DETUNE * period : period;
            const float alpha = std::clamp(1.f - s.damping, 0.001f, 1.f);
            constexpr std::size_t CHUNK = 64;
            float white[CHUNK];
            for (std::size_t start = 0; start < n; start += CHUNK) {
                const std::size_t m = std::min(CHUNK, n - start);
                if (s.stereo && metal_lines_shared_) {
                    right_.metal_line = left_.metal_line;  // same sizes: copies without allocating
                    right_.metal_write = left_.metal_write;
                    right_.metal_lp = left_.metal_lp;
                    metal_lines_shared_ = false;
                }
                for (std::size_t i = 0; i < m; ++i) white[i] = left_.noise.next_bipolar();
                metallic(left_, white, left.data() + start, m, period, s.feedback, alpha);
                if (metal_lines_shared_) {
                    std::copy_n(left.data() + start, m, right.data() + start);
                    continue;
                }
                if (s.stereo)
                    for (std::size_t i = 0; i < m; ++i) white[i] = right_.noise.next_bipolar();
                metallic(right_, white, right.data() + start, m, right_period, s.feedback, alpha);
            }
            break;
        }
        case NoiseType::Velvet: {
            const float period = std::max(sample_rate_ / std::clamp(s.tone, 100.f, 10000.f), 2.f);
            for (std::size_t i = 0; i < n; ++i) {
                left[i] = velvet(left_, period);
                right[i] = s.stereo ? velvet(right_, VELVET_RIGHT_DETUNE * period) : left[i];
            }
            break;
        }
        case NoiseType::Sample:
            render_sample(left.first(n), right.first(n), s);
            break;
        case NoiseType::KarplusStrong:
        default:
            std::fill_n(left.begin(), n, 0.f);
            std::fill_n(right.begin(), n, 0.f);
            break;
    }
}

// Plays [start, end) of the slot's sample, resampled by pitch, the note's
// pitch factor and the ratio of the sample's rate to the voice's, linearly
// interpolated. Mono: both channels get the same value.
void NoiseGenerator::render_sample(std::span<float> left, std::span<float> right, const NoiseSettings& s) {
    if (!sample_ || sample_->empty()) {
        std::fill(left.begin(), left.end(), 0.f);
        std::fill(right.begin(), right.end(), 0.f);
        return;
    }
    const std::vector<float>& data = *sample_;
    const double n = double(data.size());
    const double rate = std::exp2(double(s.sample_pitch) / 12.0) * double(s.rate_factor) *
                        double(sample_source_rate_) / double(sample_rate_);
    const double start = std::clamp(std::floor(double(s.sample_start) / 100.0 * n), 0.0, n);
    double end = s.has_end ? std::floor(double(s.sample_end) / 100.0 * n)
                           : start + std::floor(double(s.sample_length) / 100.0 * n);
    end = std::min(end, n);
    const std::size_t last = data.size() - 1;
    for (std::size_t i = 0; i < left.size(); ++i) {
        const double o = start + play_position_;
        float value = 0.f;
        if (o >= 0.0 && o < end) {
            const auto j = std::size_t(o);
            const std::size_t j1 = std::min(j + 1, last);
            const float frac = float(o - double(j));
            value = (1.f - frac) * data[j] + frac * data[j1];
        }
        left[i] = value;
        right[i] = value;
        play_position_ += rate;
    }
}

}  // namespace varek
