/*
 * Draws the song row as four glyph buttons on one line, each with a hover text. New Song runs as
 * one undo step using the thread's generator, then dismisses every notice. Save Song builds the
 * project text first; if that fails, the reason goes to the message line and no dialog opens. The
 * MIDI export opens its dialog only when bytes are produced.
 */
#include "editor/sidebar/song_file_menu.h"

#include <imgui.h>

#include "editor/actions/dialog_starts.h"
#include "editor/live_project_text.h"
#include "editor/look/pattern_style.h"
#include "editor/sidebar/midi_export_actions.h"
#include "editor/sidebar/new_song.h"
#include "editor/sidebar/sidebar_message.h"
#include "editor/undo/undo_steps.h"
#include "randomizer/patch_rng.h"
#include "widgets/widgets.h"

namespace varek {
namespace {

// The hover text is attached to the button just drawn.
bool menu_button(const char* label, const char* hover) {
    const bool clicked = widget::button(label);
    hover_text(hover);
    return clicked;
}

}  // namespace

Result<std::string> song_save_text(EditorState& state) {
    return live_project_text(state);
}

void song_file_menu(EditorContext& ui, EditorState& state, ParamSetter& setter) {
    if (menu_button(NEW_SONG_LABEL, "New Song")) {
        // One undo step, whether a click or anything else started it.
        as_one_step(state, [&] { new_song(state, setter, thread_patch_rng()); });
        // Notices are dismissed after the new song is in place, since none of them apply to it.
        dismiss_sidebar_notices(ui.memory, state);
    }
    ImGui::SameLine();
    if (menu_button(OPEN_SONG_LABEL, "Open Song")) start_open_song_dialog(state);
    ImGui::SameLine();
    if (menu_button(SAVE_SONG_LABEL, "Save Song")) {
        Result<std::string> text = song_save_text(state);
        if (text.ok()) {
            start_save_song_dialog(state, std::move(*text));
        } else {
            show_sidebar_message(ui.memory, state, "Save failed: " + text.error());
        }
    }
    ImGui::SameLine();
    if (menu_button(SONG_MIDI_LABEL, "Export Song as MIDI (all channels + chain)")) {
        // When there are no bytes, nothing happens.
        if (auto bytes = song_midi_bytes(state)) start_save_song_midi_dialog(state, std::move(*bytes));
    }
}

}  // namespace varek
