// Pictures of the channel editor's modulation rings: a kick whose knobs
// show each kind of ring at once (envelopes up and down, LFO 1, both LFOs,
// LFO 2 and pattern lanes), and a close-up of the filter and mix rows.

#include <memory>
#include <vector>

#include "editor/build_editor.h"
#include "editor/frame_selection.h"
#include "editor/varek_editor.h"
#include "gallery.h"
#include "params/channel_enums.h"
#include "plugin/drum_plugin.h"
#include "randomizer/patch_rng.h"
#include "support/editor/editor_harness.h"

namespace varek::gallery {
namespace {

void route(ModSlots& slots, std::size_t slot, LaneParam destination, float amount) {
    slots[slot].dest.set_index(lane_param_id(destination));
    slots[slot].amt.set_value(amount);
}

void modulate(VoiceLayerParams& layer) {
    layer.osc.synthesis_type.set_value(SynthType::Wave);
    layer.filter.cutoff.set_normalized_value(0.35f);
    layer.filter.res.set_normalized_value(0.7f);
    layer.level.set_normalized_value(0.6f);
    layer.pan.set_normalized_value(0.5f);

    // Envelope 1 sweeps the cutoff up, envelope 2 the resonance down; both
    // run free so the rings animate without the sequencer.
    for (ModEnvParams* env : {&layer.me1, &layer.me2}) {
        env->retrig.set_value(false);
        env->attack.set_value(0.3f);
        env->decay.set_value(0.4f);
        env->sustain.set_value(0.5f);
        env->release.set_value(0.8f);
    }
    route(layer.me1.slots, 0, LaneParam::Filter, 60.f);
    route(layer.me2.slots, 0, LaneParam::FilterRes, -50.f);
    // LFO 1 alone on the level, with LFO 2 on the pan, LFO 2 alone on the
    // delay send and the pitch.
    layer.lfo1.wave.set_index(int(LfoWave::Sine));
    layer.lfo2.wave.set_index(int(LfoWave::Saw));
    layer.lfo2.polarity.set_index(int(LfoPolarity::UniPlus));
    route(layer.lfo1.slots, 0, LaneParam::Level, 35.f);
    route(layer.lfo1.slots, 1, LaneParam::Pan, 40.f);
    route(layer.lfo2.slots, 0, LaneParam::Pan, 20.f);
    route(layer.lfo2.slots, 1, LaneParam::DelaySend, 80.f);
    route(layer.lfo2.slots, 2, LaneParam::Pitch, 30.f);
}

}  // namespace

GALLERY_SCENE(channel_mod_rings) {
    PatchRng rng(1);
    DrumPlugin plugin(rng);
    auto editor = build_editor(plugin, test::test_editor_services());
    auto& varek = dynamic_cast<VarekEditor&>(*editor);
    EditorState& state = varek.with_state([](EditorState& s) -> EditorState& { return s; });
    constexpr std::size_t channel = 0;
    modulate(state.params->channels[channel].layer_a);
    {
        // Lanes on the noise mix and the filter drive: the ring spans the
        // lane's lowest to highest value, its dot at the current step.
        auto patterns = state.patterns->lock();
        auto& lanes = patterns->patterns[0].channels[channel].param_lanes;
        lanes[LaneParam::Mix] = {0.8f, 0.2f, 0.5f, 0.35f};
        lanes[LaneParam::FilterDrive] = {0.1f, 0.9f, 0.4f, 0.6f};
        lanes[LaneParam::OscAttack] = {0.3f, 0.75f};
    }
    state.live_meters->lfo1[channel].store(0.2f);
    state.live_meters->lfo2[channel].store(0.7f);

    editor->window_state().width = 1520;
    editor->window_state().height = 940;
    auto window = stage.open(*editor);
    write_frame_selection(varek.memory(), {channel, false});
    stage.frames(40);
    stage.picture("channel-mod-rings");
}

}  // namespace varek::gallery
