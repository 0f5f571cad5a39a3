#include "engine/sequencer/lane_param_range.h"

#include <gtest/gtest.h>

#include "models/lane_param.h"

namespace varek {
namespace {

TEST(LaneParamRange, RangesByIdentifier) {
    struct Case {
        LaneParam param;
        float min;
        float max;
    };
    const Case cases[] = {
        {LaneParam::None, 0.f, 1.f},
        {LaneParam::Pan, 0.f, 1.f},
        {LaneParam::TransSustain, 0.f, 1.f},
        {LaneParam::Pitch, 20.f, 20000.f},
        {LaneParam::Filter, 20.f, 20000.f},
        {LaneParam::FmRatio, 0.5f, 8.f},
        {LaneParam::OscAttack, 0.01f, 500.f},
        {LaneParam::OscDecay, 5.f, 10000.f},
        {LaneParam::Decay, 5.f, 10000.f},
        {LaneParam::NoiseFilterQ, 0.1f, 10.f},
        {LaneParam::SamplePitch, -24.f, 24.f},
        {LaneParam::FilterRes, 0.f, 100.f},
        {LaneParam::FilterModel, 0.f, 11.f},
        {LaneParam::FreqShift, -1000.f, 1000.f},
        {LaneParam::EqMidGain, -12.f, 12.f},
        {LaneParam::EqMidFreq, 200.f, 8000.f},
        {LaneParam::RingModFreq, 0.1f, 2000.f},
        {LaneParam::DelayTime, 0.f, 1000.f},
        {LaneParam::PitchModRate, 0.1f, 20.f},
        {LaneParam::PitchHold, 0.f, 50.f},
        {LaneParam::Osc2FmDecay, 1.f, 500.f},
        {LaneParam::Noise2SampleLength, 0.f, 100.f},
        {LaneParam::BraidsWave, 0.f, 24.f},
        {LaneParam::Morph, 0.f, 1.f},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(lane_param_range(lane_param_id(c.param)), (LaneParamRange{c.min, c.max}))
            << lane_param_name(c.param);
    }
    EXPECT_EQ(lane_param_range(LANE_PARAM_NONE_ID), (LaneParamRange{0.f, 1.f}));
    EXPECT_EQ(lane_param_range(255), (LaneParamRange{0.f, 1.f}));

    // A lane value of 0.5 on the filter means 10010 Hz.
    const LaneParamRange filter = lane_param_range(28);
    EXPECT_FLOAT_EQ(filter.min + 0.5f * (filter.max - filter.min), 10010.f);
}

TEST(LaneParamRange, EveryLayerTwinSharesItsFirstLayersRange) {
    const std::pair<LaneParam, LaneParam> twins[] = {
        {LaneParam::Pitch, LaneParam::Osc2Pitch},
        {LaneParam::OscPwm, LaneParam::Osc2Pwm},
        {LaneParam::FmRatio, LaneParam::Osc2FmRatio},
        {LaneParam::OscAttack, LaneParam::Osc2Attack},
        {LaneParam::OscDecay, LaneParam::Osc2Decay},
        {LaneParam::PitchHold, LaneParam::Osc2PitchHold},
        {LaneParam::FmDecay, LaneParam::Osc2FmDecay},
        {LaneParam::NoiseFilter, LaneParam::Noise2Filter},
        {LaneParam::NoiseFilterQ, LaneParam::Noise2FilterQ},
        {LaneParam::NoiseAttack, LaneParam::Noise2Attack},
        {LaneParam::NoiseDecay, LaneParam::Noise2Decay},
        {LaneParam::MetalTune, LaneParam::Noise2MetalTune},
        {LaneParam::MetalDamp, LaneParam::Noise2MetalDamp},
        {LaneParam::SamplePitch, LaneParam::Noise2SamplePitch},
        {LaneParam::SampleStart, LaneParam::Noise2SampleStart},
        {LaneParam::WireTune, LaneParam::Noise2WireTune},
        {LaneParam::WireDamping, LaneParam::Noise2WireDamping},
        {LaneParam::NoiseColor, LaneParam::Noise2Color},
        {LaneParam::BraidsTimbre, LaneParam::Osc2BraidsTimbre},
    };
    for (const auto& [first, second] : twins) {
        EXPECT_EQ(lane_param_range(lane_param_id(first)), lane_param_range(lane_param_id(second)))
            << lane_param_name(second);
    }
    // Every range is a real interval.
    for (const LaneParamRange& range : LANE_RANGES) EXPECT_LT(range.min, range.max);
}

}  // namespace
}  // namespace varek
