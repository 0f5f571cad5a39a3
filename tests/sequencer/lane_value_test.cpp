// Step fields seen as 0..1 lane values.

#include <gtest/gtest.h>

#include <functional>

#include "engine/sequencer/transforms/lane_value.h"

namespace varek {
namespace {

using T = TransformTarget;

// Writes clamp the value to 0..1 and then scale it: pan = 2v - 1, pitch = 48v - 24, gate and micro
// = 100v. So pan 0.25 gives -0.5 and pitch 0.75 gives 12. Accent needs a value above 0.5, and
// ratchet is 1 + round(3v), limited to 1..4.
TEST(LaneValue, WritesMapOntoEachField) {
    struct Case {
        T target;
        float value;
        std::function<void(const Step&)> check;
    };
    const Case cases[] = {
        {T::Volume, 1.4f, [](const Step& s) { EXPECT_EQ(s.volume, 1.0f); }},
        {T::Pan, 0.25f, [](const Step& s) { EXPECT_EQ(s.pan, -0.5f); }},
        {T::Pan, -1.0f, [](const Step& s) { EXPECT_EQ(s.pan, -1.0f); }},
        {T::Pitch, 0.75f, [](const Step& s) { EXPECT_EQ(s.pitch_offset, 12.0f); }},
        {T::Pitch, 2.0f, [](const Step& s) { EXPECT_EQ(s.pitch_offset, 24.0f); }},
        {T::Probability, -0.2f, [](const Step& s) { EXPECT_EQ(s.probability, 0.0f); }},
        {T::Gate, 0.25f, [](const Step& s) { EXPECT_EQ(s.gate, 25.0f); }},
        {T::Micro, -0.4f, [](const Step& s) { EXPECT_EQ(s.micro_offset, 0.0f); }},
        {T::Micro, 0.25f, [](const Step& s) { EXPECT_EQ(s.micro_offset, 25.0f); }},
        {T::Mutation, 0.6f, [](const Step& s) { EXPECT_EQ(s.mutation, 0.6f); }},
        {T::Accent, 0.5f, [](const Step& s) { EXPECT_FALSE(s.accent); }},
        {T::Accent, 0.51f, [](const Step& s) { EXPECT_TRUE(s.accent); }},
        {T::Reverse, 0.9f, [](const Step& s) { EXPECT_TRUE(s.reverse); }},
        {T::Ratchet, 0.0f, [](const Step& s) { EXPECT_EQ(s.ratchet_count, 1); }},
        {T::Ratchet, 0.5f, [](const Step& s) { EXPECT_EQ(s.ratchet_count, 3); }},  // round(2.5) = 3
        {T::Ratchet, 1.0f, [](const Step& s) { EXPECT_EQ(s.ratchet_count, 4); }},
        {T::Ratchet, -5.0f, [](const Step& s) { EXPECT_EQ(s.ratchet_count, 1); }},
        {T::Ratchet, 500.0f, [](const Step& s) { EXPECT_EQ(s.ratchet_count, 4); }},
        {T::Morph, 0.0f, [](const Step& s) { EXPECT_EQ(s.morph, 0.0f); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "target " << int(c.target) << " value " << c.value);
        Step step;
        write_lane_value(step, c.target, c.value);
        c.check(step);
    }
}

// Reading inverts each mapping, so continuous targets round-trip within 1e-6. Ratchet round-trips
// only at thirds, the values that 1 + round(3v) hits exactly. The third argument is the fallback
// for an absent field; it goes unused here because each field has just been written.
TEST(LaneValue, ReadBackGivesTheWrittenValue) {
    const T continuous[] = {T::Volume, T::Pan,   T::Pitch,    T::Probability,
                            T::Gate,   T::Micro, T::Mutation, T::Morph};
    for (T target : continuous) {
        for (float v : {0.0f, 0.125f, 0.5f, 0.875f, 1.0f}) {
            Step step;
            write_lane_value(step, target, v);
            EXPECT_NEAR(read_lane_value(step, target, -1.0f), v, 1e-6f) << int(target);
        }
    }
    for (float v : {0.0f, 1.0f / 3.0f, 2.0f / 3.0f, 1.0f}) {
        Step step;
        write_lane_value(step, T::Ratchet, v);
        EXPECT_NEAR(read_lane_value(step, T::Ratchet, 0.0f), v, 1e-6f);
    }
}

// An absent gate reads as the given fallback, while an absent morph reads 0 whatever fallback is
// passed. Reads do not clamp: micro -40 gives -0.4, and ratchet 0 gives (0 - 1) / 3 = -1/3.
TEST(LaneValue, AbsentFieldsAndUnusualValuesRead) {
    Step step;
    EXPECT_EQ(read_lane_value(step, T::Gate, 0.5f), 0.5f);
    EXPECT_EQ(read_lane_value(step, T::Morph, 0.5f), 0.0f);
    step.micro_offset = -40.0f;
    EXPECT_FLOAT_EQ(read_lane_value(step, T::Micro, 0.0f), -0.4f);
    step.ratchet_count = 0;
    EXPECT_FLOAT_EQ(read_lane_value(step, T::Ratchet, 0.0f), -1.0f / 3.0f);
    // A target outside the list reads 0 and writes nothing.
    EXPECT_EQ(read_lane_value(step, T(11), 0.5f), 0.0f);
    const Step before = step;
    write_lane_value(step, T(11), 1.0f);
    EXPECT_EQ(step, before);
}

}  // namespace
}  // namespace varek
