// The engine's own pattern copy, kept in step with the editor's publications.
// Audio thread only: no lock, no wait; copies reuse the storage they replace.

#include "engine/sequencer/auto_rand_enabled.h"
#include "engine/synth/synth_engine.h"
#include "models/pattern_copy.h"

namespace varek {

void SynthEngine::sync_patterns() {
    const bool fresh = pattern_input.update();
    const PatternSet& source = pattern_input.output_buffer();

    if (!patterns_synced || force_full_sync || fresh) {
        // Lanes that went away anywhere are parked first, so that lanes that
        // came elsewhere in the same publication take them.
        for (std::size_t p = 0; p < PATTERN_COUNT; ++p)
            for (std::size_t c = 0; c < CHANNEL_COUNT; ++c)
                park_dropped_lanes(patterns[p].channels[c], source.patterns[p].channels[c], lane_spares);
    }
    if (force_full_sync && fresh) {
        // A whole set handed over (a restored state): it becomes the
        // engine's own as it is, and the slot keeps the old copy, which the
        // next publication overwrites off this thread. Copying it would
        // allocate for every lane the engine never held.
        PatternSet& arrived = pattern_input.output_buffer();
        swap_patterns(patterns, arrived.patterns);
        lane_rand_counters = {};
        param_lane_rand_counters = {};
        slice_rand_counters = {};
    } else if (!patterns_synced || force_full_sync) {
        for (std::size_t p = 0; p < PATTERN_COUNT; ++p)
            for (std::size_t c = 0; c < CHANNEL_COUNT; ++c)
                copy_channel_pattern(patterns[p].channels[c], source.patterns[p].channels[c], lane_spares);
        lane_rand_counters = {};
        param_lane_rand_counters = {};
        slice_rand_counters = {};
    } else if (fresh) {
        for (std::size_t p = 0; p < REGULAR_PATTERN_COUNT; ++p) {
            for (std::size_t c = 0; c < CHANNEL_COUNT; ++c) {
                const ChannelPattern& s = source.patterns[p].channels[c];
                ChannelPattern& d = patterns[p].channels[c];
                d.length = s.length;
                d.step_rate = s.step_rate;
                d.auto_rand_lanes = s.auto_rand_lanes;
                d.slice_auto_rand = s.slice_auto_rand;
                copy_lane_map(d.param_lane_auto_rand, s.param_lane_auto_rand, lane_spares.auto_rand);
                d.slice_boundaries = s.slice_boundaries;

                // While the transport plays, steps and lanes the engine
                // randomizes at loop ends stay the engine's own.
                if (!(playing && (any_step_lane_auto_rand(s) || slice_auto_rand_active(s)))) {
                    d.steps = s.steps;
                    lane_rand_counters[p][c] = {};
                    slice_rand_counters[p][c] = {};
                }
                if (!(playing && any_param_lane_auto_rand(s))) {
                    copy_lane_map(d.param_lanes, s.param_lanes, lane_spares.values);
                    copy_lane_map(d.param_lanes_rnd, s.param_lanes_rnd, lane_spares.random_flags);
                    param_lane_rand_counters[p][c] = {};
                } else {
                    const auto randomized = [&s](LaneParam key) {
                        const auto config = s.param_lane_auto_rand.find(key);
                        return config != s.param_lane_auto_rand.end() && config->second.enabled;
                    };
                    copy_lane_map(d.param_lanes, s.param_lanes, every_lane, randomized, lane_spares.values);
                    copy_lane_map(
                        d.param_lanes_rnd, s.param_lanes_rnd,
                        [&s](LaneParam key) { return s.param_lanes.count(key) != 0; }, no_lane,
                        lane_spares.random_flags);
                }
            }
        }
        for (std::size_t c = 0; c < CHANNEL_COUNT; ++c)
            copy_channel_pattern(patterns[FILL_PATTERN_INDEX].channels[c],
                                 source.patterns[FILL_PATTERN_INDEX].channels[c], lane_spares);
    } else {
        return;
    }
    patterns_synced = true;
    force_full_sync = false;
}

}  // namespace varek
