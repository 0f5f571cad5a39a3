// Pictures of the channel editor's modulation column: an LFO page, an
// envelope page with its dot in the decay, and a slot's destination menu
// open, each with a few slots in use, at a host scale of 2 so the small
// labels can be read.

#include <string>

#include "editor/channel/modulation_panel.h"
#include "editor/frame_selection.h"
#include "gallery.h"
#include "gallery_instrument.h"
#include "widgets/widget_registry.h"

namespace varek::gallery {
namespace {

void route_slot(ModSlot& slot, int destination, float amount) {
    slot.dest.set_index(destination);
    slot.amt.set_plain_value(amount);
}

void modulated_layer(EditorState& state) {
    VoiceLayerParams& layer = state.params->channels[0].layer_a;
    for (ModSlots* slots : {&layer.lfo1.slots, &layer.lfo2.slots, &layer.me1.slots, &layer.me2.slots}) {
        for (ModSlot& slot : *slots) slot.dest.set_index(0);
    }
    layer.lfo1.wave.set_index(1);                // Triangle
    layer.lfo1.polarity.set_index(1);            // Uni+
    route_slot(layer.lfo1.slots[0], 10, 40.f);   // Pitch
    route_slot(layer.lfo1.slots[3], 29, -25.f);  // FilterRes
    route_slot(layer.lfo1.slots[5], 65, 60.f);   // ClusterSpread, offered by no group
    layer.lfo2.wave.set_index(3);                // Square
    layer.lfo2.sync_enabled.set_value(true);
    layer.lfo2.sync_div.set_index(2);           // 1/8T
    route_slot(layer.lfo2.slots[0], 22, 55.f);  // MetalTune
    layer.me1.attack.set_plain_value(0.2f);
    layer.me1.decay.set_plain_value(0.4f);
    layer.me1.sustain.set_plain_value(0.5f);
    layer.me1.release.set_plain_value(0.8f);
    layer.me1.curve.set_index(1);               // Lin
    route_slot(layer.me1.slots[0], 1, 50.f);    // Level
    route_slot(layer.me1.slots[1], 28, -30.f);  // Filter
    state.live_meters->lfo1[0].store(0.3f);
    state.live_meters->lfo2[0].store(0.7f);
    state.live_meters->mod_env1[0].store(pack_mod_env(0.75f, 2));
}

}  // namespace

GALLERY_SCENE(modulation_pages) {
    Instrument instrument;
    VarekEditor& editor = instrument.varek_editor();
    editor.with_state(modulated_layer);
    auto window = stage.open(*instrument.editor, 2.0);
    write_frame_selection(editor.memory(), {0, false});
    const GuiId tab = mod_tab_id(0, false);

    editor.memory().set(tab, std::uint8_t(ModTab::Lfo1));
    stage.frames(2);
    stage.picture("modulation-lfo1");
    editor.memory().set(tab, std::uint8_t(ModTab::Env1));
    stage.frames(2);
    stage.picture("modulation-env1");

    // The first slot's drop-down on the LFO 2 page, found by the label its
    // row records.
    editor.memory().set(tab, std::uint8_t(ModTab::Lfo2));
    WidgetRegistry registry;
    {
        ScopedWidgetRegistry recording(registry);
        stage.frames(2);
    }
    const WidgetRecord* combo = registry.find("##dest_lfo2_s0");
    if (combo == nullptr) {
        stage.errors().push_back("modulation_pages: no destination drop-down on the LFO 2 page");
        return;
    }
    stage.click(combo->centre().x, combo->centre().y);
    stage.frames(3);
    stage.move(combo->max.x + 20.f, combo->min.y - 60.f);  // no item under the pointer
    stage.frames(2);
    stage.picture("modulation-destination-menu");
}

}  // namespace varek::gallery
