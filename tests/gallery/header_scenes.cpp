// Pictures of the header strip under the pattern editor and of the "MIDI CC
// Learn" window: the strip as a new instance shows it, then following the
// host in song mode with recording armed, a groove and a MIDI device whose
// long name is cut; the learn window with controllers mapped, one target
// waiting, and a device that failed to open.

#include "editor/editor_windows.h"
#include "gallery.h"
#include "gallery_instrument.h"

namespace varek::gallery {

GALLERY_SCENE(header_strip) {
    Instrument instrument;
    auto window = stage.open(*instrument.editor, 2.0);
    stage.picture("header-default");

    PluginParams& p = *instrument.plugin.params;
    p.seq_run.set_value(true);
    p.host_sync.set_value(true);
    p.swing.set_value(25.f);
    p.groove_template.set_index(4);
    p.groove_amount.set_value(37.f);
    p.morph.set_value(0.5f);
    p.comp_enable.set_value(true);
    instrument.varek_editor().with_state([](EditorState& state) {
        state.song_mode->store(true);
        state.recording->store(true);
        // The name as a connected device would leave it (no port is open here).
        state.midi_input->lock()->device_name = "Launchkey Mini MK3 MIDI 1";
    });
    stage.frames(2);
    stage.picture("header-running-sync-song-rec");
}

GALLERY_SCENE(header_midi_learn) {
    Instrument instrument;
    const MidiCcLearn& learn = instrument.plugin.midi_cc_learn;
    {
        auto map = learn.cc_map->lock();
        (*map)[74] = 1;
        (*map)[7] = 2;
        (*map)[71] = 7;
    }
    learn.learn_target->store(6);
    instrument.plugin.midi_connection->lock()->error = "MIDI port 'Launchkey Mini MK3 MIDI 1' not found";
    auto window = stage.open(*instrument.editor, 2.0);
    instrument.varek_editor().memory().set(gui_id(MIDI_CC_WINDOW_OPEN), true);
    stage.frames(3);
    stage.picture("midi-learn-window");
}

}  // namespace varek::gallery
