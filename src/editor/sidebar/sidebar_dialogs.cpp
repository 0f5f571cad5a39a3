#include "editor/sidebar/sidebar_dialogs.h"

#include "framework/log.h"

namespace varek {
namespace {

// The file dialogs are not built yet: say so once per click instead of
// silently doing nothing.
void no_dialog(const char* what) {
    log_message(LogLevel::Warning, std::string("no file dialog is available yet: ") + what);
}

}  // namespace

void start_open_song_dialog(EditorState&) {
    no_dialog("Open Song");
}
void start_open_patch_dialog(EditorState&, std::size_t) {
    no_dialog("Load Preset");
}
void start_save_song_dialog(EditorState&, std::string) {
    no_dialog("Save Song");
}
void start_save_patch_dialog(EditorState&, std::string) {
    no_dialog("Save Preset");
}
void start_save_song_midi_dialog(EditorState&, std::string) {
    no_dialog("Export Song as MIDI");
}
void start_save_channel_midi_dialog(EditorState&, std::string, std::string) {
    no_dialog("Export MIDI");
}

}  // namespace varek
