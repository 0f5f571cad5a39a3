#pragma once
// The layer filter (prefix "filter__", group "Filter"): cutoff in Hz, open by
// default.

#include "framework/params/enum_param.h"
#include "framework/params/float_param.h"
#include "params/channel_enums.h"
#include "params/param_visit.h"

namespace varek {

struct FilterParams {
    FloatParam cutoff{"Cutoff", 20000.f, FloatRange::skewed(20.f, 20000.f, 0.25f)};
    FloatParam res{"Res", 0.5f, FloatRange::linear(0.f, 1.f)};
    EnumParam mode{"Flt Mode", FILTER_MODE_NAMES, 0};
    EnumParam model{"Flt Model", FILTER_MODEL_NAMES, 0};
    FloatParam drive{"Flt Drive", 0.f, FloatRange::linear(0.f, 24.f)};

    // Main thread. The 5 entries in declared order, empty group paths.
    ParamMap param_map();
};

template <GroupOf<FilterParams> G, class V>
void visit_params(G& g, V&& v) {
    v.param("cutoff", g.cutoff);
    v.param("res", g.res);
    v.param("mode", g.mode);
    v.param("model", g.model);
    v.param("drive", g.drive);
}

inline ParamMap FilterParams::param_map() {
    return list_params(*this);
}

}  // namespace varek
