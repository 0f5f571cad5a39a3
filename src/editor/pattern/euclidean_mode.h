#pragma once
// The step tools' Euclidean mode: while on, the channel's triggers follow
// the Hits and Rot fields and the pattern length; a trigger set by hand stays
// until one of those changes. Selecting another channel switches it off.
//
// Threads: GUI thread.

#include <cstddef>
#include <cstdint>
#include <optional>

namespace varek {

struct EuclideanMode {
    bool active = false;
    std::size_t channel = 0;
    // The length when the mode was switched on or a change was last seen.
    std::optional<std::uint64_t> length;
};

// At the start of the Euclidean part of the row: another channel selected
// switches the mode off (no step changes).
void follow_channel(EuclideanMode& mode, std::size_t channel);

// The button: on (true: recompute now) or off.
bool toggle_euclidean(EuclideanMode& mode, std::size_t channel, std::uint64_t length);

// After the Hits and Rot fields while active: whether to recompute, which a
// changed field or a length that moved since last seen asks for.
bool euclidean_needs_fill(EuclideanMode& mode, std::uint64_t length, bool hits_changed, bool rot_changed);

}  // namespace varek
