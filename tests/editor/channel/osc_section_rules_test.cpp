/*
 * Checks the oscillator section's rules as plain functions: which control groups each synthesis
 * type enables, where the oscillator stepper lands after a click, and which parameter and
 * modulation ring each knob cell of oscillator one or two is bound to. Each test builds its inputs
 * directly and compares the results with fixed expectations, without drawing an editor frame.
 */
#include "editor/channel/osc_section_rules.h"

#include <gtest/gtest.h>

#include "params/channel_enums.h"

namespace varek {
namespace {

TEST(OscSectionGroups, AreEnabledByTheSynthesisType) {
    // A raw type index paired with the flags it should enable, so indices outside the enum can be
    // listed too.
    struct Case {
        int type;
        OscGroupsEnabled enabled;  // fm_ring, timbre_color, granular, cluster, pitch_mod
    };
    for (const Case c : {
             Case{int(SynthType::Wave), {false, false, false, false, true}},
             Case{int(SynthType::Fm), {true, false, false, false, true}},
             Case{int(SynthType::Ring), {true, false, false, false, true}},
             Case{int(SynthType::Cluster), {false, false, false, true, true}},
             Case{int(SynthType::Braids), {false, true, false, false, true}},
             Case{int(SynthType::Granular), {false, true, true, false, true}},
             Case{6, {false, false, false, false, true}},
             Case{200, {false, false, false, false, true}},
         }) {
        EXPECT_EQ(osc_groups_enabled(c.type), c.enabled) << c.type;
    }
}

TEST(OscStepper, ForwardShowsOscillatorTwoOnlyFromOneAndBackAlwaysShowsOne) {
    // With the third flag set, indices 0 and 1 both give 1; with the second flag set, both give 0.
    EXPECT_EQ(osc_stepper_click(0, false, true), 1u);
    EXPECT_EQ(osc_stepper_click(1, false, true), 1u);
    EXPECT_EQ(osc_stepper_click(0, true, false), 0u);
    EXPECT_EQ(osc_stepper_click(1, true, false), 0u);
    EXPECT_EQ(osc_stepper_click(7, false, true), 7u);  // shows oscillator 1, as any index but 1
    EXPECT_FALSE(shows_osc2(7));
}

TEST(OscKnobCells, SharedKnobsEditTheSameParameterForBothOscillators) {
    VoiceLayerParams layer;
    // Both cell sets come from one layer, so comparing pointers with the layer's own fields shows
    // which parameter each knob edits.
    const OscKnobCells one = osc_knob_cells(layer, false);
    const OscKnobCells two = osc_knob_cells(layer, true);
    // The sub level is shared: oscillator two's cell also points at the first oscillator's field.
    EXPECT_EQ(one.sub.param, &layer.osc.sub_level);
    EXPECT_EQ(two.sub.param, &layer.osc.sub_level);
    EXPECT_EQ(two.mix.param, &layer.osc2.layer_mix);
    EXPECT_EQ(two.decay.param, &layer.osc2.decay);
    // The decay and pitch-modulation rings follow the destinations the
    // engine applies to both oscillators, not the per-oscillator ones.
    EXPECT_EQ(two.decay.ring, LaneParam::Decay);
    EXPECT_EQ(two.pitch_mod_amount.ring, LaneParam::PitchModAmt);
    EXPECT_EQ(two.pitch_mod_rate.ring, LaneParam::PitchModRate);
    // Attack, pitch and cluster spread are per-oscillator, so each oscillator's ring has its own
    // destination.
    EXPECT_EQ(two.attack.ring, LaneParam::Osc2Attack);
    EXPECT_EQ(one.attack.ring, LaneParam::OscAttack);
    EXPECT_EQ(two.freq.ring, LaneParam::Osc2Pitch);
    EXPECT_EQ(two.cluster_spread.ring, LaneParam::Osc2ClusterSpread);
    // None means oscillator one's grain-size knob draws no modulation ring.
    EXPECT_EQ(one.grain_size.ring, LaneParam::None);
    EXPECT_EQ(two.fm_decay.param, &layer.osc2.fm_decay);
}

}  // namespace
}  // namespace varek
