#pragma once
// The sidebar's two MIDI exports, as the bytes of the file to save: the whole
// song (the song chain in song mode, else the pattern chain, else the
// current pattern) and one channel of the current pattern. The save dialog
// then asks where to write them.
//
// Threads: GUI thread.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "editor/editor_state.h"

namespace varek {

// The pattern indices "Export Song as MIDI" plays one after the other: in song
// mode the song's chain, otherwise the pattern chain; the current pattern
// alone when that list is empty or its lock was abandoned.
std::vector<std::uint64_t> song_midi_pattern_list(EditorState& state);

// The song's MIDI file at the current tempo; none when the pattern set's lock
// was abandoned or the sequence cannot be written as MIDI.
std::optional<std::string> song_midi_bytes(EditorState& state);

struct ChannelMidiFile {
    std::string file_name;  // "varek_ch{channel+1}_{pattern+1}.mid"
    std::string bytes;
};

// Channel `channel` (0..7) of the current pattern at the current tempo; none
// as for the song.
std::optional<ChannelMidiFile> channel_midi_file(EditorState& state, std::size_t channel);

}  // namespace varek
