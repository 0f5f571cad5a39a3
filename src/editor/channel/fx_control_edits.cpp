/*
 * Index rules for the mix and effects selectors, plus thin writers that turn a click or pick into
 * one plain_set of the chosen index.
 */
#include "editor/channel/fx_control_edits.h"

#include "editor/channel/osc_selector_edits.h"

namespace varek {

int shown_choice(int index, int count) {
    return index >= 0 && index < count ? index : 0;
}

int next_choke_group(int index) {
    // An unknown index counts as 0 and steps to 1; index 4 wraps to 0.
    return (shown_choice(index, 5) + 1) % 5;
}

int next_drive_type(int index) {
    if (index == 1) return 2;
    if (index == 2) return 0;
    // Any index other than 1 and 2, stray ones included, steps to 1.
    return 1;
}

std::string sidechain_closed_text(int index) {
    const int shown = shown_choice(index, 9);
    // An out-of-range index shows as "Off".
    return shown == 0 ? "Off" : "Ch" + std::to_string(shown);
}

std::string sidechain_item_text(int index) {
    return index <= 0 ? "Off" : "Ch " + std::to_string(index);
}

void click_choke_group(ChannelParams& channel, ParamSetter& setter) {
    plain_set(channel.choke_group, setter, float(next_choke_group(channel.choke_group.index())));
}

void click_drive_type(ChannelParams& channel, ParamSetter& setter) {
    plain_set(channel.filter_drive_type, setter, float(next_drive_type(channel.filter_drive_type.index())));
}

void pick_choice(EnumParam& param, ParamSetter& setter, int value) {
    plain_set(param, setter, float(value));
}

void pick_if_changed(EnumParam& param, ParamSetter& setter, int shown, int picked) {
    if (picked != shown) plain_set(param, setter, float(picked));
}

}  // namespace varek
