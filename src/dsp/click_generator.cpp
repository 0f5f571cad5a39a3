/*
 * Adds one decaying transient per note to a stereo pair. start arms the envelope at full level.
 * Each sample, process multiplies the envelope by a factor chosen so that it reaches the silence
 * threshold after the set duration, shapes the selected waveform by it, DC-blocks the result and
 * adds it, scaled by level, to both spans. Once the envelope is at the threshold, idle holds and
 * process returns at once.
 */
#include "dsp/click_generator.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace varek {

void ClickGenerator::reset() {
    time_ = 0.f;
    envelope_ = 0.f;
    dc_.reset();
}

void ClickGenerator::start() {
    time_ = 0.f;
    envelope_ = 1.f;
    dc_.reset();
}

void ClickGenerator::process(std::span<float> left, std::span<float> right, ClickType type, float duration_ms,
                             float tune, float level) {
    // The negated comparison also rejects a level that is not a number.
    if (type == ClickType::Off || !(level > SILENT_LEVEL) || idle()) return;
    constexpr float two_pi = 2.f * std::numbers::pi_v<float>;
    // Per-sample factor that takes the envelope from 1 to 0.001 in duration_ms. Example: at 44100
    // Hz and 10 ms there are 441 samples, so decay = 0.001^(1/441), about 0.9845. The max with 1
    // keeps a zero or negative duration to a single sample.
    const float decay = std::pow(SILENT_LEVEL, 1.f / std::max(sample_rate_ * duration_ms / 1000.f, 1.f));
    const float time_step = 1.f / sample_rate_;
    const std::size_t n = std::min(left.size(), right.size());
    for (std::size_t i = 0; i < n; ++i) {
        float v = 0.f;
        if (envelope_ > SILENT_LEVEL) {
            envelope_ *= decay;            // the first sample already decays
            const float w = tune * time_;  // cycles
            float raw = 0.f;
            switch (type) {
                case ClickType::Impulse:
                    // The first two samples are a full-scale spike, then a half-level sine at the
                    // tune frequency.
                    raw = time_ < 2.f / sample_rate_ ? 1.f : 0.5f * std::sin(two_pi * w);
                    break;
                case ClickType::NoiseBurst:
                    raw = noise_.next_bipolar();
                    break;
                case ClickType::Digital:
                    // The fractional part of the cycle count gives +1 for the first half of each
                    // cycle and -1 for the second.
                    raw = w - std::trunc(w) < 0.5f ? 1.f : -1.f;
                    break;
                case ClickType::FmBurst:
                    // Modulator at 3.7 times the tune; the index follows the decay.
                    raw = std::sin(two_pi * w + 2.f * envelope_ * std::sin(two_pi * 3.7f * w));
                    break;
                case ClickType::Off:
                    break;
            }
            time_ += time_step;
            v = dc_.process(envelope_ * raw);
        }
        // After the envelope drops below the threshold mid-block, v stays 0 for the rest of the
        // block.
        left[i] += level * v;
        right[i] += level * v;
    }
}

}  // namespace varek
