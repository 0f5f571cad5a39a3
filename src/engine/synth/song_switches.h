#pragma once
// The mute and solo states a song's automation gives its channels at a song
// position. A pass through the song starts with every channel the song
// switches unmuted and unsoloed, as an export does, and each recorded mute
// or solo holds from its position until the next one of the same kind; a
// channel the song never switches keeps whatever the user set. Blocks at or
// past the song's end belong to no pass (a recording made before the record
// position wrapped with the song left switches there): they keep loading and
// saving as they are, and play nothing, as they never did.

#include <array>
#include <cstdint>
#include <optional>

#include "engine/synth/engine_shared.h"
#include "models/song.h"

namespace varek {

struct SongSwitches {
    // Per channel: the state in force, or absent when the song never
    // switches that channel within its length.
    std::array<std::optional<bool>, ENGINE_CHANNELS> mute{};
    std::array<std::optional<bool>, ENGINE_CHANNELS> solo{};
};

// Audio thread (any thread; allocates nothing). The states just before
// `position` of a song `song_ticks` long: what the blocks before `position`
// left, starting from off; the block at `position` itself is not applied.
SongSwitches song_switches_before(const Song& song, std::uint64_t song_ticks, std::uint64_t position);

}  // namespace varek
