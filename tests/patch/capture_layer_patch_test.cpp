/*
 * Checks that the patch vocabulary and capture_layer_patch agree with a channel's parameters. The
 * first test resolves every key against a default channel, with layer A as the layer. Each key
 * must reach a distinct Param whose kind matches the key's value form, and the parameters left
 * over must be exactly layer B plus six of layer A. The other two tests capture one layer at a
 * time. Selector 0 gives layer A together with the channel-level keys, and the nonzero selectors
 * tried give the smaller capture. Plain, switch and whole values come out as floats and enums as
 * names.
 */
#include "patch/capture_layer_patch.h"

#include <gtest/gtest.h>

#include <set>

#include "patch/patch_keys.h"
#include "patch_test_support.h"

namespace varek {
namespace {

// These keys resolve to parameters of the channel rather than of a layer, so only the layer A
// capture holds them; ChokeGroup is channel-level too but appears in both captures.
constexpr const char* CHANNEL_ONLY_KEYS[] = {"Archetype",      "FilterDriveType", "TransAttack",
                                             "TransSustain",   "CompThresh",      "CompRatio",
                                             "SidechainSource"};

TEST(PatchVocabulary, CoversEveryParameterOnceButLfoSyncAndEnvelopeCurve) {
    ChannelParams channel;
    std::set<const Param*> covered;
    // set::insert reports false for a Param seen before, which is how two keys sharing one
    // parameter would show.
    for (const PatchKey& key : patch_vocabulary()) {
        const Param& param = key.param(channel, channel.layer_a);
        EXPECT_TRUE(covered.insert(&param).second) << key.key << " shares its parameter";
        // Any form other than the three compared here, such as Name, must be an Enum parameter.
        const ParamKind expected_kind = key.form == PatchValueForm::Plain    ? ParamKind::Float
                                        : key.form == PatchValueForm::Switch ? ParamKind::Bool
                                        : key.form == PatchValueForm::Whole  ? ParamKind::Int
                                                                             : ParamKind::Enum;
        EXPECT_EQ(param.kind(), expected_kind) << key.key;
        // A names table goes with the Name form and with no other.
        EXPECT_EQ(key.names != nullptr, key.form == PatchValueForm::Name) << key.key;
        // Looking a key up by its text must give back this very entry, so no earlier entry may
        // share its spelling.
        EXPECT_EQ(find_patch_key(key.key), &key);
    }
    EXPECT_EQ(patch_vocabulary().size(), PATCH_KEY_COUNT);

    std::set<const Param*> missing;
    for_each_param(channel, [&](Param& p) {
        if (!covered.count(&p)) missing.insert(&p);
    });
    // Layer B is reached through the same keys; of layer A only six stay out.
    std::set<const Param*> expected;
    for_each_param(channel.layer_b, [&](Param& p) { expected.insert(&p); });
    const VoiceLayerParams& a = channel.layer_a;
    expected.insert({&a.lfo1.sync_enabled, &a.lfo1.sync_div, &a.lfo2.sync_enabled, &a.lfo2.sync_div,
                     &a.me1.curve, &a.me2.curve});
    EXPECT_EQ(missing, expected);
}

TEST(CaptureLayerPatch, LayerACarriesAllKeysAndLayerBOnlyTheChokeGroupOfTheChannels) {
    const ChannelParams channel;
    const ParsedPatch a = capture_layer_patch(channel, 0);
    // Layer A holds 220 + 96 = 316 entries and layer B 216 + 93 = 309; the difference of seven is
    // the seven channel-only keys, four numbers and three names.
    EXPECT_EQ(a.params.size(), 220u);
    EXPECT_EQ(a.enums.size(), 96u);
    EXPECT_FALSE(a.is_microtonic);
    for (const char* key : CHANNEL_ONLY_KEYS) {
        EXPECT_TRUE(a.params.count(key) + a.enums.count(key) == 1) << key;
    }
    // Each of these nonzero selectors, up to 255, gives the same smaller capture.
    for (const std::uint8_t selector : {1, 2, 255}) {
        const ParsedPatch b = capture_layer_patch(channel, selector);
        EXPECT_EQ(b.params.size(), 216u);
        EXPECT_EQ(b.enums.size(), 93u);
        EXPECT_EQ(b.enums.count("ChokeGroup"), 1u);
        for (const char* key : CHANNEL_ONLY_KEYS)
            EXPECT_EQ(b.params.count(key) + b.enums.count(key), 0u) << key;
    }
    // Sync, division and curve have no keys, neither in their per-LFO and per-envelope spellings
    // nor in shared ones.
    for (const char* absent : {"Lfo1Sync", "Lfo1Div", "Me1Curve", "LfoSync", "MeCurve"}) {
        EXPECT_EQ(a.params.count(absent) + a.enums.count(absent), 0u);
    }
}

TEST(CaptureLayerPatch, ReadsTheChosenLayerInTheStoredForms) {
    ChannelParams channel;
    // Only layer B and the channel-wide choke group change, so layer A's capture below shows
    // defaults except for the choke group.
    channel.layer_b.osc.decay.set_value(321.f);
    channel.layer_b.osc.cluster_count.set_value(4);
    channel.layer_b.noise.stereo.set_value(true);
    channel.layer_b.lfo2.retrig.set_value(false);
    channel.layer_b.noise.env_mode.set_value(NoiseEnvMode::Linear);
    channel.layer_b.filter.mode.set_value(FilterMode::Peak);
    channel.layer_b.filter.model.set_value(FilterModel::ObXd);
    channel.layer_b.lfo1.wave.set_value(LfoWave::Random);
    channel.layer_b.osc.synthesis_type.set_value(SynthType::Fm);
    // Slot 14 is the fifteenth slot, written with the one-based key Me2M15Dest; index 108 reads
    // back as the name "Morph".
    channel.layer_b.me2.slots[14].dest.set_index(108);
    channel.layer_b.me2.slots[14].amt.set_value(-100.f);
    channel.layer_b.lfo1.slots[0].dest.set_index(1);
    channel.choke_group.set_value(ChokeGroup::C);

    const ParsedPatch a = capture_layer_patch(channel, 0);
    const ParsedPatch b = capture_layer_patch(channel, 1);
    // Layer A keeps the defaults.
    EXPECT_EQ(a.params.at("OscDcy"), 100.f);
    EXPECT_EQ(a.params.at("OscClusterCount"), 6.f);
    EXPECT_EQ(a.params.at("FilFreq"), 20000.f);
    // Switches are stored as the numbers 1 and 0.
    EXPECT_EQ(a.params.at("Lfo2Retrig"), 1.f);
    EXPECT_EQ(a.params.at("NStereo"), 0.f);
    EXPECT_EQ(a.enums.at("OscWave"), "Sine");
    EXPECT_EQ(a.enums.at("NEnvMode"), "Exp");
    EXPECT_EQ(a.enums.at("Lfo1M1Dest"), "None");
    EXPECT_EQ(a.enums.at("Archetype"), "Kick");
    EXPECT_EQ(a.enums.at("ChokeGroup"), "C");

    EXPECT_EQ(b.params.at("OscDcy"), 321.f);
    EXPECT_EQ(b.params.at("OscClusterCount"), 4.f);
    EXPECT_EQ(b.params.at("NStereo"), 1.f);
    EXPECT_EQ(b.params.at("Lfo2Retrig"), 0.f);
    EXPECT_EQ(b.enums.at("NEnvMode"), "Lin");
    EXPECT_EQ(b.enums.at("FilMode"), "SVFPeak");
    EXPECT_EQ(b.enums.at("FilModel"), "OBXd");
    // Stored names follow each enum's own table, not the C++ enumerator: Random is written "S&H"
    // and Peak "SVFPeak".
    EXPECT_EQ(b.enums.at("Lfo1Wave"), "S&H");
    EXPECT_EQ(b.enums.at("SynthType"), "FM");
    EXPECT_EQ(b.enums.at("Me2M15Dest"), "Morph");
    EXPECT_EQ(b.params.at("Me2M15Amt"), -100.f);
    EXPECT_EQ(b.enums.at("Lfo1M1Dest"), "Level");
    // The choke group belongs to the channel, so the layer B capture carries the same C as layer
    // A.
    EXPECT_EQ(b.enums.at("ChokeGroup"), "C");
}

}  // namespace
}  // namespace varek
