#pragma once
// What the mix and effects page's selectors do to the parameters. Each
// writes once, a plain set of the normalised value with no gesture, as a
// menu pick in a host would; a drop-down writes only when the pick differs
// from what the parameter holds.
//
// Threads: GUI thread (the index rules: any thread).

#include <string>

#include "framework/params/enum_param.h"
#include "framework/params/param_setter.h"
#include "params/channel_params.h"

namespace varek {

// Any thread. The index a selector shows for a stored `index` of a choice
// of `count`: the index itself when it is one of them, else the first.
int shown_choice(int index, int count);

// Any thread. Choke groups step Off → A → B → C → D → Off.
int next_choke_group(int index);
// Any thread. Drive types step Tanh → Fold → Asym → Tanh.
int next_drive_type(int index);

// Any thread. The sidechain source as its closed drop-down shows it
// ("Off", "Ch3") and as its list offers it ("Off", "Ch 3").
std::string sidechain_closed_text(int index);
std::string sidechain_item_text(int index);

void click_choke_group(ChannelParams& channel, ParamSetter& setter);
void click_drive_type(ChannelParams& channel, ParamSetter& setter);
// A selectable label or button for `value`: writes it, also when it is
// already the current one.
void pick_choice(EnumParam& param, ParamSetter& setter, int value);
// A drop-down's pick: writes `picked` unless it equals `shown`, the index
// the drop-down showed when the frame began.
void pick_if_changed(EnumParam& param, ParamSetter& setter, int shown, int picked);

}  // namespace varek
