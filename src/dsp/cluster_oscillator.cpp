#include "dsp/cluster_oscillator.h"

#include <cmath>
#include <numbers>

namespace varek {

float ClusterOscillator::next_sample(float frequency, float spread, ClusterSet set, ClusterWave wave) {
    const auto set_index = std::size_t(set) < CLUSTER_RATIOS.size() ? std::size_t(set) : 0;
    const auto& ratios = CLUSTER_RATIOS[set_index];
    const bool square = wave != ClusterWave::Sine;
    // A count of 0 still runs (and plays) the fundamental.
    const std::size_t count = partial_count_ > 0 ? std::size_t(partial_count_) : 1;
    float sum = 0.f;
    for (std::size_t k = 0; k < count; ++k) {
        const float r = ratios[k];
        // Partials above ratio 2 move up, those below move down, by up to
        // 10 % of their distance from 2.
        const float stretched = frequency * r * (1.f + spread * (r - 2.f) * 0.1f);
        const float inc = std::fmax(stretched / sample_rate_, 0.f);
        float& phase = partial_phases_[k];
        phase += inc;
        if (phase >= 1.f) phase -= std::trunc(phase);
        if (square) {
            sum += phase < 0.5f ? 1.f : -1.f;
        } else {
            sum += std::sin(2.f * std::numbers::pi_v<float> * phase);
        }
    }
    return sum / float(partial_count_ > 0 ? partial_count_ : 1);
}

}  // namespace varek
