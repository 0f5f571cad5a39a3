// Pictures of the record-and-export corner of the header: the "Export
// Audio" window, an export at 25 %, a finished one, a failed one, and the
// notice a failed save leaves.

#include <memory>

#include "editor/build_editor.h"
#include "editor/header/audio_export.h"
#include "editor/varek_editor.h"
#include "gallery.h"
#include "plugin/drum_plugin.h"
#include "randomizer/patch_rng.h"
#include "support/editor/editor_harness.h"

namespace varek::gallery {
namespace {

// Members are destroyed in reverse order, so the editor, built after the plug-in it was built
// from, goes before it.
struct ExportInstrument {
    PatchRng kit_rng{1};
    DrumPlugin plugin{kit_rng};
    std::unique_ptr<PluginEditor> editor = build_editor(plugin, test::test_editor_services());

    VarekEditor& varek() { return static_cast<VarekEditor&>(*editor); }
    void with_state(const std::function<void(EditorState&)>& change) { varek().with_state(change); }
};

}  // namespace

GALLERY_SCENE(export_audio) {
    ExportInstrument instrument;
    auto window = stage.open(*instrument.editor);
    // Recording is set alongside the export window's open flag in the editor's memory; two frames
    // then let the window appear before the picture.
    instrument.with_state([](EditorState& state) { state.recording->store(true); });
    instrument.varek().memory().set(gui_id("export_window_open"), true);
    stage.frames(2);
    stage.picture("export-window");

    // The window is closed first, so the progress pictures show the header corner without it.
    instrument.varek().memory().set(gui_id("export_window_open"), false);
    instrument.with_state([](EditorState& state) {
        state.recording->store(false);
        // 250 is the value this scene pictures as an export at 25 %.
        state.export_progress->store(250);
    });
    stage.frames(1);
    stage.picture("export-progress-25");

    instrument.with_state([](EditorState& state) { state.export_progress->store(EXPORT_PROGRESS_DONE); });
    stage.frames(1);
    stage.picture("export-done");

    // The failed export's status text and the failed save's notice are set together, so one
    // picture shows both.
    instrument.with_state([](EditorState& state) {
        *state.export_status->lock() = "No space left on device";
        state.dialogs->set_notice("Save failed: Permission denied");
    });
    stage.frames(2);
    stage.picture("export-failed-and-notice");
}

}  // namespace varek::gallery
