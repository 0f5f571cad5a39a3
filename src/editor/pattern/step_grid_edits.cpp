/*
 * Keeps per-frame copies of a channel's parameter lanes and applies the edits queued against them.
 * copy_lanes fills LaneCopies, whose lists only grow. Entries past the live counts keep stale data
 * that find_values and find_flags never read. lock_flags derives per-step lock marks from the
 * copies, and apply_cell_edits writes the queue back into the pattern's maps.
 */
#include "editor/pattern/step_grid_edits.h"

#include <algorithm>
#include <cmath>

namespace varek {
namespace {

// Copies a map into a list of (id, list) pairs, reusing the lists.
template <class T>
std::size_t copy_map(const LaneParamMap<std::vector<T>>& from,
                     std::vector<std::pair<LaneParam, std::vector<T>>>& to) {
    // Never shrinks. Entries beyond the live ones keep their old contents and their storage.
    if (to.size() < from.size()) to.resize(from.size());
    std::size_t i = 0;
    for (const auto& [id, values] : from) {
        to[i].first = id;
        // assign reuses the vector already in this slot, so a warmed-up list does not reallocate.
        to[i].second.assign(values.begin(), values.end());
        ++i;
    }
    return i;
}

template <class List>
auto find_live(const List& list, std::size_t count, LaneParam id) -> decltype(&list.front().second) {
    // Linear search over the live entries only.
    for (std::size_t i = 0; i < count; ++i) {
        if (list[i].first == id) return &list[i].second;
    }
    return nullptr;
}

}  // namespace

const std::vector<float>* LaneCopies::find_values(LaneParam id) const {
    return find_live(values, values_count, id);
}

const std::vector<bool>* LaneCopies::find_flags(LaneParam id) const {
    return find_live(flags, flags_count, id);
}

void copy_lanes(const ChannelPattern& pattern, LaneCopies& copies) {
    copies.values_count = copy_map(pattern.param_lanes, copies.values);
    copies.flags_count = copy_map(pattern.param_lanes_rnd, copies.flags);
}

void lock_flags(const LaneCopies& copies, std::size_t steps, std::vector<std::uint8_t>& flags) {
    flags.assign(steps, 0);
    for (std::size_t lane = 0; lane < copies.values_count; ++lane) {
        const std::vector<float>& values = copies.values[lane].second;
        const std::size_t n = std::min(values.size(), steps);
        // A not-a-number differs from 0.5 as well.
        for (std::size_t i = 0; i < n; ++i) {
            // Any comparison with NaN is false, so a NaN also marks the step.
            if (!(values[i] == 0.5f)) flags[i] = 1;
        }
    }
}

void apply_cell_edits(ChannelPattern& pattern, std::uint8_t custom_lane, const StepCellEdits& edits) {
    const auto selected = custom_lane == LANE_PARAM_NONE_ID ? std::nullopt : lane_param_from_id(custom_lane);
    if (selected && !edits.custom_values.empty()) {
        // try_emplace makes the lane only when it is absent. An existing lane keeps its own
        // length, and edits past that length are skipped.
        auto [it, added] = pattern.param_lanes.try_emplace(*selected, CHANNEL_PATTERN_STEPS, 0.5f);
        for (const auto& [step, value] : edits.custom_values) {
            if (step < it->second.size()) it->second[step] = stored_lock(value);
        }
    }
    if (selected && !edits.custom_rnd.empty()) {
        auto [it, added] = pattern.param_lanes_rnd.try_emplace(*selected, CHANNEL_PATTERN_STEPS, false);
        // Only the flag list is extended to CHANNEL_PATTERN_STEPS. A shorter value list is left as
        // it is.
        if (it->second.size() < CHANNEL_PATTERN_STEPS) it->second.resize(CHANNEL_PATTERN_STEPS, false);
        for (const auto& [step, flag] : edits.custom_rnd) {
            if (step < it->second.size()) it->second[step] = flag;
        }
    }
    for (const PlockEdit& edit : edits.plocks) {
        const auto lane = lane_param_from_id(edit.lane);
        if (!lane) continue;
        const std::size_t size = std::max(pattern.steps.size(), CHANNEL_PATTERN_STEPS);
        auto [it, added] = pattern.param_lanes.try_emplace(*lane, size, 0.5f);
        std::vector<float>& values = it->second;
        if (edit.step < values.size()) values[edit.step] = is_plock(edit.value) ? edit.value : 0.5f;
        // Checked after each edit. Clearing a lane's last lock erases it, and a later edit in the
        // same list makes it again.
        if (std::none_of(values.begin(), values.end(), is_plock)) pattern.param_lanes.erase(it);
    }
}

}  // namespace varek
