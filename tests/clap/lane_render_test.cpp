// Parameter lanes heard through the CLAP ABI: a host loads a state whose
// pattern hits channel 1 once with a lane on every step, plays it, and
// measures the channel's own output. A lane at its bottom sets what the
// knob sets at its bottom: Level -60 dB, Pan hard left.

#include <gtest/gtest.h>

#include <cmath>
#include <string>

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

}  // namespace
}  // namespace varek::test::lane_render_test
