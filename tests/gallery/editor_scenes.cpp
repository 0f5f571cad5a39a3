// Pictures of the instrument's editor as a host shows it: the whole window
// at the size it opens with and at a host scale of 2, and with the about
// window open. Panels add their own scenes in files of their own.

#include "gallery.h"
#include "gallery_instrument.h"

namespace varek::gallery {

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
