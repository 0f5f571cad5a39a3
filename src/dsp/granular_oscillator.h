#pragma once
// Granular oscillator: up to eight overlapping Hann-windowed grains read from
// a 2048-cell table that the voice fills from its macro oscillator at every
// note start. Grain size, scatter, density and pitch shape the cloud.

#include <array>
#include <cstddef>
#include <span>

#include "dsp/xoshiro128_plus.h"

namespace varek {

inline constexpr std::size_t GRANULAR_SOURCE_CELLS = 2048;
inline constexpr std::size_t GRANULAR_SOURCE_SAMPLES = 512;  // each fills four cells
inline constexpr std::size_t GRANULAR_SLOTS = 8;
inline constexpr std::size_t GRANULAR_BLOCK = 64;

struct GrainSlot {
    float position = 0.f;      // read position in cells, 0 <= position < 2048
    float increment = 0.f;     // cells per output sample
    float window_phase = 0.f;  // 0..1
    float window_increment = 0.f;
    float amplitude = 0.f;
    bool active = false;
};

class GranularOscillator {
public:
    // Main thread, when the voice's rate changes.
    void set_sample_rate(float rate) { sample_rate_ = rate; }

    // Audio thread, at note start: the table takes the 512 macro-oscillator
    // samples (each repeated in four cells), all grains stop, and the next
    // rendered sample starts a grain.
    void load_source(std::span<const float, GRANULAR_SOURCE_SAMPLES> samples);

    // Audio thread, per block: adds 64 samples into `out`. `frequency` in Hz,
    // `grain_size_ms` 1..500, `scatter` 0..1, `density` 0.5..200 grains per
    // second, `pitch` 0.25..4 (the voice clamps them).
    void render(std::span<float, GRANULAR_BLOCK> out, float frequency, float grain_size_ms, float scatter,
                float density, float pitch);

    // Any thread, for inspection.
    const std::array<GrainSlot, GRANULAR_SLOTS>& grain_slots() const { return grain_slots_; }

private:
    void start_grain(GrainSlot& slot, float base_increment, float scatter, float window_increment);
    // One step of the grain generator mapped to [0, 1).
    float next_uniform() { return float(noise_.next()) * 0x1p-32f; }

    std::array<GrainSlot, GRANULAR_SLOTS> grain_slots_{};
    std::array<float, GRANULAR_SOURCE_CELLS> source_{};
    Xoshiro128Plus noise_{0xb58fe650u, 0xe6c6c8e6u, 0xdb63e3e2u, 0x7a4771d6u};
    float grain_clock_ = 0.f;
    bool clock_armed_ = false;  // set at note start: the next sample starts a grain
    float sample_rate_ = 44100.f;
};

}  // namespace varek
