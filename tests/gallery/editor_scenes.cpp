// Pictures of the instrument's editor as a host shows it: the whole window
// at the size it opens with and at a host scale of 2, and with the about
// window open. Panels add their own scenes in files of their own.

#include <memory>

#include "editor/build_editor.h"
#include "editor/varek_editor.h"
#include "gallery.h"
#include "plugin/drum_plugin.h"
#include "randomizer/patch_rng.h"
#include "support/editor/editor_harness.h"

namespace varek::gallery {
namespace {

// An instrument with the default kit (the same on every run) and its editor,
// as an instance builds them; the editor goes before the plug-in object.
struct Instrument {
    PatchRng kit_rng{1};
    DrumPlugin plugin{kit_rng};
    std::unique_ptr<PluginEditor> editor = build_editor(plugin, test::test_editor_services());

    VarekEditor& varek_editor() { return static_cast<VarekEditor&>(*editor); }
};

}  // namespace

GALLERY_SCENE(editor_window) {
    Instrument instrument;
    auto window = stage.open(*instrument.editor);
    stage.picture("editor");
    window = stage.open(*instrument.editor, 2.0);
    stage.picture("editor-scale-2");
}

GALLERY_SCENE(editor_about) {
    Instrument instrument;
    instrument.varek_editor().with_state([](EditorState& state) { state.about_open->store(true); });
    auto window = stage.open(*instrument.editor);
    stage.frames(2);
    stage.picture("editor-about");
}

}  // namespace varek::gallery
