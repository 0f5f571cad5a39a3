#pragma once
// Settings of the automatic re-randomisation of one lane while the pattern plays.

#include <cstddef>
#include <cstdint>

namespace varek {

// The built-in step lanes that have one configuration each, in this order:
// trigger, accent, ratchet_count, pitch_offset, volume, pan, probability,
// reverse, micro_offset, gate, mutation, morph.
inline constexpr std::size_t AUTO_RAND_LANE_COUNT = 12;
inline constexpr std::size_t AUTO_RAND_MORPH_LANE = 11;

struct AutoRandLaneConfig {
    bool enabled = false;
    // Re-randomise at every n-th loop boundary of the channel; 0 and 1 both mean every one.
    std::uint32_t every_n_loops = 1;
    // Bounds of the drawn values on the lane's 0..1 scale, in either order.
    float range_lo = 0.0f;
    float range_hi = 1.0f;
    // Only steps whose index is a multiple of the stride change; 0 counts as 1.
    std::uint32_t step_stride = 1;

    bool operator==(const AutoRandLaneConfig&) const = default;
};

}  // namespace varek
