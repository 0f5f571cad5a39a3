/*
 * Checks channel_params_from_patch, which builds a fresh channel from a ParsedPatch. Each known
 * key sets its parameter in layer A or on the channel, as both value and default, and layer B
 * keeps every definition default. Names are matched through each key's own table with exact
 * spelling, and unmatched names give index 0. Numbers are clamped to the parameter's range, and
 * non-finite ones leave the default.
 */
#include "patch/channel_params_from_patch.h"

#include <gtest/gtest.h>

#include "patch/capture_layer_patch.h"
#include "patch/patch_keys.h"

namespace varek {
namespace {

// Every parameter's value and default, in host order.
std::vector<std::pair<float, float>> values_and_defaults(const ChannelParams& channel) {
    // Pairs let one comparison catch a parameter whose value was set but whose default was not, or
    // the reverse.
    std::vector<std::pair<float, float>> out;
    for_each_param(channel,
                   [&](const Param& p) { out.emplace_back(p.plain_value(), p.default_plain_value()); });
    return out;
}

// With no keys at all, every value and every default equals the stock channel's, in host order.
TEST(ChannelParamsFromPatch, EmptyPatchGivesTheDefaultChannel) {
    EXPECT_EQ(values_and_defaults(channel_params_from_patch(ParsedPatch{})),
              values_and_defaults(default_channel_params()));
}

TEST(ChannelParamsFromPatch, PatchValuesBecomeValueAndDefaultOfLayerAAndTheChannel) {
    ParsedPatch patch;
    // Switch keys turn on at 0.5 and above: Me1Retrig's 0.49 gives false and Me2Retrig's 0.5 gives
    // true. "Mix" lands on layer A's noise level.
    patch.params = {{"TransAttack", 0.25f},
                    {"Mix", 0.75f},
                    {"OscDcy", 300.f},
                    {"ModRate", 10.f},
                    {"Lfo1M1Amt", 50.f},
                    {"ChorusBassMode", 0.5f},
                    {"Me1Retrig", 0.49f},
                    {"Me2Retrig", 0.5f},
                    // not read here
                    {"Lfo1M5Amt", 20.f},
                    {"Osc2Freq", 440.f},
                    {"RingModFreq", 500.f},
                    {"DelayFb", 0.5f}};
    // "Snare" and "Saw" become indices 1 and 3, while "Pitch" and "HP" leave their parameters at
    // index 0.
    patch.enums = {{"Archetype", "Snare"}, {"Lfo1M1Dest", "Pitch"}, {"FilMode", "HP"}, {"OscWave", "Saw"}};
    patch.is_microtonic = true;  // not consulted
    const ChannelParams channel = channel_params_from_patch(patch);
    const VoiceLayerParams& a = channel.layer_a;

    EXPECT_EQ(channel.trans_attack.value(), 0.25f);
    EXPECT_EQ(channel.trans_attack.default_value(), 0.25f);
    EXPECT_EQ(a.noise.level.value(), 0.75f);
    EXPECT_EQ(a.osc.decay.value(), 300.f);
    EXPECT_EQ(a.osc.decay.default_value(), 300.f);
    EXPECT_EQ(a.osc.pitch_mod_rate.value(), 10.f);
    EXPECT_EQ(a.lfo1.slots[0].amt.value(), 50.f);
    EXPECT_EQ(a.lfo1.slots[0].dest.index(), 0);
    EXPECT_TRUE(a.fx.chorus_bass_mode.value());
    EXPECT_TRUE(a.fx.chorus_bass_mode.default_value());
    EXPECT_FALSE(a.me1.retrig.value());
    EXPECT_FALSE(a.me1.retrig.default_value());
    EXPECT_TRUE(a.me2.retrig.value());
    EXPECT_EQ(channel.archetype.index(), 1);
    EXPECT_EQ(channel.archetype.default_int(), 1);
    EXPECT_EQ(a.osc.wave.index(), 3);

    // The keys listed as not read keep their definition defaults: amount 0, second oscillator 55,
    // ring modulator 100 and delay feedback 0.3.
    EXPECT_EQ(a.lfo1.slots[4].amt.value(), 0.f);
    EXPECT_EQ(a.osc2.freq.value(), 55.f);
    EXPECT_EQ(a.fx.ring_mod_freq.value(), 100.f);
    EXPECT_EQ(a.fx.delay_feedback.value(), 0.3f);
    EXPECT_EQ(a.filter.mode.index(), 0);
    // Layer B keeps every definition default.
    const ChannelParams fresh;
    // Capturing layer B of both channels compares every stored value; the loops below add the
    // defaults, which a capture does not show.
    EXPECT_EQ(capture_layer_patch(channel, 1).params, capture_layer_patch(fresh, 1).params);
    std::vector<float> b_defaults;
    for_each_param(channel.layer_b, [&](const Param& p) { b_defaults.push_back(p.default_plain_value()); });
    std::vector<float> fresh_defaults;
    for_each_param(fresh.layer_b, [&](const Param& p) { fresh_defaults.push_back(p.default_plain_value()); });
    EXPECT_EQ(b_defaults, fresh_defaults);
}

TEST(ChannelParamsFromPatch, NamesUseTheirOwnNarrowerTables) {
    struct Case {
        const char* key;
        const char* text;
        int index;
    };
    // Matching is exact and case-sensitive: "FM" gives 1 while "Fm" and "fm" give 0. Names from
    // other keys' tables also give 0, such as "Peak" for NFilMod or "ThreeOhThree" for NFilModel,
    // whose own table takes "OB-Xd" and "S&H".
    const Case cases[] = {
        {"SynthType", "FM", 1},       {"SynthType", "Ring", 2},   {"SynthType", "Fm", 0},
        {"SynthType", "fm", 0},       {"SynthType", "Braids", 0}, {"SynthType", "Cluster", 0},
        {"SynthType", "Granular", 0}, {"NoiseType", "Sample", 5}, {"NoiseType", "KarplusStrong", 0},
        {"NFilMod", "SVFPeak", 8},    {"NFilMod", "Peak", 0},     {"NFilMod", "AP", 7},
        {"NFilModel", "Clean", 0},    {"NFilModel", "303", 1},    {"NFilModel", "ThreeOhThree", 0},
        {"NFilModel", "OB-Xd", 8},    {"NFilModel", "S&H", 11},   {"Archetype", "FX", 8},
        {"Archetype", "fx", 0},       {"OscWave", "Sawtooth", 3},
    };
    for (const Case& c : cases) {
        ParsedPatch patch;
        patch.enums[c.key] = c.text;
        ChannelParams channel = channel_params_from_patch(patch);
        // The parameter is found through the same key lookup the vocabulary uses, so each check
        // follows the key to the parameter it names.
        const Param& param = find_patch_key(c.key)->param(channel, channel.layer_a);
        EXPECT_EQ(param.plain_value(), float(c.index)) << c.key << " " << c.text;
        EXPECT_EQ(param.default_plain_value(), float(c.index)) << c.key << " " << c.text;
    }
}

// TransAttack's 3 is held at the range end 1, as value and default. NaN and infinity are dropped,
// so decay and cutoff keep their defaults of 100 and 20000.
TEST(ChannelParamsFromPatch, NumbersOutsideTheRangeAreHeldAtItsEndAndNonFiniteOnesIgnored) {
    ParsedPatch patch;
    patch.params = {{"TransAttack", 3.f},
                    {"OscDcy", std::numeric_limits<float>::quiet_NaN()},
                    {"FilFreq", std::numeric_limits<float>::infinity()}};
    const ChannelParams channel = channel_params_from_patch(patch);
    EXPECT_EQ(channel.trans_attack.value(), 1.f);
    EXPECT_EQ(channel.trans_attack.default_value(), 1.f);
    EXPECT_EQ(channel.layer_a.osc.decay.default_value(), 100.f);
    EXPECT_EQ(channel.layer_a.filter.cutoff.default_value(), 20000.f);
}

}  // namespace
}  // namespace varek
