#pragma once
// The second oscillator of a voice layer (prefix "osc2__", group
// "Oscillator 2"): an on switch (off by default), the shared oscillator
// controls, its own level and the balance between the two oscillators. It
// has no sub-oscillator level but keeps the sub bypass.

#include "params/oscillator_params.h"

namespace varek {

struct Osc2Params : OscillatorParams {
    // Any thread but the audio thread.
    Osc2Params();

    BoolParam enable{"Osc2 Enable", false};
    FloatParam level{"Osc2 Lvl", 1.f, FloatRange::linear(0.f, 1.f)};
    FloatParam layer_mix{"Osc Layer Mix", 0.5f, FloatRange::linear(0.f, 1.f)};

    // Main thread. The 30 entries in declared order, empty group paths.
    ParamMap param_map();
};

template <GroupOf<Osc2Params> G, class V>
void visit_params(G& g, V&& v) {
    v.param("enable", g.enable);
    visit_oscillator_head(g, v);
    v.param("level", g.level);
    v.param("layer_mix", g.layer_mix);
    visit_oscillator_tail(g, v);
}

inline ParamMap Osc2Params::param_map() {
    return list_params(*this);
}

}  // namespace varek
