#pragma once
// The first oscillator of a voice layer (prefix "osc__", group "Oscillator"):
// the shared oscillator controls plus the sub-oscillator level.

#include "params/oscillator_params.h"

namespace varek {

struct OscParams : OscillatorParams {
    // Any thread but the audio thread.
    OscParams();

    FloatParam sub_level{"Sub", 0.f, FloatRange::linear(0.f, 1.f)};

    // Main thread. The 28 entries in declared order, empty group paths.
    ParamMap param_map();
};

template <GroupOf<OscParams> G, class V>
void visit_params(G& g, V&& v) {
    visit_oscillator_head(g, v);
    v.param("sub_level", g.sub_level);
    visit_oscillator_tail(g, v);
}

inline ParamMap OscParams::param_map() {
    return list_params(*this);
}

}  // namespace varek
