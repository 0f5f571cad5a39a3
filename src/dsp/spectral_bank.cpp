#include "dsp/spectral_bank.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <mutex>
#include <numbers>
#include <type_traits>

#include "dsp/float4.h"
#include "dsp/flush.h"
#include "dsp/silence.h"

namespace varek {

namespace {

// Damping 0.25 of the state-variable band-passes: a Q of 4.
constexpr float BAND_DAMPING = 0.25f;
constexpr std::size_t NORMALISATION_LENGTH = 4096;

// Audio thread. One sample through a state-variable band-pass (`g2` is
// twice its g): one band (float) or four side by side (Float4).
template <class Value>
inline Value band_pass_step(Value x, Value a, Value g_damped, Value g2, Value& s1, Value& s2) {
    const Value v = a * (x - g_damped * s1 - s2);
    const Value s1_next = s1 + 2.f * v;
    const Value band = s1_next - v;
    s1 = s1_next;
    s2 += g2 * band;
    return band;
}

// The normalisation takes 4096 steps of the whole bank and depends on the
// rate alone, while every voice builds two banks (and builds them again on
// a rate change, and an export builds voices of its own): the figures of
// the last few rates are kept, for any thread that builds a bank.
template <class Compute>
float known_normalisation(float sample_rate, const Compute& compute) {
    struct Known {
        float rate = std::numeric_limits<float>::quiet_NaN();  // never equal: an empty entry
        float normalisation = 0.f;
    };
    static std::mutex mutex;
    static std::array<Known, 4> known;
    static std::size_t next = 0;
    {
        std::lock_guard lock(mutex);
        for (const Known& k : known)
            if (k.rate == sample_rate) return k.normalisation;
    }
    const float normalisation = compute();
    std::lock_guard lock(mutex);
    known[next] = {sample_rate, normalisation};
    next = (next + 1) % known.size();
    return normalisation;
}

}  // namespace

void SpectralBank::reset() {
    bands_.s1.fill(0.f);
    bands_.s2.fill(0.f);
    levels_.fill(0.f);
    gains_.fill(1.f);
}

float SpectralBank::nominal_centre(std::size_t band) {
    return 80.f * std::pow(1.423646f, float(band));
}

SpectralBank::SpectralBank(float sample_rate) : sample_rate_(sample_rate) {
    for (std::size_t k = 0; k < SPECTRAL_BANDS; ++k) {
        const float f = std::max(std::min(nominal_centre(k), 0.49f * sample_rate), 20.f);
        bands_.g[k] = std::tan(std::numbers::pi_v<float> * f / sample_rate);
        bands_.g_damped[k] = bands_.g[k] + BAND_DAMPING;
        bands_.a[k] = bands_.g[k] / (1.f + bands_.g[k] * bands_.g_damped[k]);
    }
    gains_.fill(1.f);

    normalisation_ = known_normalisation(sample_rate, [this] {
        // Scale the summed bank to unit energy for a unit impulse.
        Bands probe = bands_;
        std::array<float, SPECTRAL_BANDS> bp;
        double energy = 0.0;
        for (std::size_t n = 0; n < NORMALISATION_LENGTH; ++n) {
            probe.step(n == 0 ? 1.f : 0.f, bp);
            float sum = 0.f;
            for (const float b : bp) sum += b;
            energy += double(sum) * double(sum);
        }
        return energy > 1e-12 ? float(std::sqrt(1.0 / energy)) : 0.0625f;
    });
}

void SpectralBank::Bands::step(float x, std::array<float, SPECTRAL_BANDS>& bp) {
    for (std::size_t k = 0; k < SPECTRAL_BANDS; ++k)
        bp[k] = band_pass_step(x, a[k], g_damped[k], 2.f * g[k], s1[k], s2[k]);
}

bool SpectralBank::Bands::at_rest() const {
    return all_zero(s1.data(), s1.size()) && all_zero(s2.data(), s2.size());
}

void SpectralBank::process_block(std::span<float, SPECTRAL_BLOCK> block, float send, float gate, float tilt,
                                 float blur, float smooth_ms, bool freeze) {
    std::array<float, SPECTRAL_BANDS> energy{};
    const bool wet = send > 0.001f;
    // Silence into bands at rest leaves them at rest with no energy: the
    // filtering can be passed over without changing a thing.
    const bool silent = all_zero(block.data(), block.size()) && bands_.at_rest();
    if (!silent) {
        // The sixteen bands as four groups of four, their states held in
        // registers through the block; energies add up in sample order.
        std::array<std::array<float, SPECTRAL_BANDS>, SPECTRAL_BLOCK> bp;
        const auto run_bands = [&](auto keep_outputs) {
            constexpr std::size_t GROUPS = SPECTRAL_BANDS / 4;
            std::array<Float4, GROUPS> a, g_damped, g2, s1, s2, e;
            for (std::size_t q = 0; q < GROUPS; ++q) {
                a[q] = load4(&bands_.a[4 * q]);
                g_damped[q] = load4(&bands_.g_damped[4 * q]);
                g2[q] = 2.f * load4(&bands_.g[4 * q]);
                s1[q] = load4(&bands_.s1[4 * q]);
                s2[q] = load4(&bands_.s2[4 * q]);
                e[q] = splat4(0.f);
            }
            for (std::size_t n = 0; n < SPECTRAL_BLOCK; ++n) {
                const Float4 x = splat4(block[n]);
                for (std::size_t q = 0; q < GROUPS; ++q) {
                    const Float4 band = band_pass_step(x, a[q], g_damped[q], g2[q], s1[q], s2[q]);
                    e[q] += band * band;
                    if constexpr (decltype(keep_outputs)::value) store4(&bp[n][4 * q], band);
                }
            }
            for (std::size_t q = 0; q < GROUPS; ++q) {
                store4(&bands_.s1[4 * q], flush4(s1[q]));
                store4(&bands_.s2[4 * q], flush4(s2[q]));
                store4(&energy[4 * q], e[q]);
            }
        };
        if (wet) {
            run_bands(std::true_type{});
        } else {
            run_bands(std::false_type{});
        }
        if (wet) {
            for (std::size_t n = 0; n < SPECTRAL_BLOCK; ++n) {
                float sum = 0.f;
                for (std::size_t k = 0; k < SPECTRAL_BANDS; ++k) sum += bp[n][k] * gains_[k];
                block[n] = (1.f - send) * block[n] + send * normalisation_ * sum;
            }
        }
    }
    if (freeze) return;
    // Once levels and gains have fallen to zero, silence keeps them there.
    if (silent && all_zero(levels_.data(), levels_.size()) && all_zero(gains_.data(), gains_.size())) return;
    update_gains(energy, gate, tilt, blur, smooth_ms);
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
    const float c =
        smooth_ms > 0.1f ? std::exp(-1.f / (smooth_ms * 0.001f * sample_rate_ / float(SPECTRAL_BLOCK))) : 0.f;
    for (std::size_t k = 0; k < SPECTRAL_BANDS; ++k)
        gains_[k] = flush(c * gains_[k] + (1.f - c) * weights[k]);
}

}  // namespace varek
