// Parameter lanes as the engine plays them: each tick sets the voice to the
// value, in the parameter's own unit, that the parameter's knob sets at the
// lane's travel: the knob's bottom at 0, its top at 1.

#include <gtest/gtest.h>

#include "engine/sequencer/lane_param_range.h"
#include "models/plock.h"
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

// A lock at the very middle is stored just beside 0.5 (0.5 itself locks
// nothing) and plays exactly the middle of its range, whatever the knob.
TEST(EngineLanes, ALockStoredAtTheMiddlePlaysTheMiddleOfItsRange) {
    struct Case {
        LaneParam target;
        float (*field)(const VoiceParams&);
        void (*set_knob)(VoiceParams&);
    };
    const Case cases[] = {
        {LaneParam::Pan, [](const VoiceParams& p) { return p.pan; }, [](VoiceParams& p) { p.pan = 1.f; }},
        {LaneParam::Level, [](const VoiceParams& p) { return p.level; },
         [](VoiceParams& p) { p.level = 6.f; }},
        {LaneParam::Pitch, [](const VoiceParams& p) { return p.osc.freq; },
         [](VoiceParams& p) { p.osc.freq = 60.f; }},
    };
    EngineHarness h;
    PatternSet set;
    for (const Case& c : cases) {
        set.patterns[0].channels[2].param_lanes[c.target] = std::vector<float>(16, PLOCK_MIDDLE);
        c.set_knob(h.params[2]);
    }
    h.publish(set);
    h.play(SIXTEENTH);
    for (const Case& c : cases) {
        EXPECT_EQ(c.field(h.engine().voices[2].params),
                  lane_param_range(lane_param_id(c.target)).value_at(0.5f))
            << lane_param_name(c.target);
    }
    EXPECT_EQ(h.engine().voices[2].params.pan, 0.f);
}

// A p-lock on one step: the hits on the steps the lane does not lock (0.5)
// play the channel's own value, also when a locked step came just before
// them in the same host block, so the sound is the same at every block size.
TEST(EngineLanes, StepsALaneDoesNotLockPlayTheChannelsOwnValueAtEveryBlockSize) {
    constexpr float TEMPO = 300.f;
    constexpr std::size_t STEP = 2400;  // samples of a 16th at 300 BPM and 48 kHz
    constexpr std::size_t STEPS = 8;
    auto render = [&](bool lane, std::size_t block) {
        EngineHarness h;
        PatternSet set = every_sixteenth(0, 0);
        if (lane) {
            std::vector<float> levels(16, 0.5f);
            levels[1] = 0.f;  // -60 dB on the second hit only
            set.patterns[0].channels[0].param_lanes[LaneParam::Level] = levels;
        }
        h.publish(set);
        return h.play(STEP * STEPS, true, TEMPO, block).channel_l[0];
    };
    auto energy = [](const std::vector<float>& out, std::size_t step) {
        double sum = 0.0;
        for (std::size_t i = step * STEP; i < (step + 1) * STEP; ++i) sum += double(out[i]) * out[i];
        return sum;
    };

    const std::vector<float> plain = render(false, 256);
    const std::vector<float> locked = render(true, 256);
    ASSERT_EQ(plain.size(), locked.size());
    // Find the step whose hit the lock quietens (the first tick lands a
    // little after the start).
    std::size_t quiet = STEPS;
    for (std::size_t s = 0; s < STEPS; ++s) {
        ASSERT_GT(energy(plain, s), 0.0) << s;
        if (energy(locked, s) < 1e-5 * energy(plain, s)) {
            quiet = s;
            break;
        }
    }
    ASSERT_LT(quiet, STEPS - 2);
    // Every later hit sounds as with no lane at all, bit for bit.
    for (std::size_t i = (quiet + 1) * STEP; i < plain.size(); ++i) ASSERT_EQ(locked[i], plain[i]) << i;
    for (std::size_t block : {std::size_t(1), std::size_t(64), std::size_t(7000), std::size_t(8192)})
        EXPECT_EQ(render(true, block), locked) << block;
}

// A lock belongs to its hit: a step's ratchets all keep it, the next step
// (which locks nothing) leaves it in place, and the channel's own value only
// comes back as that step's hit starts, half a step late here (its micro
// offset). From there on the channel plays as with no lane, bit for bit, at
// every block size.
TEST(EngineLanes, ALockHoldsUntilTheNextHitItsLaneDoesNotLockStarts) {
    constexpr std::size_t STEP = 6000;  // samples of a sixteenth at 120 BPM and 48 kHz
    auto render = [&](bool lane, std::size_t block) {
        EngineHarness h;
        for (VoiceParams& p : h.params) p = plain_sine(200.f, 400.f);
        PatternSet set;
        ChannelPattern& channel = set.patterns[0].channels[0];
        channel.steps[0].trigger = true;
        channel.steps[0].ratchet_count = 3;
        channel.steps[1].trigger = true;
        channel.steps[1].micro_offset = 50.f;
        if (lane) {
            std::vector<float> levels(16, 0.5f);
            levels[0] = 0.f;  // -60 dB on the first step's hits only
            channel.param_lanes[LaneParam::Level] = levels;
        }
        h.publish(set);
        return h.play(3 * STEP, true, 120.f, block);
    };
    const Played plain = render(false, 256);
    const Played locked = render(true, 256);
    const std::vector<std::uint64_t> hits = plain.starts(FIRST_TRIGGER_NOTE);
    ASSERT_EQ(hits.size(), 4u);  // three ratchets, then the late hit
    const std::uint64_t late = hits[3];
    ASSERT_GT(late, STEP + STEP / 4);
    const auto energy = [](const std::vector<float>& out, std::size_t from, std::size_t to) {
        double sum = 0.0;
        for (std::size_t i = from; i < to; ++i) sum += double(out[i]) * out[i];
        return sum;
    };
    // Every ratchet and the ring across the next step's tick, up to the late
    // hit: 60 dB down.
    EXPECT_LT(energy(locked.channel_l[0], 0, late), 1e-5 * energy(plain.channel_l[0], 0, late));
    for (std::size_t i = late; i < plain.channel_l[0].size(); ++i)
        ASSERT_EQ(locked.channel_l[0][i], plain.channel_l[0][i]) << i;
    for (std::size_t block : {std::size_t(1), std::size_t(64), std::size_t(7000)})
        EXPECT_EQ(render(true, block).channel_l[0], locked.channel_l[0]) << block;
}

}  // namespace
}  // namespace varek::test::engine_lanes_test
