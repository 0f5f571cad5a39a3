/*
 * Checks lane_param_range, which turns a lane position in 0..1 into the value a target takes, and
 * turns a value back into a position. knob_of pairs each LaneParam with the knob it stands for in
 * default PluginParams. The first test walks every target id and compares the range's ends and
 * in-between values with the knob's plain_for_normalized, and its position_of with the position
 * each value came from. The second test pins exact values, the fallback range for ids past the
 * targets, and clamping. The third checks that second-layer targets share the first layer's ranges
 * and that every entry of LANE_RANGES has a positive width.
 */
#include "engine/sequencer/lane_param_range.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <set>

#include "models/lane_param.h"
#include "params/plugin_params.h"

namespace varek::lane_param_range_test {
namespace {

using P = LaneParam;

// The knob a target's lane stands for: the parameter of voice layer A that
// the target names, the channel's own for the compressor and the transient
// shaper, the global morph for Morph.
const Param& knob_of(const PluginParams& params, LaneParam target) {
    // Only channel 0 is read; the ranges checked here are compared against this channel's knobs.
    const ChannelParams& channel = params.channels[0];
    const VoiceLayerParams& a = channel.layer_a;
    // Every case but None returns; None breaks out to the failure below.
    switch (target) {
        case P::Level:
            return a.level;
        case P::Pan:
            return a.pan;
        case P::Mix:
            // Mix stands for layer A's noise level.
            return a.noise.level;
        case P::OscLayerMix:
            return a.osc2.layer_mix;
        case P::NoiseLayerMix:
            return a.noise2.layer_mix;
        case P::CompThresh:
            return channel.comp_thresh;
        case P::CompRatio:
            return channel.comp_ratio;
        case P::TransAttack:
            return channel.trans_attack;
        case P::TransSustain:
            return channel.trans_sustain;
        case P::Pitch:
            // Pitch is the oscillator's frequency knob, and its lane follows the knob's travel, so
            // the middle reads 946.875 rather than the linear 7505.
            return a.osc.freq;
        case P::OscPwm:
            return a.osc.pwm;
        case P::OscSync:
            return a.osc.sync;
        case P::SubLevel:
            return a.osc.sub_level;
        case P::FmAmount:
            return a.osc.fm_amount;
        case P::FmRatio:
            return a.osc.fm_ratio;
        case P::OscAttack:
            return a.osc.attack;
        case P::OscDecay:
            return a.osc.decay;
        case P::NoiseFilter:
            return a.noise.filter_freq;
        case P::NoiseFilterQ:
            return a.noise.filter_q;
        case P::NoiseAttack:
            return a.noise.attack;
        case P::NoiseDecay:
            return a.noise.decay;
        case P::MetalTune:
            return a.noise.metal_tune;
        case P::MetalFeedback:
            return a.noise.metal_feedback;
        case P::MetalDamp:
            return a.noise.metal_damp;
        case P::SamplePitch:
            return a.noise.sample_pitch;
        case P::SampleStart:
            return a.noise.sample_start;
        case P::SampleLength:
            return a.noise.sample_length;
        case P::Filter:
            return a.filter.cutoff;
        case P::FilterRes:
            return a.filter.res;
        case P::FilterDrive:
            return a.filter.drive;
        case P::FilterModel:
            return a.filter.model;
        case P::Distort:
            return a.fx.distort;
        case P::BitCrush:
            return a.fx.bit_crush;
        case P::FreqShift:
            return a.fx.freq_shift;
        case P::FreqShiftMix:
            return a.fx.freq_shift_mix;
        case P::EqLowGain:
            return a.fx.eq_low_gain;
        case P::EqMidGain:
            return a.fx.eq_mid_gain;
        case P::EqMidFreq:
            return a.fx.eq_mid_freq;
        case P::EqHighGain:
            return a.fx.eq_high_gain;
        case P::RingModFreq:
            return a.fx.ring_mod_freq;
        case P::RingModMix:
            return a.fx.ring_mod_mix;
        case P::WidenerAmt:
            return a.fx.widener_amt;
        case P::WavefoldAmt:
            return a.fx.wavefold_amt;
        case P::DelayTime:
            return a.fx.delay_time;
        case P::DelayFeedback:
            return a.fx.delay_feedback;
        case P::DelaySend:
            return a.fx.delay_send;
        case P::ReverbSize:
            return a.fx.reverb_size;
        case P::ReverbDecay:
            return a.fx.reverb_decay;
        case P::ReverbDamp:
            return a.fx.reverb_damp;
        case P::ReverbPinch:
            return a.fx.reverb_pinch;
        case P::ReverbSqueeze:
            return a.fx.reverb_squeeze;
        case P::ReverbSend:
            return a.fx.reverb_send;
        case P::PhaserRate:
            return a.fx.phaser_rate;
        case P::PhaserDepth:
            return a.fx.phaser_depth;
        case P::PhaserFeedback:
            return a.fx.phaser_feedback;
        case P::PhaserMix:
            return a.fx.phaser_mix;
        case P::ChorusRate:
            return a.fx.chorus_rate;
        case P::ChorusDepth:
            return a.fx.chorus_depth;
        case P::ChorusMix:
            return a.fx.chorus_mix;
        case P::PitchModAmt:
            return a.osc.pitch_mod_amt;
        case P::PitchModRate:
            return a.osc.pitch_mod_rate;
        case P::ClickLevel:
            return a.fx.click_level;
        case P::ClickTune:
            return a.fx.click_tune;
        case P::ClickDuration:
            return a.fx.click_duration;
        case P::ClusterSpread:
            return a.osc.cluster_spread;
        case P::Osc2ClusterSpread:
            return a.osc2.cluster_spread;
        case P::WireMix:
            return a.noise.wire_mix;
        case P::WireTune:
            return a.noise.wire_tune;
        case P::WireTension:
            return a.noise.wire_tension;
        case P::WireDamping:
            return a.noise.wire_damping;
        case P::Noise2WireMix:
            return a.noise2.wire_mix;
        case P::Noise2WireTune:
            return a.noise2.wire_tune;
        case P::Noise2WireTension:
            return a.noise2.wire_tension;
        case P::Noise2WireDamping:
            return a.noise2.wire_damping;
        case P::PitchCurve:
            return a.osc.pitch_curve;
        case P::PitchHold:
            return a.osc.pitch_hold;
        case P::FmDecay:
            return a.osc.fm_decay;
        case P::Osc2PitchCurve:
            return a.osc2.pitch_curve;
        case P::Osc2PitchHold:
            return a.osc2.pitch_hold;
        case P::Osc2FmDecay:
            return a.osc2.fm_decay;
        case P::NoiseColor:
            return a.noise.noise_color;
        case P::Noise2Color:
            return a.noise2.noise_color;
        case P::FeedbackAmt:
            // FeedbackAmt is a layer-level knob, outside the oscillator, noise and fx groups.
            return a.feedback_amount;
        case P::SubBypass:
            return a.osc.sub_bypass;
        // Decay shares osc.decay with OscDecay, so both lanes must agree with the same knob.
        case P::Decay:
            return a.osc.decay;
        case P::BraidsTimbre:
            return a.osc.timbre;
        case P::BraidsColor:
            return a.osc.color;
        case P::Osc2BraidsTimbre:
            return a.osc2.timbre;
        case P::Osc2BraidsColor:
            return a.osc2.color;
        case P::Osc2Pitch:
            return a.osc2.freq;
        case P::Osc2Pwm:
            return a.osc2.pwm;
        case P::Osc2Sync:
            return a.osc2.sync;
        case P::Osc2FmAmount:
            return a.osc2.fm_amount;
        case P::Osc2FmRatio:
            return a.osc2.fm_ratio;
        case P::Osc2Attack:
            return a.osc2.attack;
        case P::Osc2Decay:
            return a.osc2.decay;
        case P::Noise2Filter:
            return a.noise2.filter_freq;
        case P::Noise2FilterQ:
            return a.noise2.filter_q;
        case P::Noise2Attack:
            return a.noise2.attack;
        case P::Noise2Decay:
            return a.noise2.decay;
        case P::Noise2MetalTune:
            return a.noise2.metal_tune;
        case P::Noise2MetalFeedback:
            return a.noise2.metal_feedback;
        case P::Noise2MetalDamp:
            return a.noise2.metal_damp;
        case P::Noise2SamplePitch:
            return a.noise2.sample_pitch;
        case P::Noise2SampleStart:
            return a.noise2.sample_start;
        case P::Noise2SampleLength:
            return a.noise2.sample_length;
        case P::BraidsWave:
            return a.osc.braids_wave;
        // Morph is the plugin-wide morph, not a knob of the layer or the channel.
        case P::Morph:
            return params.morph;
        case P::None:
            break;
    }
    // This is reached only for None or a target left out of the switch; the failure is recorded
    // and params.morph is returned, so the caller gets a valid reference and the loop goes on.
    ADD_FAILURE() << "no knob for " << lane_param_name(target);
    return params.morph;
}

// Linear lanes over skewed knobs, whose saved lanes keep their sound.
const std::set<LaneParam> LINEAR_OVER_SKEWED_KNOB = {
    P::OscAttack, P::OscDecay,     P::NoiseFilter,  P::NoiseAttack, P::NoiseDecay,
    P::Filter,    P::FmDecay,      P::Osc2FmDecay,  P::Decay,       P::Osc2Attack,
    P::Osc2Decay, P::Noise2Filter, P::Noise2Attack, P::Noise2Decay,
};

// Every lane's bottom is its knob's bottom and its top the knob's top, in
// the unit the voice takes; in between a lane follows its knob's travel,
// but for the linear lanes over skewed knobs kept above, and it reads back
// as the position it was set from.
TEST(LaneParamRange, EveryLaneSpansItsKnobFromBottomToTopAlongTheKnobsTravel) {
    // The params are default-constructed, because only the knobs' ranges and conversions are read,
    // not any state.
    const std::unique_ptr<PluginParams> params = std::make_unique<PluginParams>();
    // Ids start at 1; every id up to LANE_PARAM_COUNT − 1 must name a target, since the optional
    // is dereferenced unchecked.
    for (std::uint8_t id = 1; id < LANE_PARAM_COUNT; ++id) {
        const LaneParam target = *lane_param_from_id(id);
        SCOPED_TRACE(lane_param_name(target));
        const Param& knob = knob_of(*params, target);
        const LaneParamRange range = lane_param_range(id);
        // The bottom must match exactly, with no tolerance.
        EXPECT_EQ(range.value_at(0.f), knob.plain_for_normalized(0.f));
        // BraidsWave's lane stops at shape 24, below the knob's top, so only its bottom is
        // compared with the knob.
        if (target == P::BraidsWave) {
            EXPECT_EQ(range.value_at(1.f), 24.f);  // shapes 0..24 of the 27
            continue;
        }
        // EXPECT_FLOAT_EQ allows 4 ulps at the top, where min + span may round away from the
        // knob's value.
        EXPECT_FLOAT_EQ(range.value_at(1.f), knob.plain_for_normalized(1.f));
        // The cast to FloatParam below is reached only after this check passes.
        if (knob.kind() != ParamKind::Float) continue;  // choices and switches: the two ends

        const float span = range.max - range.min;
        const bool keeps_linear = LINEAR_OVER_SKEWED_KNOB.contains(target);
        // A range factor other than 1 marks a skewed knob.
        const bool knob_skewed = static_cast<const FloatParam&>(knob).range().factor != 1.f;
        // The check works both ways: a listed target over an unskewed knob fails, and so do a
        // linear lane over a skewed knob left off the list and a listed lane given a skew.
        EXPECT_EQ(keeps_linear, knob_skewed && range.skew == 1.f);
        for (const float v : {0.1f, 0.25f, 0.5f, 0.9f}) {
            // Linear lanes ignore the knob's curve, so position v gives min + v × span; at 0.5
            // that is the mean of the ends, which the second test pins for Filter (10010) and
            // Decay (5002.5).
            const float expected = keeps_linear ? range.min + v * span : knob.plain_for_normalized(v);
            // The tolerance scales with the span, so wide ranges such as Pitch's are allowed
            // proportionally more absolute error.
            EXPECT_NEAR(range.value_at(v), expected, 1e-6f * span) << v;
            // position_of must undo value_at: reading back the value must give the position it
            // came from, within 1e-5.
            EXPECT_NEAR(range.position_of(range.value_at(v)), v, 1e-5f) << v;
        }
    }
}

// Hand-picked values are checked exactly at the ends and in between, along with the fallback range
// and clamping.
TEST(LaneParamRange, ExactValuesAtTheEndsAndInBetween) {
    struct Case {
        LaneParam target;
        float lane;
        float value;
    };
    // Level's middle, −27, is the plain mean of −60 and 6, while Pitch's 946.875 sits far below
    // its linear mean of 7505.
    const Case cases[] = {
        {P::Level, 0.f, -60.f},       {P::Level, 1.f, 6.f},
        {P::Level, 0.5f, -27.f},      {P::Pan, 0.f, -1.f},
        {P::Pan, 0.5f, 0.f},          {P::Pan, 1.f, 1.f},
        {P::FilterRes, 1.f, 1.f},     {P::FilterDrive, 1.f, 24.f},
        {P::EqMidGain, 0.f, -24.f},   {P::EqHighGain, 1.f, 24.f},
        {P::CompThresh, 0.f, -60.f},  {P::CompRatio, 1.f, 20.f},
        {P::TransSustain, 0.f, -1.f}, {P::FmAmount, 1.f, 100.f},
        {P::ReverbDamp, 1.f, 100.f},  {P::DelayFeedback, 1.f, 0.95f},
        {P::Pitch, 0.f, 10.f},        {P::Pitch, 1.f, 15000.f},
        {P::Pitch, 0.5f, 946.875f},   {P::ClickTune, 0.5f, 3250.f},
        {P::OscSync, 0.5f, 4.75f},    {P::Filter, 0.5f, 10010.f},
        {P::Decay, 0.5f, 5002.5f},    {P::FilterModel, 1.f, 11.f},
        {P::Morph, 0.25f, 0.25f},
    };
    for (const Case& c : cases) {
        // Each value is compared with ==, so these numbers must come out exactly.
        const LaneParamRange range = lane_param_range(lane_param_id(c.target));
        EXPECT_EQ(range.value_at(c.lane), c.value) << lane_param_name(c.target) << " at " << c.lane;
    }
    // Identifiers past the targets span 0..1.
    EXPECT_EQ(lane_param_range(LANE_PARAM_NONE_ID), (LaneParamRange{0.f, 1.f}));
    // 255 lies past every target id, so it also gets the 0..1 fallback.
    EXPECT_EQ(lane_param_range(255), (LaneParamRange{0.f, 1.f}));
    // Positions outside the range hold at its ends; a range without width is 0.
    const LaneParamRange pitch = lane_param_range(lane_param_id(P::Pitch));
    // 5 lies below Pitch's bottom of 10 and 1e6 above its top of 15000, so they clamp to 0 and 1.
    EXPECT_EQ(pitch.position_of(5.f), 0.f);
    EXPECT_EQ(pitch.position_of(1e6f), 1.f);
    // −80 lies below Level's bottom of −60 and clamps to 0.
    EXPECT_EQ(lane_param_range(lane_param_id(P::Level)).position_of(-80.f), 0.f);
    // When min equals max, the position is 0 rather than the result of dividing by a zero width.
    EXPECT_EQ((LaneParamRange{3.f, 3.f}).position_of(3.f), 0.f);
}

// Second-layer targets must match their first-layer twins in min, max and everything else that
// LaneParamRange's equality compares.
TEST(LaneParamRange, EveryLayerTwinSharesItsFirstLayersRange) {
    const std::pair<LaneParam, LaneParam> twins[] = {
        {P::Pitch, P::Osc2Pitch},
        {P::OscPwm, P::Osc2Pwm},
        {P::OscSync, P::Osc2Sync},
        {P::FmAmount, P::Osc2FmAmount},
        {P::FmRatio, P::Osc2FmRatio},
        {P::OscAttack, P::Osc2Attack},
        {P::OscDecay, P::Osc2Decay},
        {P::PitchHold, P::Osc2PitchHold},
        {P::FmDecay, P::Osc2FmDecay},
        {P::NoiseFilter, P::Noise2Filter},
        {P::NoiseFilterQ, P::Noise2FilterQ},
        {P::NoiseAttack, P::Noise2Attack},
        {P::NoiseDecay, P::Noise2Decay},
        {P::MetalTune, P::Noise2MetalTune},
        {P::MetalFeedback, P::Noise2MetalFeedback},
        {P::MetalDamp, P::Noise2MetalDamp},
        {P::SamplePitch, P::Noise2SamplePitch},
        {P::SampleStart, P::Noise2SampleStart},
        {P::WireTune, P::Noise2WireTune},
        {P::WireTension, P::Noise2WireTension},
        {P::WireDamping, P::Noise2WireDamping},
        {P::NoiseColor, P::Noise2Color},
        {P::BraidsTimbre, P::Osc2BraidsTimbre},
    };
    for (const auto& [first, second] : twins) {
        // The trace names the second twin, the one whose range differs when this fails.
        EXPECT_EQ(lane_param_range(lane_param_id(first)), lane_param_range(lane_param_id(second)))
            << lane_param_name(second);
    }
    // Every range is a real interval.
    for (const LaneParamRange& range : LANE_RANGES) EXPECT_LT(range.min, range.max);
}

}  // namespace
}  // namespace varek::lane_param_range_test
