#pragma once
// The step grid's data around the cells: the frame's copies of the channel's
// parameter lanes (what the cells and the p-lock popup read), which steps
// carry a lock, and the edits the cells and the popup queue for the lanes,
// applied once after the cells. Every list here keeps its storage from
// frame to frame: a grid copies 100 lanes each frame without allocating.
//
// Threads: GUI thread, under the pattern set's lock.

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "models/channel_pattern.h"
#include "models/plock.h"

namespace varek {

// The channel's param_lanes and param_lanes_rnd as lists in ascending id
// order; only the first `values_count` / `flags_count` entries are live.
struct LaneCopies {
    std::vector<std::pair<LaneParam, std::vector<float>>> values;
    std::vector<std::pair<LaneParam, std::vector<bool>>> flags;
    std::size_t values_count = 0;
    std::size_t flags_count = 0;

    // The live copy of lane `id`, or null.
    const std::vector<float>* find_values(LaneParam id) const;
    const std::vector<bool>* find_flags(LaneParam id) const;
};

// Copies the lanes into `copies`, reusing its lists.
void copy_lanes(const ChannelPattern& pattern, LaneCopies& copies);

// Per held step 1 when any lane holds a value there that is not exactly 0.5
// (not-a-number included), else 0; written into `flags` (storage reused).
void lock_flags(const LaneCopies& copies, std::size_t steps, std::vector<std::uint8_t>& flags);

struct PlockEdit {
    std::size_t step = 0;
    std::uint8_t lane = 0;  // LaneParam id
    float value = 0.5f;
};

// The edits one frame of cells and popups queue.
struct StepCellEdits {
    std::vector<std::pair<std::size_t, float>> custom_values;  // (step, value) of the selected lane
    std::vector<std::pair<std::size_t, bool>> custom_rnd;      // (step, flag) of the selected lane
    std::vector<PlockEdit> plocks;

    void clear() {
        custom_values.clear();
        custom_rnd.clear();
        plocks.clear();
    }
};

// Applies the queued edits, in list order, to `pattern`:
//   - custom values and flags go to the lane `custom_lane` (a LaneParam id;
//     dropped when it is 109, none), made as 64 values of 0.5 or 64 false
//     flags when missing (a shorter flag list is first extended to 64);
//     a painted value is a lock, the middle too (stored_lock); edits past a
//     lane's end are skipped;
//   - each p-lock is written into its lane (made as max(steps, 64) values
//     of 0.5 when missing), a value within PLOCK_NEUTRAL_TOLERANCE of 0.5 as
//     exactly 0.5; a lane left with no lock is removed (its flags and
//     auto-randomize settings stay).
void apply_cell_edits(ChannelPattern& pattern, std::uint8_t custom_lane, const StepCellEdits& edits);

}  // namespace varek
