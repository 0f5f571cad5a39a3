/*
 * Checks apply_patch_to_layer, which writes a parsed patch into one voice layer of a channel, and
 * into the channel's own parameters, through a setter. A parsed patch holds numeric values and
 * text values keyed by name, plus a MicroTonic flag. RecordingSetter records each call so tests
 * can see which parameters were touched and in what order; DirectParamSetter is used where only
 * the resulting values matter. capture_layer_patch reads a layer back into a patch. The tests use
 * it as a before and after snapshot and to copy one layer into the other. Cases cover layer
 * selection, value forms and clamping, unit conversion, key precedence, non-finite numbers, call
 * order and gestures.
 */
#include "patch/apply_patch_to_layer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "patch/capture_layer_patch.h"
#include "patch/patch_keys.h"
#include "patch_test_support.h"

namespace varek {
namespace {

using test::RecordingSetter;
using test::SetterCall;

// Builds a patch that has only numeric entries; texts below builds one that has only text entries,
// with the MicroTonic flag off.
ParsedPatch numbers(std::initializer_list<std::pair<const char*, float>> entries, bool microtonic = false) {
    ParsedPatch p;
    for (const auto& [key, value] : entries) p.params[key] = value;
    p.is_microtonic = microtonic;
    return p;
}

ParsedPatch texts(std::initializer_list<std::pair<const char*, const char*>> entries) {
    ParsedPatch p;
    for (const auto& [key, value] : entries) p.enums[key] = value;
    return p;
}

TEST(ApplyPatchToLayer, EmptyPatchSetsNothingAndUnknownKeysAreIgnored) {
    ChannelParams channel;
    RecordingSetter setter;
    apply_patch_to_layer(setter, channel, ParsedPatch{}, 0);
    // None of these keys is recognised: lowercase spelling, a zero-padded slot, slots 16 and 0,
    // and a key with no parameter. None of them may cause a setter call.
    ParsedPatch unknown =
        numbers({{"oscdcy", 5.f}, {"Lfo1M03Amt", 1.f}, {"Lfo1M16Amt", 1.f}, {"Lfo1Sync", 1.f}});
    unknown.enums["Lfo1M16Dest"] = "Pitch";
    unknown.enums["Lfo1M0Dest"] = "Pitch";
    apply_patch_to_layer(setter, channel, unknown, 0);
    EXPECT_TRUE(setter.calls.empty());
}

TEST(ApplyPatchToLayer, SelectorPicksTheLayerAndChannelKeysSetTheChannel) {
    // Selector 0 picks layer A, and both 1 and 2 pick layer B; the other layer keeps its default
    // decay of 100.
    for (const std::uint8_t selector : {0, 1, 2}) {
        ChannelParams channel;
        RecordingSetter setter;
        ParsedPatch patch = numbers({{"OscDcy", 300.f}});
        patch.enums["Archetype"] = "Snare";
        apply_patch_to_layer(setter, channel, patch, selector);
        const VoiceLayerParams& chosen = selector == 0 ? channel.layer_a : channel.layer_b;
        const VoiceLayerParams& other = selector == 0 ? channel.layer_b : channel.layer_a;
        EXPECT_NEAR(chosen.osc.decay.value(), 300.f, 0.01f);
        EXPECT_EQ(other.osc.decay.value(), 100.f);
        EXPECT_EQ(channel.archetype.index(), 1);
        // Two calls: one for the decay, one for the archetype; "Snare" maps to index 1.
        EXPECT_EQ(setter.calls.size(), 2u);
    }

    // Only the archetype: the layers stay as they are.
    ChannelParams channel;
    test::randomize_channel(channel, 7);
    // Snapshots of both layers, taken before applying, let the test show that an archetype-only
    // patch touches nothing else.
    const ParsedPatch before_a = capture_layer_patch(channel, 0);
    const ParsedPatch before_b = capture_layer_patch(channel, 1);
    RecordingSetter setter;
    apply_patch_to_layer(setter, channel, texts({{"Archetype", "FX"}}), 1);
    EXPECT_EQ(channel.archetype.index(), 8);
    ParsedPatch after_a = capture_layer_patch(channel, 0);
    // The archetype is expected to change to index 8 ("FX"), so the old value is copied back
    // before comparing the rest of the capture.
    after_a.enums["Archetype"] = before_a.enums.at("Archetype");
    EXPECT_EQ(after_a, before_a);
    EXPECT_EQ(capture_layer_patch(channel, 1), before_b);
}

TEST(ApplyPatchToLayer, ValueForms) {
    struct Case {
        ParsedPatch patch;
        const Param& (*param)(const ChannelParams&);
        float plain;
    };
    // The cases show the value rules: text matches case-sensitively ("square" falls to the first
    // value), "Sawtooth" is accepted like "Saw", and integers drop the fraction (5.9 gives 5) and
    // clamp (-1e20 gives 2). A boolean is on only above 0.5. Ranges clamp, with cutoff capped at
    // 20000 and Q kept within 0.5 to 30. Slot numbers in keys start at 1, so "M3" is slots[2].
    const Case cases[] = {
        {texts({{"OscWave", "Square"}}),
         [](const ChannelParams& c) -> const Param& { return c.layer_a.osc.wave; }, 2},
        {texts({{"OscWave", "square"}}),
         [](const ChannelParams& c) -> const Param& { return c.layer_a.osc.wave; }, 0},
        {texts({{"OscWave", "Saw"}}),
         [](const ChannelParams& c) -> const Param& { return c.layer_a.osc.wave; }, 3},
        {texts({{"OscWave", "Sawtooth"}}),
         [](const ChannelParams& c) -> const Param& { return c.layer_a.osc.wave; }, 3},
        {numbers({{"OscClusterCount", 5.9f}}),
         [](const ChannelParams& c) -> const Param& { return c.layer_a.osc.cluster_count; }, 5},
        {numbers({{"OscClusterCount", -1e20f}}),
         [](const ChannelParams& c) -> const Param& { return c.layer_a.osc.cluster_count; }, 2},
        {numbers({{"NStereo", 0.5f}}),
         [](const ChannelParams& c) -> const Param& { return c.layer_a.noise.stereo; }, 0},
        {numbers({{"NStereo", 0.51f}}),
         [](const ChannelParams& c) -> const Param& { return c.layer_a.noise.stereo; }, 1},
        {numbers({{"FilFreq", 1e9f}}),
         [](const ChannelParams& c) -> const Param& { return c.layer_a.filter.cutoff; }, 20000},
        {numbers({{"NFilQ", 0.1f}}),
         [](const ChannelParams& c) -> const Param& { return c.layer_a.noise.filter_q; }, 0.5f},
        {numbers({{"NFilQ", 99.f}}),
         [](const ChannelParams& c) -> const Param& { return c.layer_a.noise.filter_q; }, 30},
        {numbers({{"Lfo1M3Amt", 50.f}}),
         [](const ChannelParams& c) -> const Param& { return c.layer_a.lfo1.slots[2].amt; }, 50},
        {texts({{"Lfo1M3Dest", "Pitch"}}),
         [](const ChannelParams& c) -> const Param& { return c.layer_a.lfo1.slots[2].dest; }, 10},
        {texts({{"Me2M15Dest", "FilterFreq"}}),
         [](const ChannelParams& c) -> const Param& { return c.layer_a.me2.slots[14].dest; }, 28},
        // A present key with an unlisted text sets the first value.
        {texts({{"ChokeGroup", "Z"}}), [](const ChannelParams& c) -> const Param& { return c.choke_group; },
         0},
    };
    for (const Case& c : cases) {
        ChannelParams channel;
        // The chosen values are not the defaults, so a result of index 0 proves that a write
        // happened.
        channel.choke_group.set_index(3);
        channel.layer_a.osc.wave.set_index(1);
        RecordingSetter setter;
        apply_patch_to_layer(setter, channel, c.patch, 0);
        const auto& key =
            c.patch.params.empty() ? c.patch.enums.begin()->first : c.patch.params.begin()->first;
        // The tolerance is relative, so a case expecting 0 must match exactly.
        EXPECT_NEAR(c.param(channel).plain_value(), c.plain, std::abs(c.plain) * 1e-5f) << key;
        // Each case must cause exactly one set, and it must be on the parameter being checked.
        ASSERT_EQ(setter.calls.size(), 1u) << key;
        EXPECT_EQ(setter.calls[0].param, &c.param(channel));
    }
}

TEST(ApplyPatchToLayer, MicrotonicUnitsAreConvertedOnlyWhenTheFlagIsSet) {
    struct Case {
        ParsedPatch patch;
        const Param& (*param)(const ChannelParams&);
        float converted;
        float unconverted;
    };
    auto with_text = [](ParsedPatch p, const char* key, const char* text) {
        p.enums[key] = text;
        return p;
    };
    const auto osc_decay = [](const ChannelParams& c) -> const Param& { return c.layer_a.osc.decay; };
    const auto noise_decay = [](const ChannelParams& c) -> const Param& { return c.layer_a.noise.decay; };
    const auto noise2_decay = [](const ChannelParams& c) -> const Param& { return c.layer_a.noise2.decay; };
    const auto pm_amount = [](const ChannelParams& c) -> const Param& { return c.layer_a.osc.pitch_mod_amt; };
    const auto pm_rate = [](const ChannelParams& c) -> const Param& { return c.layer_a.osc.pitch_mod_rate; };
    const auto vel_osc = [](const ChannelParams& c) -> const Param& { return c.layer_a.vel_osc; };
    // Examples from the table: with the flag set, a decay of 300 becomes 200 unless the matching
    // envelope mode text is linear, and Mix 50 and Pan -50 become 0.5 and -0.5. OscVel 100 becomes
    // 0.5. Without the flag, OscVel and NVel leave the velocity amount at 0, while a VelOsc key is
    // taken as given.
    const Case cases[] = {
        {numbers({{"OscDcy", 300.f}}), osc_decay, 200.f, 300.f},
        {numbers({{"Osc2Dcy", 300.f}}),
         [](const ChannelParams& c) -> const Param& { return c.layer_a.osc2.decay; }, 200.f, 300.f},
        {numbers({{"NEnvDcy", 300.f}}), noise_decay, 200.f, 300.f},
        {with_text(numbers({{"NEnvDcy", 300.f}}), "NEnvMode", "Linear"), noise_decay, 300.f, 300.f},
        {with_text(numbers({{"NEnvDcy", 300.f}}), "NEnvMod", "Lin"), noise_decay, 300.f, 300.f},
        {with_text(numbers({{"Noise2Dcy", 300.f}}), "Noise2EnvMode", "Exp"), noise2_decay, 200.f, 300.f},
        {with_text(numbers({{"Noise2Dcy", 300.f}}), "Noise2EnvMode", "Lin"), noise2_decay, 300.f, 300.f},
        {numbers({{"Mix", 50.f}}),
         [](const ChannelParams& c) -> const Param& { return c.layer_a.noise.level; }, 0.5f, 1.f},
        {numbers({{"Pan", -50.f}}), [](const ChannelParams& c) -> const Param& { return c.layer_a.pan; },
         -0.5f, -1.f},
        {numbers({{"ModAmt", 96.f}}), pm_amount, 48.f, 48.f},
        {numbers({{"ModAmt", 48.f}}), pm_amount, 48.f, 48.f},
        {numbers({{"ModAmt", -24.f}}), pm_amount, -25.f, -24.f},
        {numbers({{"ModRate", 10.f}}), pm_rate, 2.f, 10.f},
        {with_text(numbers({{"ModRate", 0.1f}}), "ModMode", "Sine"), pm_rate, 0.1f, 0.1f},
        {with_text(numbers({{"ModRate", 200.1f}}), "ModMode", "Sine"), pm_rate, std::sqrt(0.1f) * 100.f,
         100.f},
        {with_text(numbers({{"ModRate", 160.1f}}), "ModMode", "Noise"), pm_rate, std::cbrt(0.008f) * 100.f,
         100.f},
        {with_text(numbers({{"ModRate", 160.1f}}), "ModMode", "Random"), pm_rate, std::cbrt(0.008f) * 100.f,
         100.f},
        {numbers({{"OscVel", 100.f}}), vel_osc, 0.5f, 0.f},
        {numbers({{"OscVel", 900.f}}), vel_osc, 1.f, 0.f},
        {numbers({{"VelOsc", 0.25f}, {"OscVel", 100.f}}), vel_osc, 0.5f, 0.25f},
        {numbers({{"NVel", 20.f}}),
         [](const ChannelParams& c) -> const Param& { return c.layer_a.vel_noise; }, 0.1f, 0.f},
        {numbers({{"ModVel", 200.f}}),
         [](const ChannelParams& c) -> const Param& { return c.layer_a.vel_mod; }, 1.f, 0.f},
        // The second oscillator's pitch modulation is never converted.
        {numbers({{"Osc2ModAmt", 24.f}}),
         [](const ChannelParams& c) -> const Param& { return c.layer_a.osc2.pitch_mod_amt; }, 24.f, 24.f},
    };
    for (const Case& c : cases) {
        for (const bool microtonic : {true, false}) {
            ParsedPatch patch = c.patch;
            patch.is_microtonic = microtonic;
            ChannelParams channel;
            DirectParamSetter setter;
            apply_patch_to_layer(setter, channel, patch, 0);
            // The tolerance is relative, with a floor of 2e-5 so expectations of 0 are not
            // compared exactly.
            const float expected = microtonic ? c.converted : c.unconverted;
            EXPECT_NEAR(c.param(channel).plain_value(), expected, std::max(std::abs(expected), 1.f) * 2e-5f)
                << patch.params.begin()->first << (microtonic ? " (MicroTonic)" : "");
        }
    }
}

TEST(ApplyPatchToLayer, LaterKeysWinWhereTwoKeysSetOneParameter) {
    ChannelParams channel;
    DirectParamSetter setter;
    // In each pair, the second key (EQFreq, EQGain, NEnvMode, and the text "NStereo") decides the
    // value.
    ParsedPatch patch = numbers(
        {{"EQMidFreq", 500.f}, {"EQFreq", 1000.f}, {"EQMidGain", -3.f}, {"EQGain", 6.f}, {"NStereo", 0.f}});
    patch.enums["NEnvMod"] = "Mod";
    patch.enums["NEnvMode"] = "Exp";
    patch.enums["NStereo"] = "On";
    apply_patch_to_layer(setter, channel, patch, 0);
    EXPECT_NEAR(channel.layer_a.fx.eq_mid_freq.value(), 1000.f, 0.01f);
    EXPECT_NEAR(channel.layer_a.fx.eq_mid_gain.value(), 6.f, 1e-5f);
    EXPECT_EQ(channel.layer_a.noise.env_mode.value<NoiseEnvMode>(), NoiseEnvMode::Mod);
    EXPECT_TRUE(channel.layer_a.noise.stereo.value());

    // "NStereo" as any other text is off, whatever the number says.
    apply_patch_to_layer(setter, channel, texts({{"NStereo", "on"}}), 0);
    EXPECT_FALSE(channel.layer_a.noise.stereo.value());
    apply_patch_to_layer(setter, channel, numbers({{"NStereo", 1.f}}), 0);
    EXPECT_TRUE(channel.layer_a.noise.stereo.value());
}

TEST(ApplyPatchToLayer, NumbersThatAreNotFiniteCountAsAbsent) {
    ChannelParams channel;
    test::randomize_channel(channel, 11);
    const ParsedPatch before = capture_layer_patch(channel, 0);
    ParsedPatch patch;
    // Every numeric key the layer captures is set to NaN, and infinities are added to check that
    // no conversion or clamp turns them into a value.
    for (const auto& [key, value] : before.params) {
        (void)value;
        patch.params[key] = std::numeric_limits<float>::quiet_NaN();
    }
    patch.params["OscDcy"] = std::numeric_limits<float>::infinity();
    patch.params["OscClusterCount"] = -std::numeric_limits<float>::infinity();
    patch.params["OscVel"] = std::numeric_limits<float>::quiet_NaN();
    patch.is_microtonic = true;
    RecordingSetter setter;
    apply_patch_to_layer(setter, channel, patch, 0);
    // No setter call at all, and the capture is unchanged, so non-finite numbers behave exactly
    // like missing keys.
    EXPECT_TRUE(setter.calls.empty());
    EXPECT_EQ(capture_layer_patch(channel, 0), before);
}

TEST(ApplyPatchToLayer, SetsEachParameterOnceInTheFixedOrderWithGesturesOnlyWhenAsked) {
    ChannelParams source;
    test::randomize_channel(source, 3);
    const ParsedPatch patch = capture_layer_patch(source, 0);

    ChannelParams channel;
    RecordingSetter plain;
    apply_patch_to_layer(plain, channel, patch, 0);
    const auto params = plain.set_params();
    // One set per patch key, each on a different parameter; the set of pointers guards against a
    // parameter being set twice.
    ASSERT_EQ(params.size(), PATCH_KEY_COUNT);
    EXPECT_EQ(std::set<const Param*>(params.begin(), params.end()).size(), PATCH_KEY_COUNT);
    EXPECT_EQ(params.front(), &channel.layer_a.osc.wave);
    EXPECT_EQ(params[28], &channel.layer_a.osc2.enable);  // after the 28 oscillator keys
    EXPECT_EQ(params.back(), &channel.layer_a.me2.slots[14].amt);
    // "ChokeGroup" follows the filter; the LFO slots follow "Lfo2Pol".
    const auto at = [&](const Param* p) {
        return std::find(params.begin(), params.end(), p) - params.begin();
    };
    // The order is checked relative to neighbouring parameters, so inserting a key elsewhere does
    // not break these checks.
    EXPECT_EQ(at(&channel.choke_group), at(&channel.layer_a.filter.drive) + 1);
    EXPECT_EQ(at(&channel.layer_a.lfo1.slots[0].dest), at(&channel.layer_a.lfo2.polarity) + 1);
    EXPECT_EQ(at(&channel.layer_a.me1.attack), at(&channel.layer_a.lfo2.slots[14].amt) + 1);

    RecordingSetter gestures;
    ChannelParams other;
    apply_patch_to_layer(gestures, other, patch, 0, SetGesture::PerParameter);
    // With PerParameter, each set is wrapped in its own begin and end on the same parameter,
    // giving three calls per key. Without the argument, only Set calls are made.
    ASSERT_EQ(gestures.calls.size(), 3 * PATCH_KEY_COUNT);
    for (std::size_t i = 0; i < gestures.calls.size(); i += 3) {
        EXPECT_EQ(gestures.calls[i].kind, SetterCall::Kind::Begin);
        EXPECT_EQ(gestures.calls[i + 1].kind, SetterCall::Kind::Set);
        EXPECT_EQ(gestures.calls[i + 2].kind, SetterCall::Kind::End);
        EXPECT_EQ(gestures.calls[i].param, gestures.calls[i + 1].param);
        EXPECT_EQ(gestures.calls[i + 2].param, gestures.calls[i + 1].param);
    }
    for (const auto& call : plain.calls) EXPECT_EQ(call.kind, SetterCall::Kind::Set);
}

TEST(ApplyPatchToLayer, CaptureOfOneLayerAppliedToTheOtherReproducesIt) {
    for (const std::uint64_t seed : {1u, 2u, 3u}) {
        ChannelParams channel;
        test::randomize_channel(channel, seed);
        const ParsedPatch a = capture_layer_patch(channel, 0);
        DirectParamSetter setter;
        apply_patch_to_layer(setter, channel, a, 1);
        // Layer A's capture is applied to layer B, then layer B is captured for comparison.
        const ParsedPatch b = capture_layer_patch(channel, 1);

        // Equal but for the keys that only layer A carries: the normalised
        // round trip of every range returns the same float.
        ParsedPatch a_without_channel = a;
        // Only layer A's capture carries these channel-level keys, so they are removed before
        // comparing.
        for (const char* key : {"Archetype", "FilterDriveType", "SidechainSource"})
            a_without_channel.enums.erase(key);
        for (const char* key : {"TransAttack", "TransSustain", "CompThresh", "CompRatio"}) {
            a_without_channel.params.erase(key);
        }
        EXPECT_EQ(b, a_without_channel);
        // Applying the capture of a layer to itself changes nothing.
        apply_patch_to_layer(setter, channel, b, 1);
        EXPECT_EQ(capture_layer_patch(channel, 1), b);
    }
}

}  // namespace
}  // namespace varek
