#pragma once
// How a chosen save path gets its extension, and the names proposed to the
// save dialogs. All comparisons are exact and case-sensitive.

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace varek {

// Any thread. The text after the file name's last dot; none when the name
// has no dot, or begins with its only dot (".hidden"). "a." has "".
std::optional<std::string_view> file_extension(std::string_view file_name);

// Any thread. `path` with ".`extension`" appended when its name has no
// extension ("song" -> "song.varek", ".hidden" -> ".hidden.varek"); else unchanged.
std::filesystem::path with_extension_added(const std::filesystem::path& path, std::string_view extension);

// Any thread. A MIDI file's path: kept when the extension is exactly "mid"
// or "midi", else the extension replaced by (or, without one, given) "mid".
std::filesystem::path with_midi_extension(const std::filesystem::path& path);

// Any thread. The name proposed for one channel's pattern as a MIDI file,
// from 0-based indices: channel 2 of pattern 1 -> "varek_ch3_2.mid".
std::string channel_midi_file_name(std::size_t channel, std::size_t pattern);

// The name proposed for the whole song as a MIDI file.
inline constexpr const char* SONG_MIDI_FILE_NAME = "varek_song.mid";

}  // namespace varek
