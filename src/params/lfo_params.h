#pragma once
// One LFO of a voice layer ("lfo1__"/"LFO 1", "lfo2__"/"LFO 2"): a free rate
// in Hz, or with Sync on a cycle of `sync_div` beats at the current tempo.

#include "framework/params/bool_param.h"
#include "framework/params/enum_param.h"
#include "framework/params/float_param.h"
#include "params/channel_enums.h"
#include "params/mod_slot.h"
#include "params/param_visit.h"

namespace varek {

struct LfoParams {
    EnumParam wave{"LFO Wave", LFO_WAVE_NAMES, 0};
    FloatParam rate{"LFO Rate", 1.f, FloatRange::skewed(0.1f, 50.f, 0.5f)};
    EnumParam polarity{"LFO Pol", LFO_POLARITY_NAMES, 0};
    BoolParam retrig{"LFO Retrig", true};
    BoolParam sync_enabled{"LFO Sync", false};
    EnumParam sync_div{"LFO Div", SYNC_DIVISION_NAMES, int(SyncDivision::Div1_4)};
    ModSlots slots = make_mod_slots();

    // Main thread. The 36 entries in declared order, empty group paths.
    ParamMap param_map();
};

template <GroupOf<LfoParams> G, class V>
void visit_params(G& g, V&& v) {
    v.param("wave", g.wave);
    v.param("rate", g.rate);
    v.param("polarity", g.polarity);
    v.param("retrig", g.retrig);
    v.param("sync_enabled", g.sync_enabled);
    v.param("sync_div", g.sync_div);
    visit_mod_slots(g.slots, v);
}

inline ParamMap LfoParams::param_map() {
    return list_params(*this);
}

}  // namespace varek
