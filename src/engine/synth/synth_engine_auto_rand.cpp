// Loop-boundary auto-randomization of the playing pattern's steps, lanes
// and slices, and the copy of the results into the editor's pattern set.
// Audio thread only: nothing here blocks or waits. Values change in place;
// the write-back reuses the shared set's storage, so only a lane the shared
// set does not have yet allocates.

#include <algorithm>
#include <limits>

#include "engine/sequencer/auto_rand_enabled.h"
#include "engine/sequencer/auto_rand_generator.h"
#include "engine/sequencer/mutate_lanes.h"
#include "engine/synth/synth_engine.h"
#include "models/plock.h"
#include "util/bounded.h"
#include "util/saturating.h"

namespace varek {

namespace {

bool anything_enabled(const Pattern& pattern) {
    return std::any_of(pattern.channels.begin(), pattern.channels.end(), [](const ChannelPattern& channel) {
        return any_step_lane_auto_rand(channel) || any_param_lane_auto_rand(channel) ||
               slice_auto_rand_active(channel);
    });
}

// Counts one loop; true when the lane is due (every_n_loops 0 counts as 1).
bool count_loop(RandCounter& counter, std::uint32_t every_n_loops) {
    ++counter.total;
    ++counter.since_last;
    if (counter.since_last < every_n_loops) return false;
    counter.since_last = 0;
    return true;
}

// The seed of parameter lanes and slices, from the count before this loop.
std::uint64_t mixed_seed(std::uint64_t total_before) {
    return total_before * LCG_MULTIPLIER + SEED_MIX;
}

void randomize_lane(std::vector<float>& values, std::uint64_t loop, const AutoRandLaneConfig& config,
                    std::uint64_t seed) {
    const AutoRandRange range = auto_rand_range(config);
    AutoRandGenerator rng{seed};
    const std::uint64_t end = std::min<std::uint64_t>(values.size(), loop);
    for (std::uint64_t i = 0; i < end; i += range.stride) {
        const float v = range.lo + range.span * rng.next();
        // A draw is a lock, also one that lands on the middle.
        values[i] = stored_lock(bounded(v, 0.f, 1.f));
    }
}

void randomize_slices(ChannelPattern& channel, std::uint64_t loop, std::uint64_t seed) {
    const AutoRandRange range = auto_rand_range(channel.slice_auto_rand);
    // A step names its slice in one byte, counted from 1.
    const std::size_t slices =
        std::min<std::size_t>(channel.slice_boundaries.size(), std::numeric_limits<std::uint8_t>::max());
    AutoRandGenerator rng{seed};
    const std::uint64_t end = std::min<std::uint64_t>(channel.steps.size(), loop);
    for (std::uint64_t i = 0; i < end; i += range.stride) {
        const float v = (range.lo + range.span * rng.next()) * float(slices);
        const std::size_t j = std::min<std::uint64_t>(saturating_u64(v), slices - 1);
        Step& step = channel.steps[i];
        step.slice_index = std::uint8_t(j + 1);
        step.sample_start_override = channel.slice_boundaries[j].start;
        step.sample_end_override = channel.slice_boundaries[j].end;
    }
}

}  // namespace

void SynthEngine::auto_randomize() {
    const std::uint64_t p = current_pattern->load(std::memory_order_relaxed);
    if (p >= REGULAR_PATTERN_COUNT) return;
    Pattern& pattern = patterns[p];
    if (!anything_enabled(pattern)) return;

    const std::uint64_t s = step_counter;
    bool randomized = false;
    for (std::uint64_t c = 0; c < ENGINE_CHANNELS; ++c) {
        ChannelPattern& channel = pattern.channels[c];
        const std::uint64_t loop = std::max<std::uint64_t>(channel.length, 1);
        // s - 1 is the tick just played; a start (s = 1) is a loop boundary
        // only when the chain has just switched to this pattern.
        const bool boundary = pattern_switched || (s >= 2 && (s - 1) % loop == 0);
        if (!boundary) continue;

        for (std::uint64_t k = 0; k < AUTO_RAND_LANE_COUNT; ++k) {
            const AutoRandLaneConfig& config = channel.auto_rand_lanes[k];
            if (!config.enabled) continue;
            RandCounter& counter = lane_rand_counters[p][c][k];
            if (!count_loop(counter, config.every_n_loops)) continue;
            const std::uint64_t seed = k ^ (c << 32) ^ (counter.total * LCG_MULTIPLIER + LCG_INCREMENT);
            mutate_lanes(channel.steps, loop, config, k, seed);
            randomized = true;
        }

        for (const auto& [key, config] : channel.param_lane_auto_rand) {
            if (!config.enabled) continue;
            const std::uint64_t q = lane_param_id(key);
            RandCounter& counter = param_lane_rand_counters[p][c][q];
            const std::uint64_t total_before = counter.total;
            if (!count_loop(counter, config.every_n_loops)) continue;
            const auto lane = channel.param_lanes.find(key);
            if (lane == channel.param_lanes.end()) continue;
            randomize_lane(lane->second, loop, config, mixed_seed(total_before) ^ (q | (c << 32)));
            randomized = true;
        }

        if (slice_auto_rand_active(channel)) {
            RandCounter& counter = slice_rand_counters[p][c];
            const std::uint64_t total_before = counter.total;
            if (count_loop(counter, channel.slice_auto_rand.every_n_loops)) {
                randomize_slices(channel, loop, (c << 32) ^ SLICE_SEED_MIX ^ mixed_seed(total_before));
                randomized = true;
            }
        }
    }
    if (randomized) write_back_randomized(p);
}

void SynthEngine::write_back_randomized(std::uint64_t p) {
    if (!shared_patterns) return;
    auto lock = shared_patterns->try_lock();
    // Busy: the editor shows the previous values until a later pass gets in.
    if (!lock) return;
    // A set whose last holder failed is not written to any more.
    if (lock->abandoned()) return;
    const Pattern& own = patterns[p];
    Pattern& shared = (**lock).patterns[p];
    for (std::size_t c = 0; c < ENGINE_CHANNELS; ++c) {
        const ChannelPattern& from = own.channels[c];
        ChannelPattern& to = shared.channels[c];
        if (any_step_lane_auto_rand(from) || from.slice_auto_rand.enabled) to.steps = from.steps;
        for (const auto& [key, config] : from.param_lane_auto_rand) {
            if (!config.enabled) continue;
            const auto lane = from.param_lanes.find(key);
            if (lane != from.param_lanes.end()) to.param_lanes[key] = lane->second;
        }
    }
    shared_patterns->note_written();
}

}  // namespace varek
