#pragma once
// How far the pattern tools reach into a channel pattern.

#include <cstddef>

#include "models/channel_pattern.h"

namespace varek {

// Any thread. The steps of one loop that the pattern really holds: its
// length, never beyond the steps stored. A project file or an import can carry
// a length above the 64 held steps; the tools then treat the held steps as the
// whole loop instead of reaching past them (or looping for ever on a huge
// length).
inline std::size_t loop_length(const ChannelPattern& pattern) {
    return pattern.length < pattern.steps.size() ? static_cast<std::size_t>(pattern.length)
                                                 : pattern.steps.size();
}

}  // namespace varek
