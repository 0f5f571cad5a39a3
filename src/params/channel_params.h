#pragma once
// One drum channel's host parameters: 8 channel-level parameters, which the
// morph leaves alone, and the two voice layers A ("_", "Voice A") and B
// ("b__", "Voice B") that the morph crossfades: 636 parameters.
//
// Copying a ChannelParams copies definitions and current values; assigning
// one into the tree keeps every parameter object where it is, so handles that
// hosts and the editor hold stay valid (main thread, while no host edit runs).

#include "framework/params/enum_param.h"
#include "framework/params/float_param.h"
#include "params/channel_enums.h"
#include "params/param_visit.h"
#include "params/voice_layer_params.h"

namespace varek {

struct ChannelParams {
    EnumParam archetype{"Archetype", ARCHETYPE_NAMES, 0};
    EnumParam choke_group{"Choke Grp", CHOKE_GROUP_NAMES, 0};
    EnumParam filter_drive_type{"Drive Type", DRIVE_TYPE_NAMES, 0};
    FloatParam trans_attack{"Trans Atk", 0.f, FloatRange::linear(-1.f, 1.f)};
    FloatParam trans_sustain{"Trans Sus", 0.f, FloatRange::linear(-1.f, 1.f)};
    FloatParam comp_thresh{"Comp Thr", 0.f, FloatRange::linear(-60.f, 0.f)};
    FloatParam comp_ratio{"Comp Ratio", 1.f, FloatRange::linear(1.f, 20.f)};
    EnumParam sc_source{"SC Source", SIDECHAIN_SOURCE_NAMES, 0};

    VoiceLayerParams layer_a;
    VoiceLayerParams layer_b;

    // Main thread. The 636 entries: own parameters, then layer A's and
    // layer B's under their prefixes and groups.
    ParamMap param_map();
};

template <GroupOf<ChannelParams> G, class V>
void visit_params(G& g, V&& v) {
    v.param("archetype", g.archetype);
    v.param("choke_group", g.choke_group);
    v.param("filter_drive_type", g.filter_drive_type);
    v.param("trans_attack", g.trans_attack);
    v.param("trans_sustain", g.trans_sustain);
    v.param("comp_thresh", g.comp_thresh);
    v.param("comp_ratio", g.comp_ratio);
    v.param("sc_source", g.sc_source);
    v.group("_", "Voice A", g.layer_a);
    v.group("b__", "Voice B", g.layer_b);
}

inline ParamMap ChannelParams::param_map() {
    return list_params(*this);
}

// Any thread but the audio thread. A channel with every parameter at its
// default; its two layers are alike, so any morph sounds the same.
inline ChannelParams default_channel_params() {
    return ChannelParams{};
}

}  // namespace varek
