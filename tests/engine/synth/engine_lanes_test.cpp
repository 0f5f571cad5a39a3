// Parameter lanes as the engine plays them: each tick sets the voice to the
// value, in the parameter's own unit, that the parameter's knob sets at the
// lane's travel: the knob's bottom at 0, its top at 1.

#include <gtest/gtest.h>

#include "engine/sequencer/lane_param_range.h"
#include "params/channel_params.h"
#include "support/engine_harness.h"

namespace varek::test::engine_lanes_test {
namespace {

constexpr std::uint64_t SIXTEENTH = 6000;  // samples at 120 BPM and 48 kHz

TEST(EngineLanes, EachTickSetsTheVoiceToWhatTheKnobSetsAtTheLanesTravel) {
    const ChannelParams knobs;
    const VoiceLayerParams& a = knobs.layer_a;
    struct Case {
        LaneParam target;
        const Param& knob;
        float (*field)(const VoiceParams&);
    };
    const Case cases[] = {
        {LaneParam::Level, a.level, [](const VoiceParams& p) { return p.level; }},
        {LaneParam::Pan, a.pan, [](const VoiceParams& p) { return p.pan; }},
        {LaneParam::FilterRes, a.filter.res, [](const VoiceParams& p) { return p.filter.res; }},
        {LaneParam::FilterDrive, a.filter.drive, [](const VoiceParams& p) { return p.filter.drive; }},
        {LaneParam::FmAmount, a.osc.fm_amount, [](const VoiceParams& p) { return p.osc.fm_amount; }},
        {LaneParam::ReverbDamp, a.fx.reverb_damp, [](const VoiceParams& p) { return p.fx.reverb_damp; }},
        {LaneParam::Pitch, a.osc.freq, [](const VoiceParams& p) { return p.osc.freq; }},
        {LaneParam::ClickTune, a.fx.click_tune, [](const VoiceParams& p) { return p.click_tune; }},
        {LaneParam::Osc2Sync, a.osc2.sync, [](const VoiceParams& p) { return p.osc2.sync; }},
    };
    const float travel[] = {0.f, 1.f, 0.3f, 0.8f};

    EngineHarness h;
    PatternSet set;
    for (const Case& c : cases) {
        std::vector<float>& lane = set.patterns[0].channels[2].param_lanes[c.target];
        lane.assign(std::begin(travel), std::end(travel));
    }
    h.publish(set);
    for (const float v : travel) {
        h.play(SIXTEENTH);  // the next tick, and the lanes at its step
        for (const Case& c : cases) {
            const float expected = c.knob.plain_for_normalized(v);
            const float span = c.knob.plain_for_normalized(1.f) - c.knob.plain_for_normalized(0.f);
            EXPECT_NEAR(c.field(h.engine().voices[2].params), expected, 1e-6f * span)
                << lane_param_name(c.target) << " at " << v;
        }
    }
}

}  // namespace
}  // namespace varek::test::engine_lanes_test
