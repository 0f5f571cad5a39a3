#pragma once
// The first noise source of a voice layer (prefix "noise__", group "Noise"):
// its `level` ("Noise Mix") is the layer's oscillator-to-noise balance, then
// the shared noise-source parameters.

#include "params/noise_source_params.h"

namespace varek {

struct NoiseParams : NoiseSourceParams {
    // Any thread but the audio thread.
    NoiseParams();

    FloatParam level{"Noise Mix", 0.f, FloatRange::linear(0.f, 1.f)};

    // Main thread. The 24 entries in declared order, empty group paths.
    ParamMap param_map();
};

template <GroupOf<NoiseParams> G, class V>
void visit_params(G& g, V&& v) {
    v.param("level", g.level);
    visit_noise_source_params(g, v);
}

inline ParamMap NoiseParams::param_map() {
    return list_params(*this);
}

}  // namespace varek
