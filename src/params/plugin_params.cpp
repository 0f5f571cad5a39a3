/*
 * Builds the plugin's whole host list. The global parameters come first, then every channel's
 * list, with the channel number added to each identifier and group path.
 */
#include "params/plugin_params.h"

#include <string>

namespace varek {

std::unique_ptr<PluginParams> build_params_default() {
    return std::make_unique<PluginParams>();
}

ParamMapEntry suffix_channel_param(ParamMapEntry entry, int channel_number) {
    const std::string number = std::to_string(channel_number);
    entry.identifier += "_" + number;
    // Example: "osc__freq" with an empty group in channel 3 becomes "osc__freq_3" in "Channels 3";
    // the group "X" becomes "Channels 3/X".
    entry.group = entry.group.empty() ? "Channels " + number : "Channels " + number + "/" + entry.group;
    return entry;
}

ParamMap PluginParams::param_map() {
    detail::ParamListCollector globals;
    visit_global_params(*this, globals);
    ParamMap entries = std::move(globals.entries);
    entries.reserve(PLUGIN_PARAM_COUNT);
    for (std::size_t n = 1; n <= CHANNEL_COUNT; ++n) {
        for (auto& entry : channels[n - 1].param_map()) {
            entries.push_back(suffix_channel_param(std::move(entry), int(n)));
        }
    }
    return entries;
}

}  // namespace varek
