// The audio thread's side of KalidrawMetrics: fixed work, no allocation, no
// lock, no system call.

#include <algorithm>
#include <cmath>

#include "engine/synth/metrics.h"
#include "engine/synth/relaxed_order.h"

namespace varek {
namespace {

// Per-block decay of the hit envelope; below the floor it snaps to zero so a
// hit fades out after a bounded number of blocks.
constexpr float ENVELOPE_DECAY = 0.97f;
constexpr float ENVELOPE_FLOOR = 0.001f;
// Below this RMS a block counts as silent for the crest measure.
constexpr float SILENT_RMS = 1e-6f;

float clamp01_finite(float x) {
    if (!std::isfinite(x)) return 0.f;
    return std::clamp(x, 0.f, 1.f);
}

float sanitise(float x) {
    if (!std::isfinite(x) || x < 0.f) return 0.f;
    return x;
}

}  // namespace

void KalidrawMetrics::update_block(bool playing, float bpm, std::uint64_t pattern, std::uint64_t step,
                                   const ChannelValues& peaks, const ChannelValues& rms) {
    playing_.store(playing, RELAXED);
    bpm_.store(sanitise(bpm), RELAXED);
    pattern_.store(pattern, RELAXED);
    step_.store(step, RELAXED);

    for (std::size_t c = 0; c < KALIDRAW_CHANNELS; ++c) {
        const float p = sanitise(peaks[c]);
        const float r = sanitise(rms[c]);
        peak_[c].store(p, RELAXED);
        rms_[c].store(r, RELAXED);

        // Crest factor squashed into 0..1: a steady sine gives about 0.14,
        // a lone transient in a quiet block approaches 1.
        const float g = r > SILENT_RMS ? std::tanh((p / r) / 10.f) : 0.f;
        spectral_centroid_[c].store(clamp01_finite(g), RELAXED);

        // No rise (a zero of either sign) is its own flux, without a tanh.
        const float rise = std::max(r - prev_rms_[c].load(RELAXED), 0.f);
        spectral_flux_[c].store(rise > 0.f ? clamp01_finite(std::tanh(10.f * rise)) : rise, RELAXED);
        prev_rms_[c].store(r, RELAXED);

        float e = ENVELOPE_DECAY * envelope_[c].load(RELAXED);
        if (e < ENVELOPE_FLOOR) e = 0.f;
        envelope_[c].store(e, RELAXED);
        envelope_phase_[c].store(clamp01_finite(e), RELAXED);

        band_energy_[c][0].store(clamp01_finite(2.f * r * (1.f - g)), RELAXED);
        band_energy_[c][1].store(clamp01_finite(r * (1.f - 0.5f * g)), RELAXED);
        band_energy_[c][2].store(clamp01_finite(r * g), RELAXED);
        band_energy_[c][3].store(clamp01_finite(0.5f * p * g), RELAXED);
    }

    sequence_.fetch_add(1);
}

void KalidrawMetrics::record_trigger(std::size_t channel, float velocity) {
    if (channel >= KALIDRAW_CHANNELS) return;
    trigger_count_[channel].fetch_add(1);
    last_velocity_[channel].store(clamp01_finite(velocity), RELAXED);
    envelope_[channel].store(1.f, RELAXED);
}

}  // namespace varek
