// Whole-loop lane operations.

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "engine/sequencer/transforms/lane_operation.h"
#include "sequencer/pattern_probe.h"

namespace varek::lane_operation_test {
namespace {

using test::pattern_of_length;
using T = TransformTarget;
using Op = LaneOperation;

// A volume lane a b c d e f g h = 0.1 .. 0.8 over an 8-step loop.
ChannelPattern letters() {
    // Every step, including those past the 8-step loop, gets 0.1 × (i mod 8 + 1). Step 8 therefore
    // reads 0.1 again and shows whether an operation leaked beyond the loop.
    ChannelPattern pattern = pattern_of_length(8);
    for (std::size_t i = 0; i < pattern.steps.size(); ++i) pattern.steps[i].volume = 0.1f * float(i % 8 + 1);
    return pattern;
}

TEST(LaneOperation, ReordersTheLane) {
    const float a = 0.1f, b = 0.2f, c = 0.3f, d = 0.4f, e = 0.5f, f = 0.6f, g = 0.7f, h = 0.8f;
    struct Case {
        Op operation;
        std::vector<float> expected;
    };
    // Double speed reads step 2i mod 8, half speed reads step i / 2, reverse reads step 7 - i, and
    // invert writes 1 minus each value.
    const Case cases[] = {
        {Op::DoubleSpeed, {a, c, e, g, a, c, e, g}},
        {Op::HalfSpeed, {a, a, b, b, c, c, d, d}},
        {Op::Reverse, {h, g, f, e, d, c, b, a}},
        {Op::Invert, {1 - a, 1 - b, 1 - c, 1 - d, 1 - e, 1 - f, 1 - g, 1 - h}},
    };
    for (const Case& k : cases) {
        ChannelPattern pattern = letters();
        apply_lane_operation(pattern, T::Volume, k.operation);
        const std::vector<float> got = test::loop_values(pattern, &Step::volume);
        for (std::size_t i = 0; i < 8; ++i)
            EXPECT_NEAR(got[i], k.expected[i], 1e-6f) << int(k.operation) << " " << i;
        EXPECT_EQ(pattern.steps[8].volume, 0.1f);  // beyond the loop
    }
    // An odd loop: double speed wraps, half speed holds the first half.
    ChannelPattern odd = letters();
    // With length 5, double speed reads steps 0, 2, 4, 6 mod 5 = 1 and 8 mod 5 = 3, giving a, c,
    // e, b, d.
    odd.length = 5;
    apply_lane_operation(odd, T::Volume, Op::DoubleSpeed);
    const std::vector<float> wrapped = {a, c, e, b, d};
    for (std::size_t i = 0; i < 5; ++i) EXPECT_FLOAT_EQ(odd.steps[i].volume, wrapped[i]);
}

// Inversion works on the 0..1 lane value. Pan -0.5 is lane 0.25, which inverts to 0.75 and maps
// back to pan 0.5. Pitch 7 is lane 31/48, which inverts to 17/48 and maps back to 17 - 24 = -7.
// The accent flag simply flips.
TEST(LaneOperation, InvertMirrorsPanAndPitch) {
    ChannelPattern pattern = pattern_of_length(2);
    pattern.steps[0].pan = -0.5f;
    pattern.steps[0].pitch_offset = 7.0f;
    pattern.steps[1].accent = true;
    apply_lane_operation(pattern, T::Pan, Op::Invert);
    apply_lane_operation(pattern, T::Pitch, Op::Invert);
    apply_lane_operation(pattern, T::Accent, Op::Invert);
    EXPECT_FLOAT_EQ(pattern.steps[0].pan, 0.5f);
    EXPECT_FLOAT_EQ(pattern.steps[0].pitch_offset, -7.0f);
    EXPECT_TRUE(pattern.steps[0].accent);
    EXPECT_FALSE(pattern.steps[1].accent);
}

// Reset writes the neutral value into every loop step, whatever it held before. Gate resets to a
// present 0 rather than to absent. Step 4, past the loop, keeps the busy step.
TEST(LaneOperation, ResetGivesTheNeutralValue) {
    struct Case {
        T target;
        std::function<void(const Step&)> check;
    };
    const Case cases[] = {
        {T::Volume, [](const Step& s) { EXPECT_EQ(s.volume, 1.0f); }},
        {T::Pan, [](const Step& s) { EXPECT_EQ(s.pan, 0.0f); }},
        {T::Pitch, [](const Step& s) { EXPECT_EQ(s.pitch_offset, 0.0f); }},
        {T::Probability, [](const Step& s) { EXPECT_EQ(s.probability, 1.0f); }},
        {T::Gate, [](const Step& s) { EXPECT_EQ(s.gate, 0.0f); }},
        {T::Micro, [](const Step& s) { EXPECT_EQ(s.micro_offset, 0.0f); }},
        {T::Mutation, [](const Step& s) { EXPECT_EQ(s.mutation, 0.0f); }},
        {T::Accent, [](const Step& s) { EXPECT_FALSE(s.accent); }},
        {T::Reverse, [](const Step& s) { EXPECT_FALSE(s.reverse); }},
        {T::Ratchet, [](const Step& s) { EXPECT_EQ(s.ratchet_count, 1); }},
        {T::Morph, [](const Step& s) { EXPECT_EQ(s.morph, 0.0f); }},
    };
    for (const Case& c : cases) {
        ChannelPattern pattern = pattern_of_length(4);
        for (Step& s : pattern.steps) s = test::busy_step();
        apply_lane_operation(pattern, c.target, Op::Reset);
        for (std::size_t i = 0; i < 4; ++i) {
            SCOPED_TRACE(testing::Message() << "target " << int(c.target) << " step " << i);
            c.check(pattern.steps[i]);
        }
        EXPECT_EQ(pattern.steps[4], test::busy_step());
    }
}

// Absent gates inside the loop come back as present 0 after a reverse, while step 4 past the loop
// stays absent. Micro offsets reverse to 30, -5, 10, -40, and each negative one is written as 0.
TEST(LaneOperation, EveryWriteLeavesGatesPresentAndMicroOffsetsPositive) {
    ChannelPattern pattern = pattern_of_length(4);
    apply_lane_operation(pattern, T::Gate, Op::Reverse);
    for (std::size_t i = 0; i < 4; ++i) EXPECT_EQ(pattern.steps[i].gate, 0.0f);
    EXPECT_FALSE(pattern.steps[4].gate.has_value());

    ChannelPattern micro = pattern_of_length(4);
    const float offsets[] = {-40.0f, 10.0f, -5.0f, 30.0f};
    for (std::size_t i = 0; i < 4; ++i) micro.steps[i].micro_offset = offsets[i];
    apply_lane_operation(micro, T::Micro, Op::Reverse);
    const float expected[] = {30.0f, 0.0f, 10.0f, 0.0f};
    for (std::size_t i = 0; i < 4; ++i) EXPECT_FLOAT_EQ(micro.steps[i].micro_offset, expected[i]);
}

// A loop of length 0 leaves the whole pattern untouched, as do operation 5 and target 12, which
// lie outside the known values. letters() is rebuilt for the comparison because it always yields
// the same pattern.
TEST(LaneOperation, EmptyLoopOrUnknownOperationChangesNothing) {
    ChannelPattern empty = letters();
    empty.length = 0;
    const ChannelPattern before = empty;
    apply_lane_operation(empty, T::Volume, Op::Reset);
    EXPECT_EQ(empty, before);

    ChannelPattern pattern = letters();
    apply_lane_operation(pattern, T::Volume, Op(5));
    apply_lane_operation(pattern, T(12), Op::Reset);
    EXPECT_EQ(pattern, letters());
}

}  // namespace
}  // namespace varek::lane_operation_test
