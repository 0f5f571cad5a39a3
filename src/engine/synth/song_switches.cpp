#include "engine/synth/song_switches.h"

namespace varek {

SongSwitches song_switches_before(const Song& song, std::uint64_t song_ticks, std::uint64_t position) {
    SongSwitches switches;
    // Blocks come in ascending position, so the last one before `position`
    // is the one in force.
    for (const auto& [at, block] : song.automation) {
        if (at >= song_ticks) break;
        for (std::size_t c = 0; c < ENGINE_CHANNELS; ++c) {
            const std::optional<ChannelAutomation>& entry = block.channels[c];
            if (!entry) continue;
            if (entry->mute)
                switches.mute[c] = at < position ? *entry->mute : switches.mute[c].value_or(false);
            if (entry->solo)
                switches.solo[c] = at < position ? *entry->solo : switches.solo[c].value_or(false);
        }
    }
    return switches;
}

}  // namespace varek
