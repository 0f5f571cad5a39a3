#pragma once
// One morphable sound layer of a channel: 9 parameters of its own, then the
// two oscillators, two noise sources, the filter, the effects, two LFOs and
// two modulation envelopes, 314 host parameters in all.

#include "framework/params/bool_param.h"
#include "framework/params/enum_param.h"
#include "framework/params/float_param.h"
#include "params/channel_enums.h"
#include "params/filter_params.h"
#include "params/fx_params.h"
#include "params/lfo_params.h"
#include "params/mod_env_params.h"
#include "params/noise2_params.h"
#include "params/noise_params.h"
#include "params/osc2_params.h"
#include "params/osc_params.h"
#include "params/param_visit.h"

namespace varek {

struct VoiceLayerParams {
    FloatParam pan{"Pan", 0.f, FloatRange::linear(-1.f, 1.f)};
    FloatParam level{"Level", -6.f, FloatRange::linear(-60.f, 6.f)};  // dB
    FloatParam vel_osc{"Vel > Osc", 0.f, FloatRange::linear(0.f, 1.f)};
    FloatParam vel_noise{"Vel > Noise", 0.f, FloatRange::linear(0.f, 1.f)};
    FloatParam vel_mod{"Vel > Mod", 0.f, FloatRange::linear(0.f, 1.f)};
    EnumParam sat_topology{"Sat Topology", SAT_TOPOLOGY_NAMES, 0};
    FloatParam feedback_amount{"Feedback", 0.f, FloatRange::linear(0.f, 1.f)};
    BoolParam osc_ring_mod{"OSC Ring Mod", false};
    EnumParam hat_mode{"Hat Mode", HAT_MODE_NAMES, 0};

    OscParams osc;
    Osc2Params osc2;
    NoiseParams noise;
    Noise2Params noise2;
    FilterParams filter;
    FxParams fx;
    LfoParams lfo1;
    LfoParams lfo2;
    ModEnvParams me1;
    ModEnvParams me2;

    // A layer keeps no state beyond its parameters. Should one ever need a
    // persisted field (see params/persisted_fields.h), it goes here.

    // Main thread. The 314 entries: own parameters with an empty group path,
    // then each section under its prefix and group name.
    ParamMap param_map();
};

template <GroupOf<VoiceLayerParams> G, class V>
void visit_params(G& g, V&& v) {
    v.param("pan", g.pan);
    v.param("level", g.level);
    v.param("vel_osc", g.vel_osc);
    v.param("vel_noise", g.vel_noise);
    v.param("vel_mod", g.vel_mod);
    v.param("sat_topology", g.sat_topology);
    v.param("feedback_amount", g.feedback_amount);
    v.param("osc_ring_mod", g.osc_ring_mod);
    v.param("hat_mode", g.hat_mode);
    v.group("osc__", "Oscillator", g.osc);
    v.group("osc2__", "Oscillator 2", g.osc2);
    v.group("noise__", "Noise", g.noise);
    v.group("noise2__", "Noise 2", g.noise2);
    v.group("filter__", "Filter", g.filter);
    v.group("_", "FX", g.fx);
    v.group("lfo1__", "LFO 1", g.lfo1);
    v.group("lfo2__", "LFO 2", g.lfo2);
    v.group("me1__", "Mod Env 1", g.me1);
    v.group("me2__", "Mod Env 2", g.me2);
}

inline ParamMap VoiceLayerParams::param_map() {
    return list_params(*this);
}

}  // namespace varek
