#pragma once
// Copies of pattern data that reuse the storage the destination already
// holds. The engine takes the editor's pattern set on the audio thread at
// every publication; copying a step list or a lane into one of the same size
// (the steady case: the editor republishes the set while it draws) then
// moves values only, and a lane map node whose key went away is re-keyed for
// a key that came, so only a set that really grew allocates.
//
// Audio thread (and any other thread that wants the same behaviour).

#include <array>
#include <cstddef>
#include <utility>

#include "models/channel_pattern.h"

namespace varek {

// Makes `destination` hold the entries of `source` whose key passes
// `include`, valued as in `source` except where `keep_own(key)` holds and
// `destination` already has the key: that value stays.
template <class V, class Include, class KeepOwn>
void copy_lane_map(LaneParamMap<V>& destination, const LaneParamMap<V>& source, Include include,
                   KeepOwn keep_own) {
    using Node = typename LaneParamMap<V>::node_type;
    std::array<Node, LANE_PARAM_COUNT> spare;
    std::size_t spares = 0;
    for (auto it = destination.begin(); it != destination.end();) {
        if (include(it->first) && source.count(it->first) != 0) {
            ++it;
            continue;
        }
        const auto next = std::next(it);
        if (spares < spare.size()) {
            spare[spares++] = destination.extract(it);
        } else {
            destination.erase(it);
        }
        it = next;
    }
    for (const auto& [key, value] : source) {
        if (!include(key)) continue;
        const auto found = destination.find(key);
        if (found != destination.end()) {
            if (!keep_own(key)) found->second = value;
            continue;
        }
        if (spares > 0) {
            Node node = std::move(spare[--spares]);
            node.key() = key;
            node.mapped() = value;
            destination.insert(std::move(node));
        } else {
            destination.emplace(key, value);
        }
    }
}

// The whole map.
template <class V>
void copy_lane_map(LaneParamMap<V>& destination, const LaneParamMap<V>& source) {
    copy_lane_map(
        destination, source, [](LaneParam) { return true; }, [](LaneParam) { return false; });
}

// Every field of `source` into `destination`.
inline void copy_channel_pattern(ChannelPattern& destination, const ChannelPattern& source) {
    destination.steps = source.steps;
    destination.length = source.length;
    destination.step_rate = source.step_rate;
    copy_lane_map(destination.param_lanes, source.param_lanes);
    copy_lane_map(destination.param_lanes_rnd, source.param_lanes_rnd);
    destination.auto_rand_lanes = source.auto_rand_lanes;
    copy_lane_map(destination.param_lane_auto_rand, source.param_lane_auto_rand);
    destination.slice_auto_rand = source.slice_auto_rand;
    destination.slice_boundaries = source.slice_boundaries;
}

}  // namespace varek
