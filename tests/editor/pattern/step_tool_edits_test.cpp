// The step tools' edits of a channel pattern: range copy and paste, Mirror,
// the Euclidean mode, Randomize's lane switches, Clear Lane, and lengths from
// files that are 0 or beyond the 64 held steps.

#include "editor/pattern/step_tool_edits.h"

#include <gtest/gtest.h>

#include <vector>

#include "editor/pattern/euclidean_mode.h"
#include "engine/sequencer/generate/euclidean_fill.h"
#include "engine/sequencer/generate/randomize_steps.h"

namespace varek {
namespace {

// Steps numbered by their volume, step i at i / 100, and a custom lane.
ChannelPattern numbered(std::uint64_t length) {
    ChannelPattern cp;
    cp.length = length;
    for (std::size_t i = 0; i < cp.steps.size(); ++i) {
        cp.steps[i].volume = float(i) / 100.f;
        cp.steps[i].trigger = true;
    }
    std::vector<float> lane(64);
    for (std::size_t i = 0; i < lane.size(); ++i) lane[i] = float(i) / 64.f;
    cp.param_lanes[LaneParam::Level] = lane;
    return cp;
}

std::vector<std::size_t> hits(const ChannelPattern& cp) {
    std::vector<std::size_t> on;
    for (std::size_t i = 0; i < cp.steps.size(); ++i)
        if (cp.steps[i].trigger) on.push_back(i + 1);
    return on;
}

// Numbered steps stay in place outside any paste, so steps[24] at 0.24 shows that the paste wrote
// only the 8 steps from index 16. The lane values (i / 64) differ from the volumes (i / 100), so
// each check can tell which source a value came from.
TEST(StepTools, CopyRangeWithTheDefaultsAndPasteAfterTheEnd) {
    ChannelPattern cp = numbered(16);
    // The fields' defaults on 16 steps: From 1, Len 8, To 17.
    const StepRangeFields f = held_range_fields(1, 16 / 2, 16 + 1, cp.length);
    EXPECT_EQ(f.from, 1u);
    EXPECT_EQ(f.len, 8u);
    EXPECT_EQ(f.to, 17u);
    const ChannelPattern range = copy_step_range(cp, f.from, f.len);
    EXPECT_EQ(range.length, 8u);
    paste_step_range(cp, range, f.to);
    EXPECT_EQ(cp.length, 24u);
    for (std::size_t i = 0; i < 8; ++i) {
        EXPECT_FLOAT_EQ(cp.steps[16 + i].volume, float(i) / 100.f) << i;
        EXPECT_FLOAT_EQ(cp.param_lanes[LaneParam::Level][16 + i], float(i) / 64.f) << i;
    }
    EXPECT_FLOAT_EQ(cp.steps[24].volume, 0.24f);
}

TEST(StepTools, PasteNearTheEndWritesWhatFitsAndGrowsToSixtyFour) {
    ChannelPattern cp = numbered(16);
    const ChannelPattern range = copy_step_range(cp, 1, 8);
    // From step 60, only steps 60 to 64 (indices 59 to 63) fit: 5 of the 8. The length stops at 64
    // instead of 67, and index 58 keeps its own value.
    paste_step_range(cp, range, 60);
    EXPECT_EQ(cp.length, 64u);
    for (std::size_t i = 0; i < 5; ++i) EXPECT_FLOAT_EQ(cp.steps[59 + i].volume, float(i) / 100.f);
    EXPECT_FLOAT_EQ(cp.steps[58].volume, 0.58f);
    EXPECT_EQ(cp.steps.size(), 64u);
}

TEST(StepTools, LenIsHeldToTheStepsLeftAfterFrom) {
    // From 10 on 12 steps leaves steps 10, 11 and 12, so a Len of 8 is held to 3.
    EXPECT_EQ(held_range_fields(10, 8, 1, 12).len, 3u);
    // A length of 0 counts as 1, one above 64 as 64; 0 in a field counts as 1.
    EXPECT_EQ(held_range_fields(0, 0, 0, 0).from, 1u);
    EXPECT_EQ(held_range_fields(0, 0, 0, 0).len, 1u);
    EXPECT_EQ(held_range_fields(0, 0, 0, 0).to, 1u);
    // The 1000 length is held to 64, so From 70 becomes 64. To is also held to 64 here, although
    // on 16 steps it may reach 17.
    EXPECT_EQ(held_range_fields(70, 200, 99, 1000).from, 64u);
    EXPECT_EQ(held_range_fields(70, 200, 99, 1000).to, 64u);
}

TEST(StepTools, MirrorDoublesUpToSixtyFourAndDoesNothingAtSixtyFour) {
    // Doubling 40 would give 80, so only the first 24 steps are copied, into indices 40 to 63, and
    // the length stops at 64.
    ChannelPattern cp = numbered(40);
    ASSERT_TRUE(mirror_pattern(cp));
    EXPECT_EQ(cp.length, 64u);
    for (std::size_t i = 0; i < 24; ++i) {
        EXPECT_FLOAT_EQ(cp.steps[40 + i].volume, float(i) / 100.f) << i;
        EXPECT_FLOAT_EQ(cp.param_lanes[LaneParam::Level][40 + i], float(i) / 64.f) << i;
    }
    const ChannelPattern full = cp;
    EXPECT_FALSE(mirror_pattern(cp));
    EXPECT_EQ(cp, full);

    // A file's length of 0 or 100 changes nothing and reads no step past 64.
    for (std::uint64_t length : {0u, 100u}) {
        ChannelPattern odd = numbered(length);
        const ChannelPattern before = odd;
        EXPECT_FALSE(mirror_pattern(odd));
        EXPECT_EQ(odd, before);
    }
}

TEST(StepTools, EuclideanSpreadsHitsRotatesAndFollowsALengthChange) {
    ChannelPattern cp = numbered(16);
    EuclideanMode mode;
    // Five hits on 16 steps start on step 1. numbered turned on all 64 triggers, so the exact
    // lists also show that the fill cleared every other step, including those past the length.
    ASSERT_TRUE(toggle_euclidean(mode, 0, cp.length));
    euclidean_fill(cp, 5, 0);
    EXPECT_EQ(hits(cp), (std::vector<std::size_t>{1, 5, 8, 11, 14}));
    ASSERT_TRUE(euclidean_needs_fill(mode, cp.length, false, true));
    // Rotation 2 moves each hit two steps later: 1→3, 5→7 and 14→16.
    euclidean_fill(cp, 5, 2);
    EXPECT_EQ(hits(cp), (std::vector<std::size_t>{3, 7, 10, 13, 16}));

    // Nothing asks for a fill while nothing moved; a shorter loop does.
    EXPECT_FALSE(euclidean_needs_fill(mode, cp.length, false, false));
    cp.length = 12;
    ASSERT_TRUE(euclidean_needs_fill(mode, cp.length, false, false));
    // Five hits on 12 steps give 1, 4, 6, 9, 11.
    euclidean_fill(cp, 5, 0);
    EXPECT_EQ(hits(cp), (std::vector<std::size_t>{1, 4, 6, 9, 11}));
    // euclidean_fill never sees the mode, so it is euclidean_needs_fill that kept the length 12 it
    // reported; asking again gives false.
    EXPECT_FALSE(euclidean_needs_fill(mode, cp.length, false, false));

    // Another channel switches it off without a fill.
    follow_channel(mode, 1);
    EXPECT_FALSE(mode.active);
    // Once the mode is inactive, even both flags set ask for no fill.
    EXPECT_FALSE(euclidean_needs_fill(mode, 8, true, true));
}

TEST(StepTools, RandomizeInTheTrigLaneTouchesOnlyVolumePanAndPitch) {
    const auto switches = randomize_switches(LaneMode::Trig);
    ASSERT_TRUE(switches.has_value());
    ChannelPattern cp = numbered(16);
    const ChannelPattern before = cp;
    randomize_steps(cp, 1.f, *switches);
    std::size_t changed = 0;
    for (std::size_t i = 0; i < 64; ++i) {
        Step a = before.steps[i];
        Step b = cp.steps[i];
        // A step counts once if any of its volume, pan or pitch offset moved.
        changed += a.volume != b.volume || a.pan != b.pan || a.pitch_offset != b.pitch_offset;
        // Copying the three fields over before the whole-step compare proves that no other field
        // changed.
        a.volume = b.volume;
        a.pan = b.pan;
        a.pitch_offset = b.pitch_offset;
        EXPECT_EQ(a, b) << "step " << i;
        // From step 17 on, steps stay whole, so the randomizer keeps within the 16-step length.
        if (i >= 16) {
            EXPECT_EQ(before.steps[i], cp.steps[i]) << "step " << i;
        }
    }
    // At amount 1, more than half of the 16 steps must change in one of the three fields.
    EXPECT_GT(changed, 8u);
    EXPECT_FALSE(randomize_switches(LaneMode::Custom).has_value());
    EXPECT_TRUE(randomize_switches(LaneMode::Slice)->slice);
    EXPECT_STREQ(randomize_lane_name(LaneMode::Trig), "All");
    EXPECT_STREQ(randomize_lane_name(LaneMode::Morph), "?");
}

TEST(StepTools, ClearLaneResetsEveryHeldStepOfTheLane) {
    ChannelPattern cp = numbered(16);
    // A gate on all 64 held steps, so the check below also covers the steps past the length of 16.
    for (Step& s : cp.steps) s.gate = 30.f;
    const ChannelParams params;
    // A Custom lane can be cleared only when it names a parameter; the Trig lane never can.
    EXPECT_FALSE(can_clear_lane(LaneMode::Trig, LANE_PARAM_NONE_ID));
    EXPECT_FALSE(can_clear_lane(LaneMode::Custom, LANE_PARAM_NONE_ID));
    EXPECT_TRUE(can_clear_lane(LaneMode::Custom, lane_param_id(LaneParam::Level)));
    clear_lane(cp, LaneMode::Gate, LANE_PARAM_NONE_ID, params);
    for (const Step& s : cp.steps) EXPECT_FALSE(s.gate.has_value());
    clear_lane(cp, LaneMode::Vol, LANE_PARAM_NONE_ID, params);
    // Clearing the volume lane sets each volume to 1 and leaves the triggers as they were.
    for (const Step& s : cp.steps) EXPECT_EQ(s.volume, 1.f);
    EXPECT_TRUE(cp.steps[3].trigger);
}

}  // namespace
}  // namespace varek
