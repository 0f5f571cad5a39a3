/*
 * Copies every published atomic of the metrics into a plain MetricsFrame for the drawing server.
 */
#include "engine/synth/metrics.h"

namespace varek {

MetricsFrame KalidrawMetrics::to_frame() const {
    constexpr auto RELAXED = std::memory_order_relaxed;
    MetricsFrame frame;
    frame.protocol_version = KALIDRAW_PROTOCOL_VERSION;
    // Sequence and trigger counts load with the default sequentially consistent order. Every other
    // field loads relaxed, so one frame may mix values from two blocks.
    frame.sequence = sequence_.load();
    frame.playing = playing_.load(RELAXED);
    frame.bpm = bpm_.load(RELAXED);
    frame.pattern = pattern_.load(RELAXED);
    frame.step = step_.load(RELAXED);
    for (std::size_t c = 0; c < KALIDRAW_CHANNELS; ++c) {
        ChannelMetrics& out = frame.channels[c];
        out.peak = peak_[c].load(RELAXED);
        out.rms = rms_[c].load(RELAXED);
        out.trigger_count = trigger_count_[c].load();
        out.last_velocity = last_velocity_[c].load(RELAXED);
        out.spectral_centroid = spectral_centroid_[c].load(RELAXED);
        out.spectral_flux = spectral_flux_[c].load(RELAXED);
        out.envelope_phase = envelope_phase_[c].load(RELAXED);
        for (std::size_t b = 0; b < KALIDRAW_BANDS; ++b) {
            // Each channel's four band energies are copied in band order.
            out.band_energy[b] = band_energy_[c][b].load(RELAXED);
        }
    }
    return frame;
}

}  // namespace varek
