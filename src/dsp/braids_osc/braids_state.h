#pragma once
// The running state of the macro oscillator. The shapes share one record: a
// field belongs to the shapes named beside it.

#include <array>
#include <cstdint>

#include "dsp/braids_osc/braids_wave.h"

namespace varek {

inline constexpr std::uint32_t BRAIDS_RNG_SEED = 0x9e3779b9u;

struct BraidsGrain {
    float phase = 0.f;
    float amplitude = 0.f;
    float frequency = 0.f;  // Hz
};

struct BraidsAttractor {
    float x = 1.f;
    float y = 0.f;
    float z = 14.f;
};

// Harmonic weights of the additive shape, kept while its controls stay put.
struct HarmoWeights {
    std::array<float, 12> weights{};
    float total = 0.f;
    int count = -1;  // -1: not computed yet
    float timbre = 0.f;
    float color = 0.f;
};

struct BraidsState {
    float phase = 0.f;                      // main phase in cycles, every shape with a phase
    float phase2 = 0.f;                     // modulator: Fm, FeedFm, ChaosFm
    float sync_phase = 0.f;                 // hard-sync master
    std::array<float, 3> aux_phases{};      // TripleSaw, TripleRing
    std::array<float, 7> swarm_phases{};    // Swarm
    std::array<float, 3> formant_phases{};  // Vowel
    std::array<BraidsGrain, 4> grains{};    // Grain
    float grain_counter = 0.f;              // Grain: samples since the last grain
    float hold_counter = 0.f;               // Toy
    std::uint32_t rng = BRAIDS_RNG_SEED;    // FltNoise, TwinPk, Particle, Grain
    BraidsAttractor attractor{};            // Lorenz, Rossler; survives note starts
    BraidsWave last_shape = BraidsWave::CSaw;
    HarmoWeights harmo_weights{};  // a cache, not sound state

    // Memories: filter and feedback histories, cleared on a shape change and
    // after a non-finite output so one bad sample cannot poison them.
    float feedback = 0.f;             // FeedFm/ChaosFm modulator, ResBp input, Swarm raw sum
    float svf_low = 0.f;              // FltNoise
    float svf_band = 0.f;             // FltNoise
    float swarm_hp = 0.f;             // Swarm high-pass output
    std::array<float, 3> res_prev{};  // TwinPk (first two), Particle
    float hold_value = 0.f;           // Toy
    std::array<float, 5> fof_prev{};  // VowelFof

    void clear_memories() {
        feedback = svf_low = svf_band = swarm_hp = hold_value = 0.f;
        res_prev = {};
        fof_prev = {};
    }
};

}  // namespace varek
