#pragma once
// Cluster oscillator: up to six sine or square partials at fixed inharmonic
// ratios, the classic recipe for metallic cymbal and cowbell tones. Spread
// stretches the ratios away from 2.

#include <array>
#include <cstdint>

namespace varek {

enum class ClusterSet : std::uint8_t {
    Classic808 = 0,
    Cymbal = 1,
    Gamelan = 2,
};

enum class ClusterWave : std::uint8_t {
    Sine = 0,
    Square = 1,  // any non-zero value plays squares
};

inline constexpr std::size_t CLUSTER_PARTIALS = 6;

inline constexpr std::array<std::array<float, CLUSTER_PARTIALS>, 3> CLUSTER_RATIOS = {{
    {1.0f, 1.4835f, 1.8027f, 2.549f, 2.6358f, 3.9027f},  // Classic808
    {1.0f, 1.342f, 1.826f, 2.411f, 3.145f, 4.023f},      // Cymbal
    {1.0f, 2.32f, 3.57f, 4.98f, 5.21f, 6.83f},           // Gamelan
}};

class ClusterOscillator {
public:
    // Main thread (or the audio thread between notes). Phases are kept.
    void set_sample_rate(float rate) { sample_rate_ = rate; }

    // Audio thread, at note start: all partial phases back to 0.
    void reset() { partial_phases_ = {}; }

    // Audio thread, once per block: how many partials sound (held to 6 at most).
    void set_partial_count(std::uint64_t count) {
        partial_count_ = count < CLUSTER_PARTIALS ? count : CLUSTER_PARTIALS;
    }

    // Audio thread, per sample. `frequency` in Hz, `spread` 0..1.
    float next_sample(float frequency, float spread, ClusterSet set, ClusterWave wave);

private:
    std::array<float, CLUSTER_PARTIALS> partial_phases_{};
    std::uint64_t partial_count_ = CLUSTER_PARTIALS;
    float sample_rate_ = 44100.f;
};

}  // namespace varek
