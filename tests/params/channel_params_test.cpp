/*
 * Tests the parameter tree built by build_params_default: per-channel layers A and B plus globals,
 * listed with host identifiers by param_map and looked up through HostParamTable. It checks how
 * plain values map to host-normalised ones and which defaults and display names the tables give.
 * It also checks that modulation destinations mirror the lane parameter list, that assigning a
 * channel keeps the tree's objects, and that no layer field is persisted.
 */
#include "dsp/lfo.h"
#include "framework/params/host_param_table.h"
#include "models/lane_param.h"
#include "params/persisted_fields.h"
#include "params/plugin_params.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace varek {
namespace {

TEST(ChannelParams, NormalisedValuesFollowRangesAndSkews) {
    auto tree = build_params_default();
    auto& ch = tree->channels[0];
    auto& a = ch.layer_a;
    struct Case {
        const char* what;
        const Param& param;
        float plain;
        float normalized;
        float tolerance;
    };
    // Values outside a range clamp to 0 or 1, choice parameters normalise by position so the last
    // choice is 1, and ranges centred on zero put 0 at 0.5. Cluster count runs 2 to 6, so 2 is 0
    // and 6 is 1. Skewed ranges are checked only by their stored results.
    const Case cases[] = {
        {"cutoff at its default", a.filter.cutoff, 20000.f, 1.f, 0.f},
        {"cutoff 1000 Hz", a.filter.cutoff, 1000.f, 0.4706f, 1e-4f},
        {"cutoff above the range", a.filter.cutoff, 30000.f, 1.f, 0.f},
        {"cutoff below the range", a.filter.cutoff, 5.f, 0.f, 0.f},
        {"osc freq 55 Hz", a.osc.freq, 55.f, 0.2341f, 1e-4f},
        {"SC Source Ch8", ch.sc_source, float(SidechainSource::Ch8), 1.f, 0.f},
        {"Choke Grp B", ch.choke_group, float(ChokeGroup::B), 0.5f, 0.f},
        {"Braids Wave Rossler", a.osc.braids_wave, float(BraidsWave::Rossler), 1.f, 0.f},
        {"Braids Wave CSaw", a.osc.braids_wave, float(BraidsWave::CSaw), 0.f, 0.f},
        {"Cluster Cnt 2", a.osc.cluster_count, 2.f, 0.f, 0.f},
        {"Cluster Cnt 6", a.osc2.cluster_count, 6.f, 1.f, 0.f},
        {"KS Decay default", a.noise.karplus_decay, 0.985f, 0.92546f, 1e-4f},
        {"Noise Atk default", a.noise.attack, 1.f, 0.2109f, 1e-4f},
        {"Ring Freq default", a.fx.ring_mod_freq, 100.f, 0.2514f, 1e-4f},
        {"Spectral Smooth default", a.fx.spectral_smooth, 20.f, 0.3981f, 1e-4f},
        {"ME Atk 2.5 s", a.me1.attack, 2.5f, 0.5f, 1e-6f},
        {"ME Sus is linear", a.me2.sustain, 0.3f, 0.3f, 1e-6f},
        {"Freq Shift 0", a.fx.freq_shift, 0.f, 0.5f, 0.f},
        {"EQ Mid 0 dB", a.fx.eq_mid_gain, 0.f, 0.5f, 0.f},
        {"Spectral Tilt 0", a.fx.spectral_tilt, 0.f, 0.5f, 0.f},
        {"Comp Thr 0 dB (top)", ch.comp_thresh, 0.f, 1.f, 0.f},
        {"Dly FB above its stop", a.fx.delay_feedback, 1.f, 1.f, 0.f},
    };
    for (const auto& c : cases) {
        EXPECT_NEAR(c.param.normalized_for_plain(c.plain), c.normalized, c.tolerance) << c.what;
    }

    // Plain 1 normalises to 1, yet set_value(1) stores 0.95, and normalised 1 on phaser feedback
    // stores 0.9: setting these values stops short of the top of the normalised range.
    a.fx.delay_feedback.set_value(1.f);
    EXPECT_FLOAT_EQ(a.fx.delay_feedback.value(), 0.95f);
    a.fx.phaser_feedback.set_normalized_value(1.f);
    EXPECT_FLOAT_EQ(a.fx.phaser_feedback.value(), 0.9f);
    // Normalised 1 selects the last choice, read back as its enum.
    ch.sc_source.set_normalized_value(1.f);
    EXPECT_EQ(ch.sc_source.value<SidechainSource>(), SidechainSource::Ch8);
}

TEST(ChannelParams, EveryDefaultSurvivesTheHostForm) {
    auto tree = build_params_default();
    for (const auto& entry : tree->param_map()) {
        const Param& p = *entry.ref.param;
        // The tolerance scales with the default's magnitude and never drops below 1e-5, so a 20000
        // Hz default allows 0.2.
        const float back = p.plain_for_normalized(p.default_normalized_value());
        EXPECT_NEAR(back, p.default_plain_value(), 1e-5f * std::max(1.f, std::fabs(p.default_plain_value())))
            << entry.identifier;
        // A fresh tree holds every default, and no parameter carries flags.
        EXPECT_EQ(p.plain_value(), p.default_plain_value()) << entry.identifier;
        EXPECT_EQ(p.flags(), 0) << entry.identifier;
    }
}

TEST(ChannelParams, FreshLayersHoldTheTableDefaults) {
    // default_channel_params builds a standalone channel holding the table defaults checked below.
    const auto ch = default_channel_params();
    const auto& a = ch.layer_a;
    EXPECT_EQ(ch.archetype.value<Archetype>(), Archetype::Kick);
    EXPECT_EQ(ch.filter_drive_type.value<DriveType>(), DriveType::Tanh);
    EXPECT_EQ(ch.comp_ratio.value(), 1.f);
    EXPECT_EQ(a.level.value(), -6.f);
    EXPECT_EQ(a.sat_topology.value<SatTopology>(), SatTopology::PreFilter);

    // Oscillator 2 and noise 2 are off, their levels up, their mixes centred.
    EXPECT_FALSE(a.osc2.enable.value());
    EXPECT_EQ(a.osc2.level.value(), 1.f);
    EXPECT_EQ(a.osc2.layer_mix.value(), 0.5f);
    EXPECT_FALSE(a.noise2.enable.value());
    EXPECT_EQ(a.noise2.level.value(), 1.f);
    EXPECT_EQ(a.noise2.layer_mix.value(), 0.5f);
    EXPECT_EQ(a.noise.level.value(), 0.f);
    // Two different parameters share the display name Noise Mix, so lookups in these tests go by
    // identifier.
    EXPECT_EQ(a.noise.level.name(), "Noise Mix");
    EXPECT_EQ(a.noise2.layer_mix.name(), "Noise Mix");
    for (const auto* freq : {&a.noise.filter_freq, &a.noise2.filter_freq}) EXPECT_EQ(freq->value(), 20000.f);
    EXPECT_FLOAT_EQ(a.noise.filter_q.value(), 0.707f);
    EXPECT_EQ(a.noise.sample_start.value(), 0.f);
    EXPECT_EQ(a.noise.sample_length.value(), 100.f);

    // The effects start dry, the crusher included (its amount 100 is the hardest crush).
    for (const FloatParam* zero :
         {&a.fx.distort, &a.fx.bit_crush, &a.fx.ring_mod_mix, &a.fx.widener_amt, &a.fx.wavefold_amt,
          &a.fx.freq_shift_mix, &a.fx.delay_send, &a.fx.reverb_send, &a.fx.spectral_send, &a.fx.phaser_mix,
          &a.fx.chorus_mix, &a.fx.click_level, &a.fx.eq_low_gain, &a.fx.eq_mid_gain, &a.fx.eq_high_gain}) {
        EXPECT_EQ(zero->value(), 0.f) << zero->name();
    }
    EXPECT_EQ(a.fx.click_type.value<ClickType>(), ClickType::Off);
    EXPECT_EQ(a.fx.bit_crush_mix.value(), 1.f);
    // The text switches unit at 1000: 999.99 stays in Hz with two decimals, and 1000 becomes 1.00
    // kHz.
    EXPECT_EQ(a.fx.ring_mod_freq.text_for_plain(999.99f, true), "999.99 Hz");
    EXPECT_EQ(a.fx.ring_mod_freq.text_for_plain(1000.f, true), "1.00 kHz");
    EXPECT_EQ(a.fx.ring_mod_freq.text_for_plain(a.fx.ring_mod_freq.value(), true), "100.00 Hz");

    // Modulation sources modulate nothing until a slot is routed.
    for (const LfoParams* lfo : {&a.lfo1, &a.lfo2}) {
        EXPECT_EQ(lfo->wave.value<LfoWave>(), LfoWave::Sine);
        EXPECT_EQ(lfo->polarity.value<LfoPolarity>(), LfoPolarity::Bipolar);
        EXPECT_TRUE(lfo->retrig.value());
        EXPECT_FALSE(lfo->sync_enabled.value());
        EXPECT_EQ(lfo->sync_div.value<SyncDivision>(), SyncDivision::Div1_4);
        EXPECT_EQ(lfo->rate.value(), 1.f);
    }
    for (const ModEnvParams* me : {&a.me1, &a.me2}) {
        EXPECT_TRUE(me->retrig.value());
        EXPECT_EQ(me->curve.value<EnvCurve>(), EnvCurve::Exp);
        EXPECT_EQ(me->decay.value(), 1.f);
        for (const auto& slot : me->slots) {
            EXPECT_EQ(slot.dest.value<LaneParam>(), LaneParam::None);
            EXPECT_EQ(slot.amt.value(), 0.f);
        }
    }
    // A synced LFO cycle: a quarter note at 120 BPM is 2 Hz, four bars 0.125 Hz.
    EXPECT_FLOAT_EQ(lfo_sync_rate(120.f, SyncDivision::Div1_4), 2.f);
    EXPECT_FLOAT_EQ(lfo_sync_rate(120.f, SyncDivision::Div4_1), 0.125f);
}

TEST(ChannelParams, DisplayNamesFollowTheTables) {
    VoiceLayerParams layer;
    const auto map = layer.param_map();
    struct Case {
        std::string_view identifier;
        std::string_view name;
    };
    // Identifiers join group and field with a double underscore, while names are short labels that
    // differ by group: osc__attack is Attack but osc2__attack is Osc2 Atk.
    const Case cases[] = {
        {"vel_osc", "Vel > Osc"},
        {"osc_ring_mod", "OSC Ring Mod"},
        {"osc__attack", "Attack"},
        {"osc__sub_level", "Sub"},
        {"osc2__attack", "Osc2 Atk"},
        {"osc2__cluster_count", "Osc2 Cl Cnt"},
        {"osc2__layer_mix", "Osc Layer Mix"},
        {"osc2__sub_bypass", "Osc2 Sub Bypass"},
        {"noise__level", "Noise Mix"},
        {"noise__filter_q", "N.Flt Q"},
        {"noise2__level", "Noise2 Lvl"},
        {"noise2__layer_mix", "Noise Mix"},
        {"noise2__karplus_decay", "N2.KS Decay"},
        {"filter__mode", "Flt Mode"},
        {"_ring_mod_freq", "Ring Freq"},
        {"_click_duration", "Click Dur"},
        {"lfo1__m15_dest", "M15 Dest"},
        {"me2__attack", "ME Atk"},
    };
    for (const auto& c : cases) {
        // A linear search by identifier; the assertion stops a missing case before end is
        // dereferenced.
        auto it =
            std::find_if(map.begin(), map.end(), [&](const auto& e) { return e.identifier == c.identifier; });
        ASSERT_NE(it, map.end()) << c.identifier;
        EXPECT_EQ(it->ref.param->name(), c.name) << c.identifier;
    }
}

TEST(ChannelParams, ModulationDestinationsOfferTheLaneTargets) {
    auto ch = default_channel_params();
    auto& slots = ch.layer_b.lfo2.slots;
    // Names count slots from 1, so slots[14] is M15.
    EXPECT_EQ(slots[0].dest.name(), "M1 Dest");
    EXPECT_EQ(slots[14].dest.name(), "M15 Dest");
    EXPECT_EQ(slots[14].amt.name(), "M15 Amt");
    EXPECT_EQ(slots[14].amt.range().min, -100.f);
    const auto choices = slots[14].dest.choices();
    // The choices are the lane name table in order, so a destination's index is its lane id: index
    // 1 is Level, and Morph parses to 108, its id in the lane table.
    ASSERT_EQ(choices.size(), LANE_PARAM_COUNT);
    for (std::size_t i = 0; i < LANE_PARAM_COUNT; ++i) EXPECT_EQ(choices[i], lane_param_names()[i]);

    slots[0].dest.set_index(1);
    EXPECT_EQ(slots[0].dest.text_for_plain(slots[0].dest.plain_value(), true), "Level");
    EXPECT_EQ(slots[0].dest.plain_for_text("Morph"), 108.f);
    EXPECT_EQ(slots[0].dest.value<LaneParam>(), LaneParam::Level);
}

TEST(PluginParams, GlobalsStartAtTheirDefaults) {
    auto tree = build_params_default();
    EXPECT_FLOAT_EQ(tree->gain.value(), 0.8f);
    EXPECT_EQ(tree->tempo.value(), 120.f);
    EXPECT_EQ(tree->swing.value(), 0.f);
    EXPECT_EQ(tree->swing.text_for_plain(50.f, true), "50 %");
    EXPECT_EQ(tree->groove_template.text_for_plain(tree->groove_template.plain_value(), true), "None");
    EXPECT_EQ(tree->groove_amount.unit(), " %");
    EXPECT_EQ(tree->morph.value(), 0.f);
    EXPECT_EQ(tree->comp_thresh.value(), 0.f);
    // 0 dB is the top of the threshold range, so it normalises to 1.
    EXPECT_EQ(tree->comp_thresh.normalized_value(), 1.f);
    EXPECT_EQ(tree->comp_ratio.value(), 1.f);
    EXPECT_EQ(tree->comp_attack.value(), 10.f);
    EXPECT_EQ(tree->comp_release.value(), 100.f);
    EXPECT_EQ(tree->comp_makeup.value(), 0.f);
    EXPECT_TRUE(tree->limit_enable.value());
    EXPECT_FLOAT_EQ(tree->limit_ceil.value(), -0.1f);
    EXPECT_EQ(tree->limit_rel.value(), 100.f);
    for (const BoolParam* off :
         {&tree->trigger, &tree->seq_run, &tree->host_sync, &tree->midi_gate_mode, &tree->comp_enable}) {
        EXPECT_FALSE(off->value()) << off->name();
    }
    EXPECT_EQ(tree->gain.name(), "Master Gain");
    // The editor window state is held in atomics and read with load.
    EXPECT_EQ(tree->editor_window_state.width.load(), 1080u);
    EXPECT_EQ(tree->editor_window_state.height.load(), 664u);
    EXPECT_FALSE(tree->editor_window_state.open.load());
    // sample_paths is guarded by its own mutex, held while the paths are read.
    std::lock_guard lock(tree->sample_paths->mutex);
    for (const auto& path : tree->sample_paths->paths) EXPECT_FALSE(path.has_value());
}

// Plain values of a layer in host order.
std::vector<float> layer_values(VoiceLayerParams& layer) {
    // Both layers are walked in the same order, so equal vectors mean equal values at every
    // position.
    std::vector<float> values;
    for_each_param(layer, [&](const Param& p) { values.push_back(p.plain_value()); });
    return values;
}

TEST(ChannelParams, FreshLayerBEqualsLayerA) {
    auto ch = default_channel_params();
    auto a = ch.layer_a.param_map();
    auto b = ch.layer_b.param_map();
    // Both layers expose 314 parameters, and equal identifiers, names and values on distinct
    // objects show that layer B is its own copy of the defaults.
    ASSERT_EQ(a.size(), 314u);
    ASSERT_EQ(b.size(), 314u);
    for (std::size_t i = 0; i < a.size(); ++i) {
        EXPECT_EQ(a[i].identifier, b[i].identifier);
        EXPECT_EQ(a[i].ref.param->name(), b[i].ref.param->name());
        EXPECT_EQ(a[i].ref.param->plain_value(), b[i].ref.param->plain_value()) << a[i].identifier;
        EXPECT_NE(a[i].ref.param, b[i].ref.param);
    }
    ch.layer_a.fx.reverb_send.set_value(0.4f);
    // Changing one send on layer A must not reach layer B.
    EXPECT_NE(layer_values(ch.layer_a), layer_values(ch.layer_b));
}

TEST(ChannelParams, AssigningAChannelKeepsTheTreesObjectsAndTakesTheValues) {
    auto tree = build_params_default();
    const Param* cutoff = &tree->channels[2].layer_b.filter.cutoff;
    // The table is built before the assignment and holds pointers into the tree.
    HostParamTable table(tree->param_map());

    auto patch = default_channel_params();
    patch.archetype.set_value(Archetype::Snare);
    patch.layer_b.filter.cutoff.set_value(800.f);
    // Assignment copies the values into the existing parameter objects, so the table's pointer
    // stays valid and reads 800. Host identifiers count channels from 1, so channels[2] ends in
    // _3.
    tree->channels[2] = patch;

    EXPECT_EQ(&tree->channels[2].layer_b.filter.cutoff, cutoff);
    EXPECT_EQ(table.find("b__filter__cutoff_3")->ref.param->plain_value(), 800.f);
    EXPECT_EQ(tree->channels[2].archetype.value<Archetype>(), Archetype::Snare);
    // The neighbouring channel keeps its Kick default.
    EXPECT_EQ(tree->channels[3].archetype.value<Archetype>(), Archetype::Kick);
}

TEST(ChannelParams, NoLayerKeepsPersistedFields) {
    auto ch = default_channel_params();
    // A fresh channel serialises no fields, and feeding keys of any shape back changes neither
    // layer.
    EXPECT_TRUE(serialize_channel_fields(ch).empty());
    const auto before = layer_values(ch.layer_a);
    deserialize_channel_fields(ch, {{"_x", "1"}, {"b__y", "2"}, {"__distort", "50"}, {"z", "3"}});
    EXPECT_EQ(layer_values(ch.layer_a), before);
    EXPECT_EQ(layer_values(ch.layer_b), before);
}

}  // namespace
}  // namespace varek
