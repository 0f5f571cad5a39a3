/*
 * Renders a grain cloud from a table: load_source fills it, stops all grains and arms the clock,
 * and each render call adds 64 samples, starting a grain in the first idle slot every `interval`
 * samples and summing each active grain's Hann-windowed read. start_grain draws three uniforms per
 * grain for start, speed and amplitude. Slots, clock and generator carry over between calls;
 * without load_source the first grain waits a full interval.
 */
#include "dsp/granular_oscillator.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace varek {

void GranularOscillator::load_source(std::span<const float, GRANULAR_SOURCE_SAMPLES> samples) {
    // i / 4 maps cells 0..3 to sample 0 and 4..7 to sample 1, so 512 samples fill 2048 cells.
    for (std::size_t i = 0; i < GRANULAR_SOURCE_CELLS; ++i) source_[i] = samples[i / 4];
    for (GrainSlot& slot : grain_slots_) slot.active = false;
    clock_armed_ = true;
}

void GranularOscillator::start_grain(GrainSlot& slot, float base_increment, float scatter,
                                     float window_increment) {
    const float u1 = next_uniform();
    const float u2 = next_uniform();
    const float u3 = next_uniform();
    // Scatter 0 starts every grain at cell 0; scatter 1 anywhere in the table.
    slot.position = float(GRANULAR_SOURCE_CELLS) * scatter * u1;
    // Speed varies by under ±10% at scatter 1, since u2 - 0.5 lies in [-0.5, 0.5).
    slot.increment = base_increment * (1.f + 0.2f * scatter * (u2 - 0.5f));
    slot.window_phase = 0.f;
    slot.window_increment = window_increment;
    slot.amplitude = 0.7f + 0.3f * u3;
    slot.active = true;
}

void GranularOscillator::render(std::span<float, GRANULAR_BLOCK> out, float frequency, float grain_size_ms,
                                float scatter, float density, float pitch) {
    constexpr float CELLS = float(GRANULAR_SOURCE_CELLS);
    constexpr float TWO_PI = 2.f * std::numbers::pi_v<float>;
    // Samples between starts: density 20 at 44100 Hz gives 2205; density counts as at least 0.1.
    const float interval = std::max(sample_rate_ / std::max(density, 0.1f), 1.f);
    // 10 ms at 44100 Hz truncates to 441 samples, clamped to 64..2048.
    const float wanted = std::trunc(grain_size_ms * 0.001f * sample_rate_);
    float length = wanted > 0.f ? wanted : 0.f;
    if (length <= 64.f) length = 64.f;
    length = std::min(length, CELLS);
    const float window_increment = 1.f / length;
    // One table pass per period: 110 Hz, pitch 1, 44100 Hz steps about 5.11 cells a sample.
    const float base_increment = frequency * pitch / sample_rate_ * CELLS;

    for (float& sample : out) {
        grain_clock_ += 1.f;
        if (clock_armed_ || grain_clock_ >= interval) {
            if (clock_armed_) {
                grain_clock_ = 0.f;
                clock_armed_ = false;
            } else {
                // Subtracting keeps the fractional remainder, so a non-whole interval averages
                // out.
                grain_clock_ -= interval;
            }
            const auto idle = std::find_if(grain_slots_.begin(), grain_slots_.end(),
                                           [](const GrainSlot& g) { return !g.active; });
            // With all eight slots busy, this start is skipped.
            if (idle != grain_slots_.end()) start_grain(*idle, base_increment, scatter, window_increment);
        }

        float sum = 0.f;
        for (GrainSlot& g : grain_slots_) {
            if (!g.active) continue;
            // Reads wrap to the table; a negative (or non-number) position reads cell 0.
            std::size_t cell = 0;
            if (g.position >= 0.f && g.position < CELLS) {
                cell = std::size_t(g.position);
            } else if (g.position >= CELLS) {
                const float wrapped = std::fmod(std::trunc(g.position), CELLS);  // a huge increment
                cell = wrapped >= 0.f ? std::size_t(wrapped) : 0;
            }
            const float window = 0.5f - 0.5f * std::cos(TWO_PI * g.window_phase);
            sum += window * source_[cell] * g.amplitude;
            g.position += g.increment;
            if (g.position >= CELLS) g.position -= CELLS;
            g.window_phase += g.window_increment;
            if (g.window_phase >= 1.f) g.active = false;
        }
        sample += 0.25f * sum;
    }
}

}  // namespace varek
