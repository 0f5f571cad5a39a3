#include "dsp/spectral_bank.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "dsp/flush.h"

namespace varek {

namespace {

// Damping 0.25 of the state-variable band-passes: a Q of 4.
constexpr float BAND_DAMPING = 0.25f;
constexpr std::size_t NORMALISATION_LENGTH = 4096;

}  // namespace

float SpectralBank::nominal_centre(std::size_t band) { return 80.f * std::pow(1.423646f, float(band)); }

SpectralBank::SpectralBank(float sample_rate) : sample_rate_(sample_rate) {
    for (std::size_t k = 0; k < SPECTRAL_BANDS; ++k) {
        const float f = std::max(std::min(nominal_centre(k), 0.49f * sample_rate), 20.f);
        Band& b = bands_[k];
        b.g = std::tan(std::numbers::pi_v<float> * f / sample_rate);
        b.g_damped = b.g + BAND_DAMPING;
        b.a = b.g / (1.f + b.g * b.g_damped);
    }
    gains_.fill(1.f);

    // Scale the summed bank to unit energy for a unit impulse.
    auto probe = bands_;
    double energy = 0.0;
    for (std::size_t n = 0; n < NORMALISATION_LENGTH; ++n) {
        const float x = n == 0 ? 1.f : 0.f;
        float sum = 0.f;
        for (Band& b : probe) sum += b.step(x);
        energy += double(sum) * double(sum);
    }
    normalisation_ = energy > 1e-12 ? float(std::sqrt(1.0 / energy)) : 0.0625f;
}

void SpectralBank::process_block(std::span<float, SPECTRAL_BLOCK> block, float send, float gate, float tilt,
                                 float blur, float smooth_ms, bool freeze) {
    std::array<float, SPECTRAL_BANDS> energy{};
    const bool wet = send > 0.001f;
    for (float& sample : block) {
        const float x = sample;
        float sum = 0.f;
        for (std::size_t k = 0; k < SPECTRAL_BANDS; ++k) {
            const float bp = bands_[k].step(x);
            energy[k] += bp * bp;
            sum += bp * gains_[k];
        }
        if (wet) sample = (1.f - send) * x + send * normalisation_ * sum;
    }
    for (Band& b : bands_) {
        b.s1 = flush(b.s1);
        b.s2 = flush(b.s2);
    }
    if (!freeze) update_gains(energy, gate, tilt, blur, smooth_ms);
}

void SpectralBank::update_gains(const std::array<float, SPECTRAL_BANDS>& energy, float gate, float tilt,
                                float blur, float smooth_ms) {
    const float threshold_db = -80.f * (1.f - std::clamp(gate, 0.f, 1.f));
    std::array<float, SPECTRAL_BANDS> weights{};
    for (std::size_t k = 0; k < SPECTRAL_BANDS; ++k) {
        const float rms = std::sqrt(energy[k] / float(SPECTRAL_BLOCK));
        // Fast rise, slow fall.
        const float m = levels_[k] < rms ? 0.75f : 0.97f;
        levels_[k] = flush(levels_[k] * m + rms * (1.f - m));
        const float level_db = 20.f * std::log10(std::max(levels_[k], 1e-6f));
        const float ramp = -1.f + 2.f * float(k) / float(SPECTRAL_BANDS - 1);
        weights[k] = level_db > threshold_db ? std::max(1.f + tilt * ramp, 0.f) : 0.f;
    }
    if (blur > 0.001f) {
        const float b = std::min(blur, 1.f);
        std::array<float, SPECTRAL_BANDS> blurred{};
        constexpr std::size_t last = SPECTRAL_BANDS - 1;
        blurred[0] = 0.75f * weights[0] + 0.25f * weights[1];
        for (std::size_t k = 1; k < last; ++k)
            blurred[k] = 0.25f * weights[k - 1] + 0.5f * weights[k] + 0.25f * weights[k + 1];
        blurred[last] = 0.25f * weights[last - 1] + 0.75f * weights[last];
        for (std::size_t k = 0; k < SPECTRAL_BANDS; ++k) weights[k] = (1.f - b) * weights[k] + b * blurred[k];
    }
    const float c = smooth_ms > 0.1f
                        ? std::exp(-1.f / (smooth_ms * 0.001f * sample_rate_ / float(SPECTRAL_BLOCK)))
                        : 0.f;
    for (std::size_t k = 0; k < SPECTRAL_BANDS; ++k) gains_[k] = flush(c * gains_[k] + (1.f - c) * weights[k]);
}

}  // namespace varek
