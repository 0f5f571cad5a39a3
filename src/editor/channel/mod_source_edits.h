#pragma once
// What the LFO and envelope pages' buttons and switches do to the source's
// parameters, and the labels they show. Each is one plain set, as a menu
// pick in a host would be; the knobs run their own gestures.
//
// Threads: GUI thread (the rules and labels: any thread).

#include <array>
#include <string_view>

#include "framework/params/param_setter.h"
#include "params/lfo_params.h"
#include "params/mod_env_params.h"

namespace varek {

inline constexpr std::array<std::string_view, 11> SYNC_DIVISION_LABELS = {
    "1/32", "1/16", "1/8T", "1/8", "1/4T", "1/4", "1/2T", "1/2", "1/1", "2/1", "4/1"};
inline constexpr std::array<std::string_view, 3> LFO_POLARITY_LABELS = {"Bi", "Uni+", "Uni-"};
inline constexpr std::array<std::string_view, 3> ENV_CURVE_LABELS = {"Exp", "Lin", "Log"};

// Any thread. The polarity button steps Bi → Uni+ → Uni- → Bi (an unknown
// index counts as Bi).
int next_lfo_polarity(int index);

// GUI thread. "~Hz" / "Sync": sync to the opposite of what it is.
void click_lfo_sync(LfoParams& lfo, ParamSetter& setter);
// GUI thread. The polarity button.
void click_lfo_polarity(LfoParams& lfo, ParamSetter& setter);

}  // namespace varek
