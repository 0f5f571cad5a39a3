#pragma once
// The second noise source of a voice layer (prefix "noise2__", group
// "Noise 2"): an on switch (off by default), its own level, the balance
// between the two noise sources (also shown as "Noise Mix"; hosts tell the
// two apart by identifier), then the shared noise-source parameters.

#include "params/noise_source_params.h"

namespace varek {

struct Noise2Params : NoiseSourceParams {
    // Any thread but the audio thread.
    Noise2Params();

    BoolParam enable{"Noise2 En", false};
    FloatParam level{"Noise2 Lvl", 1.f, FloatRange::linear(0.f, 1.f)};
    FloatParam layer_mix{"Noise Mix", 0.5f, FloatRange::linear(0.f, 1.f)};

    // Main thread. The 26 entries in declared order, empty group paths.
    ParamMap param_map();
};

template <GroupOf<Noise2Params> G, class V>
void visit_params(G& g, V&& v) {
    v.param("enable", g.enable);
    v.param("level", g.level);
    v.param("layer_mix", g.layer_mix);
    visit_noise_source_params(g, v);
}

inline ParamMap Noise2Params::param_map() {
    return list_params(*this);
}

}  // namespace varek
