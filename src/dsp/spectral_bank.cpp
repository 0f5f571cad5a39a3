#include "dsp/spectral_bank.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <mutex>
#include <numbers>

#include "dsp/flush.h"
#include "dsp/silence.h"

namespace varek {

namespace {

// Damping 0.25 of the state-variable band-passes: a Q of 4.
constexpr float BAND_DAMPING = 0.25f;
constexpr std::size_t NORMALISATION_LENGTH = 4096;

// Audio thread. One sample through a state-variable band-pass (`g2` is
// twice its g).
inline float band_pass_step(float x, float a, float g_damped, float g2, float& s1, float& s2) {
    const float v = a * (x - g_damped * s1 - s2);
    const float s1_next = s1 + 2.f * v;
    const float band = s1_next - v;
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

// Eight bands side by side; where the processor has AVX in one register.
using EightBands = float __attribute__((vector_size(32)));
using EightMasks = std::int32_t __attribute__((vector_size(32)));

// What one bank's band loop reads and writes: its coefficients and states
// (16 bands each), its input block, the bands' energies over the block and,
// when not null, every band's output of every sample.
struct BandRun {
    const float* a;
    const float* g_damped;
    const float* g;
    float* s1;
    float* s2;
    const float* block;
    float* energy;
    std::array<std::array<float, SPECTRAL_BANDS>, SPECTRAL_BLOCK>* outputs;
};

// Audio thread. The sixteen bands of each of SIDES banks over their blocks,
// the banks side by side in one loop (their states in registers through the
// block, two groups of eight bands each): one bank's recursions alone leave
// the processor waiting. Energies add up in sample order.
template <std::size_t SIDES>
[[gnu::always_inline]] inline void run_bands(const std::array<BandRun, SIDES>& runs) {
    constexpr std::size_t GROUPS = SPECTRAL_BANDS / 8;
    // (No helper takes or gives eight lanes: their calling convention would
    // depend on AVX.)
    EightBands a[SIDES][GROUPS], g_damped[SIDES][GROUPS], g2[SIDES][GROUPS];
    EightBands s1[SIDES][GROUPS], s2[SIDES][GROUPS], e[SIDES][GROUPS];
    for (std::size_t s = 0; s < SIDES; ++s)
        for (std::size_t q = 0; q < GROUPS; ++q) {
            std::memcpy(&a[s][q], runs[s].a + 8 * q, sizeof(EightBands));
            std::memcpy(&g_damped[s][q], runs[s].g_damped + 8 * q, sizeof(EightBands));
            std::memcpy(&g2[s][q], runs[s].g + 8 * q, sizeof(EightBands));
            g2[s][q] *= 2.f;
            std::memcpy(&s1[s][q], runs[s].s1 + 8 * q, sizeof(EightBands));
            std::memcpy(&s2[s][q], runs[s].s2 + 8 * q, sizeof(EightBands));
            e[s][q] = EightBands{};
        }
    for (std::size_t n = 0; n < SPECTRAL_BLOCK; ++n)
        for (std::size_t s = 0; s < SIDES; ++s) {
            const float in = runs[s].block[n];
            const EightBands x = {in, in, in, in, in, in, in, in};
            for (std::size_t q = 0; q < GROUPS; ++q) {
                // band_pass_step, lane by lane.
                const EightBands v = a[s][q] * (x - g_damped[s][q] * s1[s][q] - s2[s][q]);
                const EightBands s1_next = s1[s][q] + 2.f * v;
                const EightBands band = s1_next - v;
                s1[s][q] = s1_next;
                s2[s][q] += g2[s][q] * band;
                e[s][q] += band * band;
                if (runs[s].outputs != nullptr)
                    std::memcpy(&(*runs[s].outputs)[n][8 * q], &band, sizeof band);
            }
        }
    for (std::size_t s = 0; s < SIDES; ++s)
        for (std::size_t q = 0; q < GROUPS; ++q) {
            for (EightBands* state : {&s1[s][q], &s2[s][q]}) {
                EightMasks bits;
                std::memcpy(&bits, state, sizeof bits);
                bits &= 0x7fffffff;
                EightBands magnitude;
                std::memcpy(&magnitude, &bits, sizeof magnitude);
                *state = magnitude < FLUSH_THRESHOLD ? EightBands{} : *state;  // flush()
            }
            std::memcpy(runs[s].s1 + 8 * q, &s1[s][q], sizeof(EightBands));
            std::memcpy(runs[s].s2 + 8 * q, &s2[s][q], sizeof(EightBands));
            std::memcpy(runs[s].energy + 8 * q, &e[s][q], sizeof(EightBands));
        }
}

__attribute__((target_clones("avx", "default"))) void run_bands_of_one(const BandRun& run) {
    run_bands<1>({run});
}
__attribute__((target_clones("avx", "default"))) void run_bands_of_two(const BandRun& left,
                                                                       const BandRun& right) {
    run_bands<2>({left, right});
}

}  // namespace

void SpectralBank::reset() {
    bands_.s1.fill(0.f);
    bands_.s2.fill(0.f);
    levels_.fill(0.f);
    gains_.fill(1.f);
}

void SpectralBank::clear_bands() {
    bands_.s1.fill(0.f);
    bands_.s2.fill(0.f);
}

void SpectralBank::clear_levels() {
    levels_.fill(0.f);
    gains_.fill(0.f);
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
    process_banks<1>({this}, {block.data()}, send, gate, tilt, blur, smooth_ms, freeze);
}

void SpectralBank::process_pair(SpectralBank& left, SpectralBank& right, std::span<float, SPECTRAL_BLOCK> l,
                                std::span<float, SPECTRAL_BLOCK> r, float send, float gate, float tilt,
                                float blur, float smooth_ms, bool freeze) {
    process_banks<2>({&left, &right}, {l.data(), r.data()}, send, gate, tilt, blur, smooth_ms, freeze);
}

template <std::size_t SIDES>
void SpectralBank::process_banks(const std::array<SpectralBank*, SIDES>& banks,
                                 const std::array<float*, SIDES>& blocks, float send, float gate, float tilt,
                                 float blur, float smooth_ms, bool freeze) {
    const bool wet = send > SPECTRAL_SEND_OFF;
    std::array<std::array<float, SPECTRAL_BANDS>, SIDES> energy{};
    std::array<std::array<std::array<float, SPECTRAL_BANDS>, SPECTRAL_BLOCK>, SIDES> bp;
    std::array<BandRun, SIDES> runs;
    std::array<bool, SIDES> silent;
    for (std::size_t s = 0; s < SIDES; ++s) {
        Bands& bands = banks[s]->bands_;
        // Silence into bands at rest leaves them at rest with no energy: the
        // filtering can be passed over without changing a thing.
        silent[s] = all_zero(blocks[s], SPECTRAL_BLOCK) && bands.at_rest();
        runs[s] = BandRun{bands.a.data(),   bands.g_damped.data(), bands.g.data(),
                          bands.s1.data(),  bands.s2.data(),       blocks[s],
                          energy[s].data(), wet ? &bp[s] : nullptr};
    }
    if constexpr (SIDES == 2) {
        if (!silent[0] && !silent[1]) {
            run_bands_of_two(runs[0], runs[1]);
        } else {
            for (std::size_t s = 0; s < SIDES; ++s)
                if (!silent[s]) run_bands_of_one(runs[s]);
        }
    } else {
        if (!silent[0]) run_bands_of_one(runs[0]);
    }
    for (std::size_t s = 0; s < SIDES; ++s) {
        SpectralBank& bank = *banks[s];
        float* block = blocks[s];
        if (!silent[s] && wet) {
            for (std::size_t n = 0; n < SPECTRAL_BLOCK; ++n) {
                float sum = 0.f;
                for (std::size_t k = 0; k < SPECTRAL_BANDS; ++k) sum += bp[s][n][k] * bank.gains_[k];
                block[n] = (1.f - send) * block[n] + send * bank.normalisation_ * sum;
            }
        }
        if (freeze) continue;
        // Once levels and gains have fallen to zero, silence keeps them there.
        if (silent[s] && all_zero(bank.levels_.data(), bank.levels_.size()) &&
            all_zero(bank.gains_.data(), bank.gains_.size()))
            continue;
        bank.update_gains(energy[s], gate, tilt, blur, smooth_ms);
    }
}

SpectralGate SpectralGate::at(float threshold_db) {
    // Levels a ten-thousandth away from the threshold's own level lie
    // 0.0009 dB from it, where the logarithm's rounding (far below that)
    // cannot move them across.
    const double level = std::pow(10.0, double(threshold_db) / 20.0);
    return {threshold_db, float(level * (1.0 - 1e-4)), float(level * (1.0 + 1e-4))};
}

bool SpectralGate::passes(float level) const {
    const float x = std::max(level, 1e-6f);
    if (x > surely_above) return true;
    if (x < surely_below) return false;
    return 20.f * std::log10(x) > threshold_db;
}

float SpectralBank::smoothing(float smooth_ms) {
    if (smooth_ms != smoothing_.ms) {
        const float c = smooth_ms > 0.1f
                            ? std::exp(-1.f / (smooth_ms * 0.001f * sample_rate_ / float(SPECTRAL_BLOCK)))
                            : 0.f;
        smoothing_ = {smooth_ms, c};
    }
    return smoothing_.coeff;
}

void SpectralBank::update_gains(const std::array<float, SPECTRAL_BANDS>& energy, float gate, float tilt,
                                float blur, float smooth_ms) {
    const float threshold_db = -80.f * (1.f - std::clamp(gate, 0.f, 1.f));
    if (!(threshold_db == gate_.threshold_db)) gate_ = SpectralGate::at(threshold_db);
    std::array<float, SPECTRAL_BANDS> weights{};
    for (std::size_t k = 0; k < SPECTRAL_BANDS; ++k) {
        const float rms = std::sqrt(energy[k] / float(SPECTRAL_BLOCK));
        // Fast rise, slow fall.
        const float m = levels_[k] < rms ? 0.75f : 0.97f;
        levels_[k] = flush(levels_[k] * m + rms * (1.f - m));
        const float ramp = -1.f + 2.f * float(k) / float(SPECTRAL_BANDS - 1);
        weights[k] = gate_.passes(levels_[k]) ? std::max(1.f + tilt * ramp, 0.f) : 0.f;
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
    const float c = smoothing(smooth_ms);
    for (std::size_t k = 0; k < SPECTRAL_BANDS; ++k)
        gains_[k] = flush(c * gains_[k] + (1.f - c) * weights[k]);
}

}  // namespace varek
