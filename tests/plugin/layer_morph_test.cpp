#include "engine/voice/layer_morph.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

#include "support/dsp_probe.h"

namespace varek {
namespace {

// Every parameter of the layer at a value drawn over its whole range.
void randomize_layer(VoiceLayerParams& layer, test::SeededRandom& random) {
    for_each_param(layer, [&](Param& p) { p.set_normalized_value(random.uniform(0.f, 1.f)); });
}

// A channel whose two layers differ everywhere.
std::unique_ptr<ChannelParams> two_layer_channel(std::uint64_t seed) {
    auto channel = std::make_unique<ChannelParams>();
    test::SeededRandom random(seed);
    randomize_layer(channel->layer_a, random);
    randomize_layer(channel->layer_b, random);
    return channel;
}

// The same channel with layer B made a copy of layer A (or A of B).
std::unique_ptr<ChannelParams> only_layer(const ChannelParams& from, bool b) {
    auto channel = std::make_unique<ChannelParams>(from);
    if (b) {
        channel->layer_a = from.layer_b;
    } else {
        channel->layer_b = from.layer_a;
    }
    return channel;
}

TEST(LayerMorph, CutoffIsInterpolatedBetweenTheLayers) {
    ChannelParams channel;
    channel.layer_a.filter.cutoff.set_value(1000.f);
    channel.layer_b.filter.cutoff.set_value(3000.f);

    struct Case {
        float morph;
        float cutoff;
    };
    for (const Case c : {Case{0.f, 1000.f}, Case{0.25f, 1500.f}, Case{0.5f, 2000.f}, Case{1.f, 3000.f}}) {
        EXPECT_EQ(morph_channel_params(channel, c.morph).filter.cutoff, c.cutoff) << "morph " << c.morph;
    }
}

TEST(LayerMorph, MorphZeroPlaysLayerAExactlyAndNotANumberCountsAsZero) {
    const auto channel = two_layer_channel(7);
    // With both layers equal to A every blend gives A's value bit for bit.
    const VoiceParams layer_a = morph_channel_params(*only_layer(*channel, false), 0.7f);

    EXPECT_EQ(morph_channel_params(*channel, 0.f), layer_a);
    EXPECT_EQ(morph_channel_params(*channel, std::numeric_limits<float>::quiet_NaN()), layer_a);
    // The layers really differ, so the comparison above means something.
    EXPECT_NE(morph_channel_params(*channel, 1.f), layer_a);
}

// Every parameter of a layer has a place in the record: changing any one of
// them alone changes what the voice plays, from layer A at morph 0 and from
// layer B at morph 1. A member left unfilled, or filled from the other layer
// or from a neighbour's parameter, leaves some parameter without effect.
TEST(LayerMorph, EveryLayerParameterReachesTheRecord) {
    for (const bool layer_b : {false, true}) {
        auto channel = two_layer_channel(3);
        const float morph = layer_b ? 1.f : 0.f;
        for (const ParamMapEntry& entry : list_params(layer_b ? channel->layer_b : channel->layer_a)) {
            const VoiceParams before = morph_channel_params(*channel, morph);
            Param& p = *entry.ref.param;
            p.set_normalized_value(p.normalized_value() < 0.5f ? 0.9f : 0.1f);
            EXPECT_NE(morph_channel_params(*channel, morph), before)
                << (layer_b ? "B " : "A ") << entry.identifier;
        }
    }
}

// What a blend read blends again at any morph exactly as reading the
// parameters would, and keeps doing so after they have moved: a voice whose
// morph moves within a host block plays what the block's values give.
TEST(LayerMorph, TheValuesABlendReadBlendAgainAtAnyMorphAsTheParametersWould) {
    for (const std::uint64_t seed : {3u, 11u, 29u}) {
        auto channel = two_layer_channel(seed);
        channel->trans_attack.set_value(0.4f);
        channel->sc_source.set_index(3);
        BlendReadings readings;
        EXPECT_EQ(morph_channel_params(*channel, 0.3f, readings), morph_channel_params(*channel, 0.3f));
        EXPECT_GT(readings.count, 600u);
        EXPECT_LT(readings.count, BlendReadings::CAPACITY);
        for (const float m :
             {0.f, 0.25f, 0.5f, 0.5001f, 0.77f, 1.f, 1.5f, std::numeric_limits<float>::quiet_NaN()})
            EXPECT_EQ(blend_readings(*channel, readings, m), morph_channel_params(*channel, m))
                << "seed " << seed << ", morph " << m;
        const VoiceParams read = blend_readings(*channel, readings, 1.f);
        channel->layer_b.filter.cutoff.set_value(channel->layer_b.filter.cutoff.value() * 0.5f);
        channel->layer_b.osc.synthesis_type.set_index(channel->layer_b.osc.synthesis_type.index() == 0 ? 1
                                                                                                       : 0);
        EXPECT_EQ(blend_readings(*channel, readings, 1.f), read) << seed;
    }
}

TEST(LayerMorph, ChoicesSwitchToLayerBOnlyPastOneHalf) {
    ChannelParams channel;
    channel.layer_a.filter.mode.set_index(1);
    channel.layer_b.filter.mode.set_index(2);
    channel.layer_a.osc.synthesis_type.set_index(0);
    channel.layer_b.osc.synthesis_type.set_index(3);
    channel.layer_a.osc2.enable.set_value(false);
    channel.layer_b.osc2.enable.set_value(true);
    channel.layer_a.osc.cluster_count.set_value(3);
    channel.layer_b.osc.cluster_count.set_value(5);
    channel.layer_a.lfo1.slots[4].dest.set_index(28);
    channel.layer_b.lfo1.slots[4].dest.set_index(108);
    channel.layer_a.osc.decay.set_value(100.f);
    channel.layer_b.osc.decay.set_value(300.f);

    struct Case {
        float morph;
        bool from_b;
    };
    for (const Case c : {Case{0.f, false}, Case{0.5f, false}, Case{0.5001f, true}, Case{1.f, true}}) {
        const VoiceParams p = morph_channel_params(channel, c.morph);
        EXPECT_EQ(p.filter.mode, c.from_b ? 2 : 1) << c.morph;
        EXPECT_EQ(p.osc.synthesis_type, c.from_b ? 3 : 0) << c.morph;
        EXPECT_EQ(p.osc2.enable, c.from_b) << c.morph;
        EXPECT_EQ(p.osc.cluster_count, c.from_b ? 5 : 3) << c.morph;
        EXPECT_EQ(p.lfo1.slots[4].dest, c.from_b ? 108 : 28) << c.morph;
    }
    // At one half the floats lie half way while every choice is still A's.
    EXPECT_EQ(morph_channel_params(channel, 0.5f).osc.decay, 200.f);
}

TEST(LayerMorph, ModulationAmountsArePercentagesOfFullDepth) {
    ChannelParams channel;
    channel.layer_a.me2.slots[14].amt.set_value(-100.f);
    channel.layer_b.me2.slots[14].amt.set_value(-100.f);
    channel.layer_a.lfo2.slots[0].amt.set_value(100.f);
    channel.layer_b.lfo2.slots[0].amt.set_value(-100.f);
    channel.layer_a.me1.slots[7].amt.set_value(50.f);
    channel.layer_b.me1.slots[7].amt.set_value(50.f);

    for (float m : {0.f, 0.3f, 1.f}) EXPECT_EQ(morph_channel_params(channel, m).me2.slots[14].amount, -1.f);
    EXPECT_EQ(morph_channel_params(channel, 0.5f).lfo2.slots[0].amount, 0.f);
    EXPECT_EQ(morph_channel_params(channel, 0.f).lfo2.slots[0].amount, 1.f);
    EXPECT_EQ(morph_channel_params(channel, 0.f).me1.slots[7].amount, 0.5f);
}

TEST(LayerMorph, AChoiceOutsideItsListBecomesTheFirst) {
    struct Case {
        int index;
        int count;
        int chosen;
    };
    const Case cases[] = {
        {0, 109, 0},                 // no modulation destination stays none
        {108, 109, 108},             // Morph, the last destination
        {109, 109, 0},               // one past the destinations
        {200, 109, 0},   {9, 9, 0},  // FilterMode has nine modes: 9 is none of them
        {8, 9, 8},       {-1, 9, 0},
    };
    for (const Case c : cases)
        EXPECT_EQ(valid_choice(c.index, c.count), c.chosen) << c.index << " of " << c.count;
}

TEST(LayerMorph, ChannelValuesIgnoreTheMorphAndFixedMembersKeepTheirValues) {
    auto channel = two_layer_channel(11);
    channel->trans_attack.set_value(-0.4f);
    channel->trans_sustain.set_value(0.6f);
    channel->comp_thresh.set_value(-18.f);
    channel->comp_ratio.set_value(4.f);
    channel->sc_source.set_index(3);
    channel->choke_group.set_index(2);
    channel->filter_drive_type.set_index(1);

    for (float m : {0.f, 0.5f, 1.f}) {
        const VoiceParams p = morph_channel_params(*channel, m);
        EXPECT_EQ(p.trans_attack, -0.4f);
        EXPECT_EQ(p.trans_sustain, 0.6f);
        EXPECT_EQ(p.comp_thresh, -18.f);
        EXPECT_EQ(p.comp_ratio, 4.f);
        EXPECT_EQ(p.sc_source, 3);
        EXPECT_EQ(p.choke_group, 2);
        EXPECT_EQ(p.filter.drive_type, 1);
        // The first oscillator and noise source are always on at full level;
        // the layer's "Noise Mix" is the oscillator-to-noise balance instead.
        EXPECT_EQ(p.osc.level, 1.f);
        EXPECT_TRUE(p.osc.enable);
        EXPECT_EQ(p.osc2.sub_level, 0.f);
        EXPECT_EQ(p.noise.level, 1.f);
        EXPECT_TRUE(p.noise.enable);
    }
    const VoiceParams a = morph_channel_params(*channel, 0.f);
    EXPECT_EQ(a.mix, channel->layer_a.noise.level.value());
    EXPECT_EQ(a.osc_layer_mix, channel->layer_a.osc2.layer_mix.value());
    EXPECT_EQ(a.noise_layer_mix, channel->layer_a.noise2.layer_mix.value());
    EXPECT_EQ(a.osc2.level, channel->layer_a.osc2.level.value());
    EXPECT_EQ(a.noise2.level, channel->layer_a.noise2.level.value());
    EXPECT_EQ(a.click_tune, channel->layer_a.fx.click_tune.value());
    EXPECT_EQ(a.click_type, channel->layer_a.fx.click_type.index());
}

TEST(LayerMorph, ADefaultChannelGivesTheVoiceItsParameterDefaults) {
    const VoiceParams p = morph_channel_params(ChannelParams{}, 0.f);
    // Where the parameters' defaults differ from a new voice's record.
    EXPECT_EQ(p.level, -6.f);
    EXPECT_EQ(p.filter.res, 0.5f);
    EXPECT_EQ(p.me1.decay, 1.f);
    // And where they agree: a default layer reaches the voice uncrushed.
    EXPECT_EQ(p.fx.bit_crush, 0.f);
    EXPECT_EQ(p.filter.cutoff, 20000.f);
    EXPECT_EQ(p.lfo1.sync_div, 5);
    EXPECT_FALSE(p.osc2.enable);
    EXPECT_FALSE(p.noise2.enable);
    EXPECT_TRUE(std::isfinite(p.osc.freq));
}

}  // namespace
}  // namespace varek
