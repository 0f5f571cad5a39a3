#include "plugin/engine_transport.h"

#include <cmath>

namespace varek {

namespace {

// A host's tempo that is no tempo (not a number, endless once in single
// precision, zero or negative) counts as none: synced LFOs and delays divide
// by it, and one such block would leave them not-a-number for good.
std::optional<float> usable_tempo(const std::optional<double>& tempo) {
    if (!tempo) return std::nullopt;
    const auto bpm = float(*tempo);
    if (!std::isfinite(bpm) || !(bpm > 0.f)) return std::nullopt;
    return bpm;
}

}  // namespace

TransportInput engine_transport(const PluginParams& params, const Transport& host) {
    TransportInput out;
    if (params.host_sync.value()) {
        out.tempo = usable_tempo(host.tempo).value_or(params.tempo.value());
        out.position_valid = host.pos_beats.has_value();
        out.beats = host.pos_beats.value_or(0.0);
        out.playing = host.playing;
    } else {
        out.tempo = params.tempo.value();
        out.playing = (host.playing || host.own_clock_free) && params.seq_run.value();
    }
    return out;
}

}  // namespace varek
