#include "plugin/engine_transport.h"

namespace varek {

TransportInput engine_transport(const PluginParams& params, const Transport& host) {
    TransportInput out;
    if (params.host_sync.value()) {
        out.tempo = host.tempo ? float(*host.tempo) : params.tempo.value();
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
