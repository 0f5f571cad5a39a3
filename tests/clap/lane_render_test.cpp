// Parameter lanes heard through the CLAP ABI: a host loads a state whose
// pattern hits channel 1 once with a lane on every step, plays it, and
// measures the channel's own output. A lane at its bottom sets what the
// knob sets at its bottom: Level -60 dB, Pan hard left. A lock belongs to
// its hit: a long hit keeps its locked level and pitch across the steps
// after it that lock nothing.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "channel_state.h"
#include "engine/sequencer/lane_param_range.h"
#include "loaded_plugin.h"
#include "models/plock.h"
#include "support/busy_patterns.h"

namespace varek::test::lane_render_test {
namespace {

constexpr double RATE = 48000.0;
constexpr std::uint32_t BLOCK = 512;  // unless a test names another

struct SideLevels {
    double left = 0.0;   // RMS of "Ch 1", left
    double right = 0.0;  // and right
};

double decibels(double ratio) {
    return 20.0 * std::log10(ratio);
}

// One second of `kit` playing a pattern with a hit on channel 1's first
// step and, when `lane` names one, that lane at `value` on every step.
SideLevels play_one_hit(const std::string& kit, std::optional<LaneParam> lane, float value,
                        std::uint32_t block = BLOCK) {
    PatternSet set;
    ChannelPattern& channel = set.patterns[0].channels[0];
    channel.steps[0].trigger = true;
    if (lane) channel.param_lanes[*lane] = std::vector<float>(64, value);

    LoadedInstance instance;
    EXPECT_TRUE(instance.load_state(state_with_patterns(kit, set)));
    EXPECT_TRUE(instance.start(RATE, block));
    double beats = 0.0, left = 0.0, right = 0.0;
    std::size_t frames = 0;
    for (; frames < std::size_t(RATE); frames += block) {
        const auto transport = clap_transport(true, 120.0, beats);
        EXPECT_EQ(instance.run(block, &transport), CLAP_PROCESS_CONTINUE);
        beats += block / RATE * 2.0;
        const float* l = instance.audio().output(1, 0);
        const float* r = instance.audio().output(1, 1);
        for (std::uint32_t i = 0; i < block; ++i) {
            left += double(l[i]) * l[i];
            right += double(r[i]) * r[i];
        }
    }
    return {std::sqrt(left / double(frames)), std::sqrt(right / double(frames))};
}

TEST(ClapLanes, ALevelLaneAtItsBottomSilencesAHitAndAPanLaneThereSendsItLeft) {
    std::string kit;
    {
        LoadedInstance reference;
        reference.set_param("host_sync", 1.0);  // the sequencer follows the host's transport
        kit = reference.save_state();
    }
    const SideLevels plain = play_one_hit(kit, std::nullopt, 0.f);
    ASSERT_GT(plain.left, 1e-3);
    ASSERT_GT(plain.right, 1e-3);

    const SideLevels quiet = play_one_hit(kit, LaneParam::Level, 0.f);
    EXPECT_LT(decibels(quiet.left / plain.left), -30.0);
    EXPECT_LT(decibels(quiet.right / plain.right), -30.0);

    const SideLevels left = play_one_hit(kit, LaneParam::Pan, 0.f);
    EXPECT_GT(left.left, 0.5 * plain.left);
    EXPECT_LT(decibels(left.right / left.left), -30.0);

    // The lane's middle is the knob's centre: the hit plays as it does
    // with the channel's pan at 0, so both sides sound.
    const SideLevels centred = play_one_hit(kit, LaneParam::Pan, 0.5f);
    EXPECT_GT(decibels(centred.right / centred.left), -6.0);
}

// A Pan lane sets the channel's pan for the whole hit: half right stays half
// right (the left side 6 dB down, the right untouched) in small and large
// host blocks alike, instead of swinging hard right after the first block.
TEST(ClapLanes, APanLaneHoldsItsPlaceForTheWholeHitAtEveryBlockSize) {
    std::string kit;
    {
        LoadedInstance reference;
        reference.set_param("host_sync", 1.0);
        kit = reference.save_state();
    }
    for (std::uint32_t block : {64u, 4096u}) {
        // A lock at the lane's middle: the centre, both sides as the hit
        // plays them.
        const SideLevels centre = play_one_hit(kit, LaneParam::Pan, PLOCK_MIDDLE, block);
        const SideLevels half_right = play_one_hit(kit, LaneParam::Pan, 0.75f, block);
        ASSERT_GT(centre.left, 1e-3);
        EXPECT_NEAR(half_right.right / centre.right, 1.0, 1e-3) << block;
        EXPECT_NEAR(half_right.left / centre.left, 0.5, 1e-3) << block;
    }
}

// A plain tone on channel 1 (both layers): a sine of 152 Hz that rings out
// over 400 ms from its hit, with no effects.
std::string long_tone_kit() {
    return channel_1_state(std::nullopt, [](PluginParams& tree) {
        tree.host_sync.set_value(true);
        for (VoiceLayerParams* layer : {&tree.channels[0].layer_a, &tree.channels[0].layer_b}) {
            layer->osc.freq.set_value(152.f);
            layer->osc.attack.set_value(0.01f);
            layer->osc.decay.set_value(400.f);
            layer->level.set_value(0.f);
        }
    });
}

// Channel 1's left side over a second at 120 BPM (a step every 6000 frames):
// one hit on the first step, `lane` on steps 1 and 2 at `locked` and 0.5
// (the step locks nothing), and nothing else.
std::vector<float> one_long_hit(LaneParam lane, float locked, std::uint32_t block) {
    PatternSet set;
    ChannelPattern& channel = set.patterns[0].channels[0];
    channel.steps[0].trigger = true;
    std::vector<float> values(16, 0.5f);
    values[0] = locked;
    channel.param_lanes[lane] = values;

    LoadedInstance instance;
    EXPECT_TRUE(instance.load_state(state_with_patterns(long_tone_kit(), set)));
    EXPECT_TRUE(instance.start(RATE, block));
    std::vector<float> left;
    for (double beats = 0.0; left.size() < std::size_t(RATE); beats += block / RATE * 2.0) {
        const auto transport = clap_transport(true, 120.0, beats);
        instance.run(block, &transport);
        const float* l = instance.audio().output(1, 0);
        left.insert(left.end(), l, l + block);
    }
    return left;
}

constexpr std::size_t STEP_FRAMES = 6000;  // a sixteenth at 120 BPM and 48 kHz

// A Level lock at -46.8 dB on a hit ringing 400 ms: the hit fades as it
// would at that level across the next step, which locks nothing, instead
// of jumping back to the channel's own level there (a click 25 dB up).
TEST(ClapLanes, ALockedLevelHoldsForTheWholeHitAcrossAnUnlockedStep) {
    const float locked = lane_param_range(lane_param_id(LaneParam::Level)).position_of(-46.8f);
    for (const std::uint32_t block : {64u, 4096u}) {
        SCOPED_TRACE(std::to_string(block) + "-frame blocks");
        const std::vector<float> out = one_long_hit(LaneParam::Level, locked, block);
        // RMS per 25 ms from the hit's start: it falls, window after window.
        constexpr std::size_t WINDOW = 1200;
        std::vector<double> rms;
        for (std::size_t from = 0; from + WINDOW <= 3 * STEP_FRAMES; from += WINDOW) {
            double sum = 0.0;
            for (std::size_t i = from; i < from + WINDOW; ++i) sum += double(out[i]) * out[i];
            rms.push_back(std::sqrt(sum / WINDOW));
        }
        ASSERT_GT(rms[1], 1e-5);
        EXPECT_LT(20.0 * std::log10(rms[1]), -40.0) << "the hit plays at its locked level";
        for (std::size_t k = 2; k < rms.size(); ++k)
            EXPECT_LE(rms[k], rms[k - 1]) << "window " << k << " (" << 25 * k << " ms)";
        // No sample-to-sample step around the unlocked step beyond the
        // hit's own from its start.
        const auto largest_step = [&](std::size_t from, std::size_t to) {
            float most = 0.f;
            for (std::size_t i = from + 1; i < to; ++i) most = std::max(most, std::fabs(out[i] - out[i - 1]));
            return most;
        };
        EXPECT_LE(largest_step(STEP_FRAMES - 600, 2 * STEP_FRAMES), largest_step(0, STEP_FRAMES / 2));
    }
}

// A Pitch lock at 305 Hz on the same hit: its tail keeps that pitch across
// the next step, which locks nothing (the channel's own 152 Hz only comes
// back with a hit the lane does not lock).
TEST(ClapLanes, ALockedPitchHoldsForTheWholeHitAcrossAnUnlockedStep) {
    const float locked = lane_param_range(lane_param_id(LaneParam::Pitch)).position_of(305.f);
    for (const std::uint32_t block : {64u, 4096u}) {
        const std::vector<float> out = one_long_hit(LaneParam::Pitch, locked, block);
        // A plain sine: its rising zero crossings over 100 ms.
        const auto hz = [&](std::size_t from) {
            int crossings = 0;
            for (std::size_t i = from + 1; i < from + 4800; ++i)
                crossings += out[i - 1] < 0.f && out[i] >= 0.f;
            return crossings / 0.1;
        };
        for (const std::size_t from : {std::size_t(600), STEP_FRAMES + 600, 2 * STEP_FRAMES + 600})
            EXPECT_NEAR(hz(from), 305.0, 12.0) << block << "-frame blocks, from frame " << from;
    }
}

}  // namespace
}  // namespace varek::test::lane_render_test
