#pragma once
// A pattern: one channel pattern per drum channel.

#include <array>
#include <cstddef>

#include "models/channel_pattern.h"

namespace varek {

inline constexpr std::size_t CHANNEL_COUNT = 8;

struct Pattern {
    // Element i plays drum channel i + 1.
    std::array<ChannelPattern, CHANNEL_COUNT> channels;

    bool operator==(const Pattern&) const = default;
};

// Any thread. 8 channel patterns of 64 default steps, length 16, rate s16,
// no lanes, 12 default lane configurations and no slices.
Pattern default_pattern();

}  // namespace varek
