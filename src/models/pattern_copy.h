#pragma once
// Copies of pattern data that reuse the storage the destination already
// holds. The engine takes the editor's pattern set on the audio thread at
// every publication; copying a step list or a lane into one of the same size
// (the steady case: the editor republishes the set while it draws) then
// moves values only. A lane map node whose key went away is not freed but
// parked among the spares, and a key that comes takes a parked node, so a set
// that shrinks and grows again never reaches the heap: only a set with more
// lanes than the engine ever held allocates, and nothing is ever freed here.
//
// Audio thread, and the editor's publication, which copies the whole set
// into the triple buffer's back slot on every frame it draws.

#include <algorithm>
#include <cstddef>
#include <map>
#include <utility>
#include <vector>

#include "models/channel_pattern.h"

namespace varek {

// Parked lane map nodes of one value type. A multimap holds nodes of a map
// with the same key and value types, so parking and taking back only relink
// them.
template <class V>
using LaneNodeSpares = std::multimap<LaneParam, V>;

// The spares of every lane map a channel pattern holds. They live as long as
// the engine's pattern copy and are freed with it, off the audio thread.
struct LaneSpares {
    LaneNodeSpares<std::vector<float>> values;
    LaneNodeSpares<std::vector<bool>> random_flags;
    LaneNodeSpares<AutoRandLaneConfig> auto_rand;
};

// Whether both maps hold the same keys.
template <class V>
bool same_lane_keys(const LaneParamMap<V>& a, const LaneParamMap<V>& b) {
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(),
                      [](const auto& x, const auto& y) { return x.first == y.first; });
}

// Parks every entry of `destination` whose key fails `include` or that
// `source` lacks.
template <class V, class Include>
void park_dropped_lanes(LaneParamMap<V>& destination, const LaneParamMap<V>& source, Include include,
                        LaneNodeSpares<V>& spares) {
    for (auto it = destination.begin(); it != destination.end();) {
        const auto next = std::next(it);
        if (!include(it->first) || source.count(it->first) == 0) spares.insert(destination.extract(it));
        it = next;
    }
}

// Makes `destination` hold the entries of `source` whose key passes
// `include`, valued as in `source` except where `keep_own(key)` holds and
// `destination` already has the key: that value stays. Dropped entries are
// parked in `spares`, new ones taken from there while any are parked.
template <class V, class Include, class KeepOwn>
void copy_lane_map(LaneParamMap<V>& destination, const LaneParamMap<V>& source, Include include,
                   KeepOwn keep_own, LaneNodeSpares<V>& spares) {
    park_dropped_lanes(destination, source, include, spares);
    for (const auto& [key, value] : source) {
        if (!include(key)) continue;
        const auto found = destination.find(key);
        if (found != destination.end()) {
            if (!keep_own(key)) found->second = value;
            continue;
        }
        if (spares.empty()) {
            destination.emplace(key, value);
            continue;
        }
        auto node = spares.extract(spares.begin());
        node.key() = key;
        node.mapped() = value;
        destination.insert(std::move(node));
    }
}

inline bool every_lane(LaneParam) {
    return true;
}

inline bool no_lane(LaneParam) {
    return false;
}

// The whole map. When both hold the same keys (the steady case) the values
// are copied side by side, without a lookup per key.
template <class V>
void copy_lane_map(LaneParamMap<V>& destination, const LaneParamMap<V>& source, LaneNodeSpares<V>& spares) {
    if (same_lane_keys(destination, source)) {
        auto to = destination.begin();
        for (auto from = source.begin(); from != source.end(); ++from, ++to) to->second = from->second;
        return;
    }
    copy_lane_map(destination, source, every_lane, no_lane, spares);
}

// Parks the lanes of `destination` that `source` no longer has, in every lane
// map. Done for a whole set before any copy, a lane that moves from one
// channel to another in one publication takes its own parked node.
inline void park_dropped_lanes(ChannelPattern& destination, const ChannelPattern& source,
                               LaneSpares& spares) {
    if (same_lane_keys(destination.param_lanes, source.param_lanes) &&
        same_lane_keys(destination.param_lanes_rnd, source.param_lanes_rnd) &&
        same_lane_keys(destination.param_lane_auto_rand, source.param_lane_auto_rand))
        return;
    park_dropped_lanes(destination.param_lanes, source.param_lanes, every_lane, spares.values);
    park_dropped_lanes(destination.param_lanes_rnd, source.param_lanes_rnd, every_lane, spares.random_flags);
    park_dropped_lanes(destination.param_lane_auto_rand, source.param_lane_auto_rand, every_lane,
                       spares.auto_rand);
}

// Every field of `source` into `destination`.
inline void copy_channel_pattern(ChannelPattern& destination, const ChannelPattern& source,
                                 LaneSpares& spares) {
    destination.steps = source.steps;
    destination.length = source.length;
    destination.step_rate = source.step_rate;
    copy_lane_map(destination.param_lanes, source.param_lanes, spares.values);
    copy_lane_map(destination.param_lanes_rnd, source.param_lanes_rnd, spares.random_flags);
    destination.auto_rand_lanes = source.auto_rand_lanes;
    copy_lane_map(destination.param_lane_auto_rand, source.param_lane_auto_rand, spares.auto_rand);
    destination.slice_auto_rand = source.slice_auto_rand;
    destination.slice_boundaries = source.slice_boundaries;
}

}  // namespace varek
