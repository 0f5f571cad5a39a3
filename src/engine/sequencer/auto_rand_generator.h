#pragma once
// The small seeded generator behind loop-end lane re-randomization. One seed
// always yields the same values, so a pass can be replayed from its loop
// counters alone, on any platform.
//
// A 64-bit linear congruential generator with Knuth's MMIX constants
// (wrapping arithmetic); a draw takes the top 23 bits of the state.

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "models/auto_rand_lane_config.h"

namespace varek {

inline constexpr std::uint64_t LCG_MULTIPLIER = 0x5851f42d4c957f2dull;
inline constexpr std::uint64_t LCG_INCREMENT = 0x14057b7ef767814full;
// Mixed into the seeds of parameter lanes and slices.
inline constexpr std::uint64_t SEED_MIX = 0x6c576fac43fd007cull;
// Mixed into the seeds of slices on top of SEED_MIX.
inline constexpr std::uint64_t SLICE_SEED_MIX = 0xab12cd34ef567890ull;

struct AutoRandGenerator {
    std::uint64_t state = 0;

    // Any thread. Advances the state and returns a float in [0, 1) with 23
    // random bits.
    float next() {
        state = state * LCG_MULTIPLIER + LCG_INCREMENT;
        return float(state >> 41) * 0x1p-23f;
    }
};

// Where the values of one configured lane are drawn: [lo, lo + span], on
// every `stride`-th step from step 0.
struct AutoRandRange {
    float lo = 0.f;
    float span = 1.f;
    std::uint64_t stride = 1;
};

// Any thread. The bounds in either order (a bound that is not a number gives
// way to the other), a stride of 0 counting as 1.
inline AutoRandRange auto_rand_range(const AutoRandLaneConfig& config) {
    const float lo = std::fmin(config.range_lo, config.range_hi);
    const float hi = std::fmax(config.range_lo, config.range_hi);
    return {lo, hi - lo, std::max<std::uint64_t>(config.step_stride, 1)};
}

}  // namespace varek
