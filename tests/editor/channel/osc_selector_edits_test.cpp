/*
 * Exercises the oscillator selector edits: the synthesis-type, cluster-count and pitch-modulation
 * buttons cycle through fixed orders, and the unified wave combo and model picker switch the
 * synthesis type only in some cases. Every edit writes through a RecordingParamSetter, which
 * records each call's kind and normalized value. The tests count those calls to show that one
 * click is one plain Set without a Begin gesture, and that combos picking the value already held
 * write nothing.
 */
#include "editor/channel/osc_selector_edits.h"

#include <gtest/gtest.h>

#include "editor/channel/osc_choices.h"
#include "params/voice_layer_params.h"
#include "support/editor/recording_param_setter.h"

namespace varek {
namespace {

using test::ParamSetterCall;
using test::RecordingParamSetter;

TEST(SynthTypeButton, CyclesTheTypesAndLeavesTheMacroOscillatorForFm) {
    const int wave = int(SynthType::Wave), fm = int(SynthType::Fm), ring = int(SynthType::Ring),
              cluster = int(SynthType::Cluster), braids = int(SynthType::Braids),
              granular = int(SynthType::Granular);
    // The cycle runs Wave, Fm, Ring, Cluster, Granular and back to Wave; Braids is not in it.
    EXPECT_EQ(next_synth_type(wave), fm);
    EXPECT_EQ(next_synth_type(fm), ring);
    EXPECT_EQ(next_synth_type(ring), cluster);
    EXPECT_EQ(next_synth_type(cluster), granular);
    EXPECT_EQ(next_synth_type(granular), wave);
    // Braids and the out-of-range 6 both leave to Fm, the entry after Wave.
    EXPECT_EQ(next_synth_type(braids), fm);
    EXPECT_EQ(next_synth_type(6), fm);

    // The button shows "Wave" for Braids and for the out-of-range 9, so Braids never gets a label
    // of its own here.
    EXPECT_EQ(synth_type_button_text(braids), "Wave");
    EXPECT_EQ(synth_type_button_text(9), "Wave");
    EXPECT_EQ(synth_type_button_text(granular), "Granular");
}

TEST(SynthTypeButton, AClickWritesOncePlainWithoutAGesture) {
    VoiceLayerParams layer;
    RecordingParamSetter setter;
    // Five clicks run once round the five-type cycle, so the type ends at Wave.
    for (int click = 0; click < 5; ++click) click_synth_type(layer.osc, setter);
    EXPECT_EQ(layer.osc.synthesis_type.index(), int(SynthType::Wave));
    // One Set per click and no gesture begun.
    EXPECT_EQ(setter.count(ParamSetterCall::Kind::Set), 5u);
    EXPECT_EQ(setter.count(ParamSetterCall::Kind::Begin), 0u);
}

TEST(ClusterAndPitchModButtons, Cycle) {
    // The count wraps from 6, its top, back to 2 and then rises by one.
    EXPECT_EQ(next_cluster_count(6), 2);
    EXPECT_EQ(next_cluster_count(2), 3);
    EXPECT_EQ(next_pitch_mod_mode(int(PitchModMode::Random)), int(PitchModMode::Decay));
    EXPECT_EQ(next_pitch_mod_mode(int(PitchModMode::Decay)), int(PitchModMode::Sine));
    EXPECT_EQ(next_pitch_mod_mode(int(PitchModMode::Sine)), int(PitchModMode::Random));
    // The out-of-range mode 7 reads as "Decay".
    EXPECT_EQ(pitch_mod_mode_text(7), "Decay");

    VoiceLayerParams layer;
    RecordingParamSetter setter;
    // The plain value 6 puts the count at its top, so the click tests the wrap to 2.
    layer.osc2.cluster_count.set_plain_value(6.f);
    click_cluster_count(layer.osc2, setter);
    EXPECT_EQ(layer.osc2.cluster_count.value(), 2);
    layer.osc.pitch_mod_mode.set_index(int(PitchModMode::Random));
    click_pitch_mod_mode(layer.osc, setter);
    EXPECT_EQ(layer.osc.pitch_mod_mode.index(), int(PitchModMode::Decay));
}

TEST(UnifiedWaveCombo, ABasicWaveLeavesTheMacroOscillatorAndAModelEntersIt) {
    VoiceLayerParams layer;
    OscillatorParams& osc = layer.osc;
    RecordingParamSetter setter;

    osc.synthesis_type.set_value(SynthType::Braids);
    osc.braids_wave.set_index(BRAIDS_MODEL_SWARM);
    // Picking Square while Braids is active writes the wave and then the type, two Set calls, and
    // returns to Wave.
    pick_basic_wave(osc, setter, OSC_WAVE_SQUARE);
    EXPECT_EQ(osc.wave.index(), OSC_WAVE_SQUARE);
    EXPECT_EQ(osc.synthesis_type.value<SynthType>(), SynthType::Wave);
    EXPECT_EQ(setter.calls.size(), 2u);

    // A basic wave picked on another type keeps the type.
    osc.synthesis_type.set_value(SynthType::Ring);
    setter.clear();
    // On Ring only the wave is written: one call, and the type stays.
    pick_basic_wave(osc, setter, 0);
    EXPECT_EQ(osc.synthesis_type.value<SynthType>(), SynthType::Ring);
    EXPECT_EQ(setter.calls.size(), 1u);

    osc.synthesis_type.set_value(SynthType::Fm);
    // Picking a model from Fm enters Braids.
    pick_braids_model(osc, setter, BRAIDS_MODEL_VOWEL);
    EXPECT_EQ(osc.braids_wave.index(), BRAIDS_MODEL_VOWEL);
    EXPECT_EQ(osc.synthesis_type.value<SynthType>(), SynthType::Braids);

    // Granular keeps its type: the model shapes its grains.
    osc.synthesis_type.set_value(SynthType::Granular);
    setter.clear();
    pick_braids_model(osc, setter, 3);
    EXPECT_EQ(osc.braids_wave.index(), 3);
    EXPECT_EQ(osc.synthesis_type.value<SynthType>(), SynthType::Granular);
    EXPECT_EQ(setter.calls.size(), 1u);
    EXPECT_EQ(setter.count(ParamSetterCall::Kind::Begin), 0u);
}

TEST(ClusterCombos, WriteOnlyWhatChanged) {
    VoiceLayerParams layer;
    OscillatorParams& osc = layer.osc;
    RecordingParamSetter setter;
    // Each combo is handed the value it already holds, the cluster set converted by
    // shown_cluster_set, so neither may write.
    pick_cluster_wave(osc, setter, osc.cluster_wave.index() == 1);
    pick_cluster_set(osc, setter, shown_cluster_set(osc.cluster_ratios.index()));
    EXPECT_TRUE(setter.calls.empty());

    // Two real changes give one write each.
    pick_cluster_wave(osc, setter, true);
    pick_cluster_set(osc, setter, 2);
    EXPECT_EQ(osc.cluster_wave.index(), 1);
    EXPECT_EQ(osc.cluster_ratios.index(), 2);
    EXPECT_EQ(setter.calls.size(), 2u);
}

TEST(SubBypass, TwoClicksGiveTheFormerState) {
    VoiceLayerParams layer;
    RecordingParamSetter setter;
    const bool before = layer.osc.sub_bypass.value();
    toggle_sub_bypass(layer.osc, setter);
    EXPECT_NE(layer.osc.sub_bypass.value(), before);
    toggle_sub_bypass(layer.osc, setter);
    EXPECT_EQ(layer.osc.sub_bypass.value(), before);
    ASSERT_EQ(setter.calls.size(), 2u);
    // The first toggle writes 1 when the bypass started off and 0 when it started on.
    EXPECT_EQ(setter.calls[0].normalized, before ? 0.f : 1.f);
}

}  // namespace
}  // namespace varek
