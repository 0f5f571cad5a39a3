/*
 * Lists, adds, deletes and looks up a channel pattern's custom lanes, each keyed by the parameter
 * that lane_param_from_id maps an id to; every edit ignores ids that map to none. A lane lives in
 * up to three maps: values, randomize flags and auto-randomize settings. Deleting clears all
 * three, while adding creates only the first two.
 */
#include "editor/pattern/custom_lane_edits.h"

#include <algorithm>
#include <string_view>

#include "editor/pattern/lane_param_names.h"
#include "editor/pattern/lane_param_value.h"

namespace varek {
namespace {

std::string_view custom_lane_name(std::uint8_t id) {
    const std::string_view name = lane_param_display_name(id);
    return name.empty() ? std::string_view("?") : name;
}

}  // namespace

void custom_lanes_by_name(const ChannelPattern& pattern, std::vector<std::uint8_t>& ids) {
    ids.clear();
    for (const auto& [lane, values] : pattern.param_lanes) ids.push_back(lane_param_id(lane));
    // string_view compares by unsigned bytes, a prefix first; two lanes of
    // the same name ("?") keep id order.
    std::sort(ids.begin(), ids.end(), [](std::uint8_t a, std::uint8_t b) {
        const std::string_view x = custom_lane_name(a), y = custom_lane_name(b);
        return x != y ? x < y : a < b;
    });
}

void add_custom_lane(ChannelPattern& pattern, std::uint8_t id, const ChannelParams& channel) {
    const auto lane = lane_param_from_id(id);
    if (!lane) return;
    const float value = lane_param_normalized_value(id, channel);
    // try_emplace leaves an existing lane as it is; only a missing one gets CHANNEL_PATTERN_STEPS
    // copies of the value.
    pattern.param_lanes.try_emplace(*lane, CHANNEL_PATTERN_STEPS, value);
    pattern.param_lanes_rnd.try_emplace(*lane, CHANNEL_PATTERN_STEPS, false);
}

void delete_custom_lane(ChannelPattern& pattern, std::uint8_t id) {
    const auto lane = lane_param_from_id(id);
    if (!lane) return;
    pattern.param_lanes.erase(*lane);
    pattern.param_lanes_rnd.erase(*lane);
    pattern.param_lane_auto_rand.erase(*lane);
}

bool custom_lane_held(const PatternSet& set, std::uint8_t id) {
    const auto lane = lane_param_from_id(id);
    if (!lane) return false;
    // Stops at the first channel that holds the lane.
    return std::any_of(set.patterns.begin(), set.patterns.end(), [&](const Pattern& pattern) {
        return std::any_of(
            pattern.channels.begin(), pattern.channels.end(),
            [&](const ChannelPattern& channel) { return channel.param_lanes.count(*lane) != 0; });
    });
}

}  // namespace varek
