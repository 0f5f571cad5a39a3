// Shapes drawn over a lane.

#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <set>

#include "engine/sequencer/transforms/lane_shape.h"
#include "sequencer/pattern_probe.h"

namespace varek {
namespace {

using test::pattern_of_length;
using T = TransformTarget;

// Each step's position is x = i / (length - 1), and the shape's 0..1 value is written through the
// volume lane. Sine is 0.5 + 0.5 sin(2πx) and cosine the same with cos. Square is 1 below x = 0.5.
// Quad and cubic are x² and x³, so x = 0.75 gives 0.5625 and 0.421875. The even and odd shapes
// write only steps of their own parity and leave the rest at K.
TEST(LaneShape, ShapesOverFiveSteps) {
    // x = 0, 0.25, 0.5, 0.75, 1; steps start at volume 0.3 so untouched ones show.
    constexpr float K = 0.3f;
    struct Case {
        LaneShape shape;
        std::array<float, 5> volumes;
    };
    const Case cases[] = {
        {LaneShape::RampUp, {0, 0.25f, 0.5f, 0.75f, 1}},
        {LaneShape::RampDown, {1, 0.75f, 0.5f, 0.25f, 0}},
        {LaneShape::Triangle, {0, 0.5f, 1, 0.5f, 0}},
        {LaneShape::Sine, {0.5f, 1, 0.5f, 0, 0.5f}},
        {LaneShape::Cosine, {1, 0.5f, 0, 0.5f, 1}},
        {LaneShape::Square, {1, 1, 0, 0, 0}},
        {LaneShape::Max, {1, 1, 1, 1, 1}},
        {LaneShape::Min, {0, 0, 0, 0, 0}},
        {LaneShape::Log, {0, 0.321928f, 0.584963f, 0.807355f, 1}},
        {LaneShape::Exp, {0, 0.165296f, 0.377541f, 0.650068f, 1}},
        {LaneShape::Quad, {0, 0.0625f, 0.25f, 0.5625f, 1}},
        {LaneShape::Cubic, {0, 0.015625f, 0.125f, 0.421875f, 1}},
        {LaneShape::Alternate, {0, 1, 0, 1, 0}},
        {LaneShape::EvenMax, {1, K, 1, K, 1}},
        {LaneShape::EvenMin, {0, K, 0, K, 0}},
        {LaneShape::OddMax, {K, 1, K, 1, K}},
        {LaneShape::OddMin, {K, 0, K, 0, K}},
    };
    for (const Case& c : cases) {
        ChannelPattern pattern = pattern_of_length(5);
        for (Step& s : pattern.steps) s.volume = K;
        draw_lane_shape(pattern, T::Volume, c.shape);
        for (std::size_t i = 0; i < 5; ++i) {
            EXPECT_NEAR(pattern.steps[i].volume, c.volumes[i], 1e-5f)
                << "shape " << int(c.shape) << " step " << i;
        }
        // Steps past the 5-step loop must keep K.
        for (std::size_t i = 5; i < pattern.steps.size(); ++i) EXPECT_EQ(pattern.steps[i].volume, K);
    }
}

// Lane value x maps to pitch 48x - 24, so step i of 16 is -24 + 48i/15, and the ends land exactly
// on -24 and 24.
TEST(LaneShape, RampUpOnPitchSpansTheWholeRange) {
    ChannelPattern pattern = pattern_of_length(16);
    draw_lane_shape(pattern, T::Pitch, LaneShape::RampUp);
    for (std::size_t i = 0; i < 16; ++i)
        EXPECT_NEAR(pattern.steps[i].pitch_offset, -24.0f + 48.0f * i / 15.0f, 1e-4f);
    EXPECT_EQ(pattern.steps[0].pitch_offset, -24.0f);
    EXPECT_EQ(pattern.steps[15].pitch_offset, 24.0f);
    EXPECT_EQ(pattern.steps[16].pitch_offset, 0.0f);
}

// Four steps put x at 0, 1/3, 2/3 and 1. Pan is twice the lane value minus 1, so the sine's 0.5 +
// 0.5 sin becomes pan sin(2πx) directly; sin(2π/3) ≈ 0.866.
TEST(LaneShape, SineOnFourPanSteps) {
    ChannelPattern pattern = pattern_of_length(4);
    draw_lane_shape(pattern, T::Pan, LaneShape::Sine);
    const float expected[] = {0.0f, 0.8660254f, -0.8660254f, 0.0f};
    for (std::size_t i = 0; i < 4; ++i) EXPECT_NEAR(pattern.steps[i].pan, expected[i], 1e-5f) << i;
}

// Even at length 0, step 0 must be drawn at x = 0: ramp down gives volume 1 and ramp up gives
// pitch -24. Step 1 stays a default Step.
TEST(LaneShape, ShortLoopsStillDrawTheFirstStep) {
    for (std::uint64_t length : {0, 1}) {
        ChannelPattern pattern = pattern_of_length(length);
        draw_lane_shape(pattern, T::Volume, LaneShape::RampDown);
        EXPECT_EQ(pattern.steps[0].volume, 1.0f);  // x = 0
        draw_lane_shape(pattern, T::Pitch, LaneShape::RampUp);
        EXPECT_EQ(pattern.steps[0].pitch_offset, -24.0f);
        EXPECT_EQ(pattern.steps[1], Step{});
    }
}

TEST(LaneShape, AccentAndRatchetLanes) {
    ChannelPattern pattern = pattern_of_length(8);
    pattern.steps[1].accent = true;
    // EvenMax accents steps 0, 2, 4 and 6 and leaves odd steps alone, so the accent already on
    // step 1 survives.
    draw_lane_shape(pattern, T::Accent, LaneShape::EvenMax);
    EXPECT_EQ(test::accented_steps(pattern), (std::vector<std::size_t>{0, 1, 2, 4, 6}));

    // Ramp over 4 steps: 1 to 4 repeats; the triangle's middle of 5 (0.5) rounds up to 3.
    ChannelPattern rolls = pattern_of_length(4);
    // Counts follow 1 + round(3 × lane value), so x = 0, 1/3, 2/3, 1 gives 1, 2, 3, 4.
    draw_lane_shape(rolls, T::Ratchet, LaneShape::RampUp);
    for (std::size_t i = 0; i < 4; ++i) EXPECT_EQ(rolls.steps[i].ratchet_count, i + 1) << i;
    ChannelPattern peak = pattern_of_length(5);
    draw_lane_shape(peak, T::Ratchet, LaneShape::Triangle);
    const std::uint8_t expected[] = {1, 3, 4, 3, 1};
    for (std::size_t i = 0; i < 5; ++i) EXPECT_EQ(peak.steps[i].ratchet_count, expected[i]) << i;
}

// Seed 11 must give values in [0, 1) with more than 60 distinct ones across the steps. A second
// source with the same seed must reproduce the pattern exactly.
TEST(LaneShape, RandomDrawsAFreshValuePerStep) {
    ChannelPattern pattern = pattern_of_length(64);
    SequencerRandom random(11);
    draw_lane_shape(pattern, T::Mutation, LaneShape::Random, random);
    std::set<float> values;
    for (const Step& s : pattern.steps) {
        EXPECT_TRUE(s.mutation >= 0.0f && s.mutation < 1.0f);
        values.insert(s.mutation);
    }
    EXPECT_GT(values.size(), 60u);

    ChannelPattern again = pattern_of_length(64);
    SequencerRandom same(11);
    draw_lane_shape(again, T::Mutation, LaneShape::Random, same);
    EXPECT_EQ(again, pattern);
}

// Shape 18 and target 11 lie past the known values, so the pattern must still equal a fresh
// 16-step pattern.
TEST(LaneShape, UnknownShapeOrTargetChangesNothing) {
    ChannelPattern pattern = pattern_of_length(16);
    draw_lane_shape(pattern, T::Volume, LaneShape(18));
    draw_lane_shape(pattern, T(11), LaneShape::Max);
    EXPECT_EQ(pattern, pattern_of_length(16));
}

}  // namespace
}  // namespace varek
