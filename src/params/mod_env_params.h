#pragma once
// One modulation envelope of a voice layer ("me1__"/"Mod Env 1",
// "me2__"/"Mod Env 2"): attack, decay and release in seconds, sustain 0..1.

#include "framework/params/bool_param.h"
#include "framework/params/enum_param.h"
#include "framework/params/float_param.h"
#include "params/channel_enums.h"
#include "params/mod_slot.h"
#include "params/param_visit.h"

namespace varek {

struct ModEnvParams {
    FloatParam attack{"ME Atk", 0.f, FloatRange::skewed(0.f, 10.f, 0.5f)};
    FloatParam decay{"ME Dcy", 1.f, FloatRange::skewed(0.f, 10.f, 0.5f)};
    FloatParam sustain{"ME Sus", 0.f, FloatRange::linear(0.f, 1.f)};
    FloatParam release{"ME Rel", 1.f, FloatRange::skewed(0.f, 10.f, 0.5f)};
    BoolParam retrig{"ME Retrig", true};
    EnumParam curve{"ME Curve", ENV_CURVE_NAMES, 0};
    ModSlots slots = make_mod_slots();

    // Main thread. The 36 entries in declared order, empty group paths.
    ParamMap param_map();
};

template <GroupOf<ModEnvParams> G, class V>
void visit_params(G& g, V&& v) {
    v.param("attack", g.attack);
    v.param("decay", g.decay);
    v.param("sustain", g.sustain);
    v.param("release", g.release);
    v.param("retrig", g.retrig);
    v.param("curve", g.curve);
    visit_mod_slots(g.slots, v);
}

inline ParamMap ModEnvParams::param_map() {
    return list_params(*this);
}

}  // namespace varek
