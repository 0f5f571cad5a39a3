// Rotating and offsetting a step range of one lane.

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "engine/sequencer/transforms/offset_lane_range.h"
#include "engine/sequencer/transforms/rotate_steps.h"
#include "sequencer/pattern_probe.h"

namespace varek::lane_range_test {
namespace {

using test::pattern_of_length;
using T = TransformTarget;
using Op = LaneStepOp;

// The loop length equals the number of counts given, so every count lies inside the loop.
ChannelPattern ratchets(std::vector<std::uint8_t> counts) {
    ChannelPattern pattern = pattern_of_length(counts.size());
    for (std::size_t i = 0; i < counts.size(); ++i) pattern.steps[i].ratchet_count = counts[i];
    return pattern;
}

// The uint8 counts are converted to int so that gtest prints failing values as numbers rather than
// as characters.
std::vector<int> loop_ratchets(const ChannelPattern& pattern) {
    const std::vector<std::uint8_t> counts = test::loop_values(pattern, &Step::ratchet_count);
    return {counts.begin(), counts.end()};
}

TEST(RotateSteps, RotatesTheRangeByOneStep) {
    struct Case {
        Op operation;
        std::size_t first, end;
        std::vector<int> expected;
    };
    // Shifting left moves each step of [first, end) one place down and sends the first value to
    // the end; shifting right does the opposite. An end past the loop is cut at the length, so [2,
    // 99) rotates only steps 2 and 3. A one-step range, a start at the loop end, a reversed range
    // and a non-shift operation all leave the lane as it was.
    const Case cases[] = {
        {Op::ShiftLeft, 0, 4, {2, 3, 4, 1}},  {Op::ShiftRight, 0, 4, {4, 1, 2, 3}},
        {Op::ShiftLeft, 1, 3, {1, 3, 2, 4}},  {Op::ShiftLeft, 2, 99, {1, 2, 4, 3}},  // cut at the loop's end
        {Op::ShiftLeft, 2, 3, {1, 2, 3, 4}},   // one step: nothing to rotate
        {Op::ShiftLeft, 4, 8, {1, 2, 3, 4}},   // starts at the loop's end
        {Op::ShiftRight, 3, 1, {1, 2, 3, 4}},  // reversed range
        {Op::Increase, 0, 4, {1, 2, 3, 4}},    // not a shift
    };
    for (const Case& c : cases) {
        ChannelPattern pattern = ratchets({1, 2, 3, 4});
        rotate_steps(pattern, T::Ratchet, c.operation, c.first, c.end);
        EXPECT_EQ(loop_ratchets(pattern), c.expected)
            << int(c.operation) << " [" << c.first << ", " << c.end << ")";
    }
}

// Each absent gate in [2, 6) reads as lane value 0.5, and the rotation writes it back as a present
// 50. Gates outside the range stay absent.
TEST(RotateSteps, AbsentGatesReadAsHalf) {
    ChannelPattern pattern = pattern_of_length(8);
    rotate_steps(pattern, T::Gate, Op::ShiftRight, 2, 6);
    for (std::size_t i = 0; i < 8; ++i) {
        if (i >= 2 && i < 6) {
            EXPECT_EQ(pattern.steps[i].gate, 50.0f);
        } else {
            EXPECT_FALSE(pattern.steps[i].gate.has_value());
        }
    }
}

// The accent, reverse and ratchet cases do not follow the lane arithmetic. An increase of 0.1 sets
// accent and reverse and lifts ratchet 1 to 2. A decrease of 0 still clears the accent. Ratchet
// stays within 1..4: 4 is held on increase and 0 is raised to 1 on decrease.
TEST(OffsetLaneRange, RaisesAndLowersEachField) {
    struct Case {
        T target;
        Op operation;
        float amount;
        std::function<void(Step&)> before;
        std::function<void(const Step&)> check;
    };
    const auto nothing = [](Step&) {};
    // Offsets act on the lane value, clamped to 0..1. Default pan 0 is lane 0.5; adding 0.1 gives
    // 0.6, which is pan 0.2. Default pitch gives 0.6 × 48 - 24 = 4.8, and pitch 22 overshoots and
    // stops at 24. An absent gate reads 0.5 and ends at 60. Micro -30 reads -0.3, rises to -0.2
    // and is written as 0.
    const Case cases[] = {
        {T::Volume, Op::Decrease, 0.1f, nothing, [](const Step& s) { EXPECT_FLOAT_EQ(s.volume, 0.9f); }},
        {T::Volume, Op::Increase, 0.1f, nothing, [](const Step& s) { EXPECT_EQ(s.volume, 1.0f); }},
        {T::Probability, Op::Decrease, 2.0f, nothing, [](const Step& s) { EXPECT_EQ(s.probability, 0.0f); }},
        {T::Mutation, Op::Increase, 0.1f, nothing, [](const Step& s) { EXPECT_FLOAT_EQ(s.mutation, 0.1f); }},
        {T::Pan, Op::Increase, 0.1f, nothing, [](const Step& s) { EXPECT_FLOAT_EQ(s.pan, 0.2f); }},
        {T::Pitch, Op::Increase, 0.1f, nothing, [](const Step& s) { EXPECT_FLOAT_EQ(s.pitch_offset, 4.8f); }},
        {T::Pitch, Op::Increase, 0.1f, [](Step& s) { s.pitch_offset = 22.0f; },
         [](const Step& s) { EXPECT_EQ(s.pitch_offset, 24.0f); }},
        {T::Gate, Op::Increase, 0.1f, nothing, [](const Step& s) { EXPECT_FLOAT_EQ(*s.gate, 60.0f); }},
        {T::Gate, Op::Decrease, 0.1f, [](Step& s) { s.gate = 5.0f; },
         [](const Step& s) { EXPECT_EQ(*s.gate, 0.0f); }},
        {T::Micro, Op::Increase, 0.1f, [](Step& s) { s.micro_offset = -30.0f; },
         [](const Step& s) { EXPECT_EQ(s.micro_offset, 0.0f); }},
        {T::Micro, Op::Increase, 0.1f, nothing,
         [](const Step& s) { EXPECT_FLOAT_EQ(s.micro_offset, 10.0f); }},
        {T::Accent, Op::Increase, 0.1f, nothing, [](const Step& s) { EXPECT_TRUE(s.accent); }},
        {T::Accent, Op::Decrease, 0.0f, [](Step& s) { s.accent = true; },
         [](const Step& s) { EXPECT_FALSE(s.accent); }},
        {T::Reverse, Op::Increase, 0.1f, nothing, [](const Step& s) { EXPECT_TRUE(s.reverse); }},
        {T::Ratchet, Op::Increase, 0.1f, nothing, [](const Step& s) { EXPECT_EQ(s.ratchet_count, 2); }},
        {T::Ratchet, Op::Increase, 0.1f, [](Step& s) { s.ratchet_count = 4; },
         [](const Step& s) { EXPECT_EQ(s.ratchet_count, 4); }},
        {T::Ratchet, Op::Decrease, 0.1f, [](Step& s) { s.ratchet_count = 0; },
         [](const Step& s) { EXPECT_EQ(s.ratchet_count, 1); }},
        {T::Morph, Op::Increase, 0.1f, nothing, [](const Step& s) { EXPECT_FLOAT_EQ(*s.morph, 0.1f); }},
        {T::Morph, Op::Decrease, 0.1f, [](Step& s) { s.morph = 0.05f; },
         [](const Step& s) { EXPECT_EQ(*s.morph, 0.0f); }},
    };
    // Each case starts from steps altered by its before function. A separate Step given the same
    // change is what steps 1 and 5, just outside [2, 5), must still equal.
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "target " << int(c.target) << " operation " << int(c.operation));
        ChannelPattern pattern = pattern_of_length(8);
        for (Step& s : pattern.steps) c.before(s);
        Step outside;
        c.before(outside);
        offset_lane_range(pattern, c.target, c.operation, c.amount, 2, 5);
        for (std::size_t i = 2; i < 5; ++i) c.check(pattern.steps[i]);
        EXPECT_EQ(pattern.steps[1], outside);
        EXPECT_EQ(pattern.steps[5], outside);
    }
}

// An increase over [2, 10) of a 4-step loop reaches only steps 2 and 3, and step 4 keeps its 1.
TEST(OffsetLaneRange, RangeIsCutAtTheLoopAndOtherOperationsDoNothing) {
    ChannelPattern pattern = pattern_of_length(4);
    offset_lane_range(pattern, T::Ratchet, Op::Increase, 0.1f, 2, 10);
    EXPECT_EQ(loop_ratchets(pattern), (std::vector<int>{1, 1, 2, 2}));
    EXPECT_EQ(pattern.steps[4].ratchet_count, 1);

    // ShiftLeft is not an offset, [4, 8) starts at the loop end, [3, 3) is empty and target 11 is
    // unknown. None of these four calls may change the pattern.
    const ChannelPattern before = pattern;
    offset_lane_range(pattern, T::Ratchet, Op::ShiftLeft, 0.1f, 0, 4);
    offset_lane_range(pattern, T::Ratchet, Op::Increase, 0.1f, 4, 8);
    offset_lane_range(pattern, T::Ratchet, Op::Increase, 0.1f, 3, 3);
    offset_lane_range(pattern, T(11), Op::Increase, 0.1f, 0, 4);
    EXPECT_EQ(pattern, before);
}

}  // namespace
}  // namespace varek::lane_range_test
