#include "dsp/lfo.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include "dsp/hash_noise.h"
#include "dsp/lfo_wave_value.h"

namespace varek {

float lfo_sync_rate(float tempo, SyncDivision division) {
    constexpr std::size_t count = std::size(LFO_SYNC_BEATS);
    const std::size_t index = std::min(std::size_t(division), count - 1);
    return tempo / 60.f / LFO_SYNC_BEATS[index];
}

void Lfo::reset() {
    phase_ = 0.0;
    last_phase_ = 0.0;
    held_value_ = 0.f;
    draws_ = 0;
}

void Lfo::restart() {
    phase_ = 0.0;
    last_phase_ = 0.0;
}

void Lfo::step_random() {
    // A new step on the first sample after the phase wraps.
    if (last_phase_ > phase_) {
        held_value_ = 2.f * hash_noise(float(phase_) + float(draws_)) - 1.f;
        draws_ = (draws_ + 1) & 1023u;
    }
    last_phase_ = phase_;
}

void Lfo::advance(std::size_t samples) {
    const double increment = double(rate) / double(sample_rate_);
    for (std::size_t i = 0; i < samples; ++i) {
        if (wave == LfoWave::Random) step_random();
        phase_ += increment;
        if (phase_ > 1.0) phase_ -= std::floor(phase_);
    }
}

void Lfo::process(std::span<float> out) {
    const double increment = double(rate) / double(sample_rate_);
    for (float& o : out) {
        if (wave == LfoWave::Random) step_random();
        o = lfo_polarity_value(polarity, lfo_wave_value(wave, float(phase_), held_value_)) * depth;
        // A phase of exactly 1 stays for one sample. Rates above the sample
        // rate still wrap back into range instead of running away.
        phase_ += increment;
        if (phase_ > 1.0) phase_ -= std::floor(phase_);
    }
}

}  // namespace varek
