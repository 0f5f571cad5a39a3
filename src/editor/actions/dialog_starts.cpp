/*
 * Starts each file dialog through the editor state's dialogs object and does nothing while that is
 * null. Open dialogs get state.file_results to deliver what was picked. Save dialogs take the text
 * or bytes to write.
 */
#include "editor/actions/dialog_starts.h"

#include <cstdint>
#include <utility>
#include <vector>

#include "editor/dialogs/file_dialogs.h"

namespace varek {
namespace {

// Copies each char of the string into a byte vector, for MIDI data carried in a std::string.
// Negative char values wrap to 0–255.
std::vector<std::uint8_t> as_bytes(const std::string& bytes) {
    return std::vector<std::uint8_t>(bytes.begin(), bytes.end());
}

}  // namespace

void start_open_song_dialog(EditorState& state) {
    if (state.dialogs) state.dialogs->open_song(state.file_results);
}

void start_open_patch_dialog(EditorState& state, std::size_t channel) {
    if (state.dialogs) state.dialogs->open_patch(state.file_results, channel);
}

void start_save_song_dialog(EditorState& state, std::string project_text) {
    if (state.dialogs) state.dialogs->save_song(std::move(project_text));
}

void start_save_patch_dialog(EditorState& state, std::string patch_text) {
    if (state.dialogs) state.dialogs->save_patch(std::move(patch_text));
}

void start_save_song_midi_dialog(EditorState& state, std::string midi_bytes) {
    // The MIDI data goes to the dialog as bytes, copied from the string.
    if (state.dialogs) state.dialogs->save_song_midi(as_bytes(midi_bytes));
}

void start_save_channel_midi_dialog(EditorState& state, std::string file_name, std::string midi_bytes) {
    if (state.dialogs) state.dialogs->save_channel_midi(std::move(file_name), as_bytes(midi_bytes));
}

}  // namespace varek
