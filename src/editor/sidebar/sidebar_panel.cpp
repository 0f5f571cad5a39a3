/*
 * Runs the left panel once per frame in three steps. First it drains the queue of file results and
 * applies each one as its own undo step. Then it draws the body with new, empty request structs.
 * Last it carries out whatever the body asked for. Because the requests are locals, each one lasts
 * a single frame. Success and failure of each file action are reported through the sidebar's
 * message line.
 */
#include "editor/sidebar/sidebar_panel.h"

#include <imgui.h>

#include <cstdio>
#include <type_traits>

#include "editor/actions/dialog_starts.h"
#include "editor/actions/patch_file_actions.h"
#include "editor/sidebar/midi_export_actions.h"
#include "editor/sidebar/opened_song.h"
#include "editor/sidebar/sidebar_body.h"
#include "editor/sidebar/sidebar_message.h"
#include "editor/undo/undo_steps.h"

namespace varek {
namespace {

constexpr float TOP_SPACE = 10.f;

// Each opened file is one undo step: undo brings back what it replaced.
void apply_file_result(EditorContext& ui, EditorState& state, ParamSetter& setter, const FileResult& result,
                       const SampleFileDecoder& decode) {
    // A result is exactly one of a song text, a patch text or a file that could not be read.
    if (const auto* song = std::get_if<SongText>(&result)) {
        Result<OpenedSongKind> opened =
            as_one_step(state, [&] { return apply_opened_song(state, setter, song->text, decode); });
        if (opened.ok()) {
            // What was said of the song before no longer applies; the loader
            // names what the new one's samples do.
            clear_sidebar_message(ui.memory);
            // The loader's notice is kept, since after a good open it reports the new song's
            // samples.
            if (state.dialogs) state.dialogs->dismiss_notice();
        } else {
            show_sidebar_message(ui.memory, state, "Not opened: " + opened.error());
        }
    } else if (const auto* patch = std::get_if<PatchText>(&result)) {
        Result<void> applied =
            as_one_step(state, [&] { return apply_patch_text(state, setter, patch->text, patch->channel); });
        if (applied.ok()) {
            // A good patch load clears only the sidebar's own message; the dialogs' notice stays.
            clear_sidebar_message(ui.memory);
        } else {
            show_sidebar_message(ui.memory, state, "Preset not loaded: " + applied.error());
        }
    } else if (const auto* unread = std::get_if<UnreadFile>(&result)) {
        // The `patch` flag chooses which of the two prefixes the refusal gets.
        show_sidebar_message(ui.memory, state,
                             (unread->patch ? "Preset not loaded: " : "Not opened: ") + unread->error);
    }
}

}  // namespace

std::size_t apply_file_results(EditorContext& ui, EditorState& state, ParamSetter& setter,
                               const SampleFileDecoder& decode) {
    if (!state.file_results) return 0;
    std::size_t taken = 0;
    FileResult result;
    // try_dequeue never blocks, so the loop stops as soon as the queue is empty.
    while (state.file_results->try_dequeue(result)) {
        apply_file_result(ui, state, setter, result, decode);
        ++taken;
    }
    return taken;
}

void carry_out_sidebar_requests(EditorState& state, const MidiExportRequest& midi_export_request,
                                const PresetAction& preset_action) {
    // A trace for whoever runs the host from a terminal.
    if (preset_action.kind != PresetAction::None)
        std::printf("preset_action is set! Processing deferred...\n");
    if (midi_export_request.pending != 0) {
        // When channel_midi_file yields nothing, no dialog is started.
        if (auto file = channel_midi_file(state, midi_export_request.channel)) {
            start_save_channel_midi_dialog(state, std::move(file->file_name), std::move(file->bytes));
        }
    }
    if (preset_action.kind == PresetAction::Load) {
        start_open_patch_dialog(state, preset_action.channel);
    } else if (preset_action.kind == PresetAction::Save) {
        // The patch text is built now and handed to the save dialog.
        start_save_patch_dialog(state, channel_patch_text(state, preset_action.channel));
    }
}

void sidebar_panel(EditorContext& ui, EditorState& state, ParamSetter& setter,
                   std::size_t& selected_channel) {
    // Results are applied before drawing, so this frame already shows their effect.
    apply_file_results(ui, state, setter);

    // New defaults each frame: nothing pending and kind None.
    MidiExportRequest midi_export_request;
    PresetAction preset_action;
    ImGui::Dummy(ImVec2(0.f, TOP_SPACE));
    ImGui::BeginGroup();
    sidebar_body(ui, state, setter, selected_channel, midi_export_request, preset_action);
    ImGui::EndGroup();

    // Runs after the body, once all of the frame's choices have been made.
    carry_out_sidebar_requests(state, midi_export_request, preset_action);
}

}  // namespace varek
