#pragma once
// Values for some of the LaneParam targets of a voice, each in the unit
// Voice::set_param takes: what a channel's MIDI-learned controllers, its song
// automation or its step lanes hold over the record it plays.

#include <array>
#include <bit>
#include <bitset>
#include <cstdint>

#include "models/lane_param.h"

namespace varek {

// The targets a hit's step locks: its voice keeps those locks as the hit
// starts and lets every other one go.
using LaneLocks = std::bitset<LANE_PARAM_COUNT>;

struct LaneValues {
    LaneLocks held{};                              // the targets that have a value
    std::array<float, LANE_PARAM_COUNT> values{};  // by identifier; meaningful where held

    // Any thread. Holds `value` for target `id` (identifiers of no target are left out).
    void set(std::uint8_t id, float value) {
        if (id >= LANE_PARAM_COUNT) return;
        held.set(id);
        values[id] = value;
    }
    bool holds(std::uint8_t id) const { return id < LANE_PARAM_COUNT && held.test(id); }

    // The same targets with the same values, bit for bit.
    bool same_as(const LaneValues& other) const {
        if (held != other.held) return false;
        if (held.none()) return true;
        for (std::size_t id = 0; id < LANE_PARAM_COUNT; ++id)
            if (held.test(id) &&
                std::bit_cast<std::uint32_t>(values[id]) != std::bit_cast<std::uint32_t>(other.values[id]))
                return false;
        return true;
    }
};

}  // namespace varek
