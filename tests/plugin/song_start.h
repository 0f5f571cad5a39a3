#pragma once
// Setting the instrument up to play a song as a host drives it. Header-only.

#include <cstdint>

#include "plugin/drum_plugin.h"

namespace varek::test {

// Main thread, before the first block: `song` stored and published as the
// editor hands it over, song mode on, then the instrument made ready at
// `rate` for blocks of up to `most_frames`, following the host's transport.
inline void start_song(DrumPlugin& plugin, const Song& song, double rate, std::uint32_t most_frames) {
    *plugin.song_store->lock() = song;
    {
        auto input = plugin.song_input->lock();
        input->input_buffer() = SongSnapshot{song, {}};
        input->publish();
    }
    plugin.engine->song_mode->store(true);
    plugin.initialize(AudioLayout{}, BufferConfig{float(rate), 1, most_frames});
    plugin.params->host_sync.set_plain_value(1.f);
}

}  // namespace varek::test
