#pragma once
// How long a pattern lasts in sixteenth-note ticks before it loops: its
// longest channel, each channel's length scaled by its step rate.

#include <algorithm>
#include <cstdint>

#include "models/pattern.h"
#include "util/saturating.h"

namespace varek {

// Any thread. Ticks one pass of `length` steps at `rate` takes: (n + 1) / 2
// at s32 (two steps a tick), n at s16, 2n, 4n, 8n and 16n at s8 to s1;
// saturating at the largest u64 rather than wrapping.
constexpr std::uint64_t channel_ticks(std::uint64_t length, StepRate rate) {
    switch (rate) {
        case StepRate::s32:
            return length / 2 + length % 2;
        case StepRate::s16:
            return length;
        case StepRate::s8:
            return saturating_mul(length, 2);
        case StepRate::s4:
            return saturating_mul(length, 4);
        case StepRate::s2:
            return saturating_mul(length, 8);
        case StepRate::s1:
            return saturating_mul(length, 16);
    }
    return length;
}

// Any thread. The pattern's loop in ticks: the longest of its 8 channels; 0
// when every channel has length 0.
inline std::uint64_t chain_length(const Pattern& pattern) {
    std::uint64_t longest = 0;
    for (const ChannelPattern& channel : pattern.channels)
        longest = std::max(longest, channel_ticks(channel.length, channel.step_rate));
    return longest;
}

}  // namespace varek
