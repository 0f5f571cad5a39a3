// Loop-end re-drawing of one step lane from a seed.

#include "engine/sequencer/mutate_lanes.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace varek {
namespace {

// Lane ids in the order mutate_lanes takes them, from TRIG = 0 up to MORPH = 11. The lane 12
// passed in WritesNothingWhenOffOrEmpty lies one past the last id named here.
enum : std::uint64_t { TRIG, ACC, ROLL, PITCH, VOL, PAN, PROB, REV, NUDGE, GATE, MUT, MORPH };

// Every test builds its lane from this helper, changing only lo, hi and stride. The leading true
// is the field that WritesNothingWhenOffOrEmpty clears through enabled, and the 1 is passed on
// unchanged.
AutoRandLaneConfig config(float lo, float hi, std::uint32_t stride = 1) {
    return {true, 1, lo, hi, stride};
}

// 64 steps whose volume marks them untouched.
std::vector<Step> marked_steps() {
    std::vector<Step> steps(64);
    // -7 lies outside the 0..1 volume range these tests draw from, so any volume that differs
    // afterwards was written by the call.
    for (Step& step : steps) step.volume = -7.f;
    return steps;
}

// Collects the indices of every step whose volume has left the marker, in ascending order, so a
// test can compare them with the list of positions it expects to be visited.
std::vector<std::size_t> touched(const std::vector<Step>& steps) {
    std::vector<std::size_t> out;
    for (std::size_t i = 0; i < steps.size(); ++i)
        if (steps[i].volume != -7.f) out.push_back(i);
    return out;
}

TEST(MutateLanes, DrawsFromTheSeededGeneratorAfterTheThreshold) {
    // Seed 0: the generator's first draws are 0.0782085657 (the threshold),
    // then 0.101698756, 0.605323315, 0.401216149 for steps 0, 1, 2.
    std::vector<Step> steps(16);
    // With range 0..1, volume takes the draw as it is, so step 0 receives the second value the
    // seed-0 generator yields.
    ASSERT_TRUE(mutate_lanes(steps, 16, config(0.f, 1.f), VOL, 0));
    EXPECT_FLOAT_EQ(steps[0].volume, 0.101698756f);
    EXPECT_FLOAT_EQ(steps[1].volume, 0.605323315f);
    EXPECT_FLOAT_EQ(steps[2].volume, 0.401216149f);

    // Restarting from seed 0 replays the same draws, so step 1's pitch is 0.605 mapped onto
    // -24..24: (1.2106 - 1) * 24 ≈ 5.05 semitones.
    ASSERT_TRUE(mutate_lanes(steps, 16, config(0.f, 1.f), PITCH, 0));
    EXPECT_FLOAT_EQ(steps[1].pitch_offset, (2.f * 0.605323315f - 1.f) * 24.f);
    // The same threshold against the same draws: on where 0.078 > r.
    ASSERT_TRUE(mutate_lanes(steps, 16, config(0.f, 1.f), TRIG, 0));
    // Step 0 draws 0.1017, which is above the threshold 0.0782, so its trigger comes out off.
    EXPECT_FALSE(steps[0].trigger);
}

// The visited positions are 0, stride, 2 * stride and so on, kept below both the length and the
// number of held steps. For example, stride 5 with length 16 gives 0, 5, 10 and 15, and the
// largest stride visits only 0.
TEST(MutateLanes, StrideLengthAndHeldStepsBoundTheStepsVisited) {
    struct Case {
        std::uint32_t stride;
        std::uint64_t length;
        std::size_t held;
        std::vector<std::size_t> expected;
    };
    const std::vector<Case> cases = {
        {4, 16, 64, {0, 4, 8, 12}},     {0, 6, 64, {0, 1, 2, 3, 4, 5}},  // 0 counts as 1
        {1, 6, 64, {0, 1, 2, 3, 4, 5}}, {5, 16, 64, {0, 5, 10, 15}},
        {3, 64, 7, {0, 3, 6}},  // a length beyond the held steps stops at them
        {4294967295u, 16, 64, {0}},
    };
    for (const Case& c : cases) {
        std::vector<Step> steps = marked_steps();
        steps.resize(c.held);
        // Seed 99 is fixed, but only which steps changed is checked, never their values.
        EXPECT_TRUE(mutate_lanes(steps, c.length, config(0.f, 1.f, c.stride), VOL, 99));
        EXPECT_EQ(touched(steps), c.expected) << "stride " << c.stride << " length " << c.length;
    }
}

TEST(MutateLanes, AReversedRangeIsTheSameRangeAndOneSeedGivesOneResult) {
    std::vector<Step> reversed(16), ordered(16), again(16), other(16);
    // lo and hi are swapped here, so matching `ordered` shows that the call orders the range
    // before drawing.
    mutate_lanes(reversed, 16, config(0.8f, 0.2f), VOL, 1234);
    mutate_lanes(ordered, 16, config(0.2f, 0.8f), VOL, 1234);
    mutate_lanes(again, 16, config(0.2f, 0.8f), VOL, 1234);
    mutate_lanes(other, 16, config(0.2f, 0.8f), VOL, 1235);
    EXPECT_EQ(reversed, ordered);
    EXPECT_EQ(again, ordered);
    // A neighbouring seed must change at least one of the 16 steps.
    EXPECT_NE(other, ordered);
    for (const Step& step : ordered) {
        EXPECT_GE(step.volume, 0.2f);
        EXPECT_LE(step.volume, 0.8f);
    }
}

// Each case names a lane and a range, and gives a predicate that every step must satisfy after the
// draw. This pins how each lane maps and clamps its range.
TEST(MutateLanes, EachLaneWritesItsFieldWithinItsLimits) {
    struct Case {
        const char* name;
        std::uint64_t lane;
        float lo, hi;
        std::function<bool(const Step&)> holds;
    };
    const std::vector<Case> cases = {
        {"roll 0..1 gives 1..4 hits", ROLL, 0.f, 1.f,
         [](const Step& s) { return s.ratchet_count >= 1 && s.ratchet_count <= 4; }},
        {"roll past 1 still stops at 4", ROLL, 2.f, 9.f, [](const Step& s) { return s.ratchet_count == 4; }},
        {"nudge is never early", NUDGE, -1.f, 0.f, [](const Step& s) { return s.micro_offset == 0.f; }},
        {"nudge 0..2 stops at 100", NUDGE, 0.f, 2.f,
         [](const Step& s) { return s.micro_offset >= 0.f && s.micro_offset <= 100.f; }},
        {"gate 0..0 removes the gate", GATE, 0.f, 0.f, [](const Step& s) { return !s.gate; }},
        {"gate 0.5..2 is 50..100", GATE, 0.5f, 2.f,
         [](const Step& s) { return s.gate && *s.gate >= 50.f && *s.gate <= 100.f; }},
        {"trig 0..0 switches off", TRIG, 0.f, 0.f, [](const Step& s) { return !s.trigger; }},
        {"trig 1..1 switches on", TRIG, 1.f, 1.f, [](const Step& s) { return s.trigger; }},
        {"accent 1..1", ACC, 1.f, 1.f, [](const Step& s) { return s.accent; }},
        {"reverse 1..1", REV, 1.f, 1.f, [](const Step& s) { return s.reverse; }},
        {"pan -1..1", PAN, 0.f, 1.f, [](const Step& s) { return s.pan >= -1.f && s.pan <= 1.f; }},
        {"pitch two octaves", PITCH, 0.f, 1.f,
         [](const Step& s) { return s.pitch_offset >= -24.f && s.pitch_offset <= 24.f; }},
        {"probability", PROB, 0.25f, 0.5f,
         [](const Step& s) { return s.probability >= 0.25f && s.probability <= 0.5f; }},
        {"mutation", MUT, 0.f, 1.f, [](const Step& s) { return s.mutation >= 0.f && s.mutation < 1.f; }},
        {"morph present", MORPH, 0.f, 1.f,
         [](const Step& s) { return s.morph && *s.morph >= 0.f && *s.morph < 1.f; }},
    };
    for (const Case& c : cases) {
        // Three seeds check the limits against different draw sequences.
        for (std::uint64_t seed : {1u, 77u, 4096u}) {
            std::vector<Step> steps(16);
            for (Step& step : steps) {
                // The trigger starts opposite to the expected result: on for the 0..0 range, off
                // otherwise. A passing trig case therefore proves the lane wrote the trigger.
                step.trigger = c.lo == 0.f && c.hi == 0.f;  // the opposite of what trig cases expect
                // Gate starts present at 30, outside 50..100, so both the gate-removal case and
                // the gate-range case show a real write.
                step.gate = 30.f;
            }
            ASSERT_TRUE(mutate_lanes(steps, 16, config(c.lo, c.hi), c.lane, seed)) << c.name;
            for (std::size_t i = 0; i < steps.size(); ++i)
                EXPECT_TRUE(c.holds(steps[i])) << c.name << ", step " << i;
        }
    }
}

TEST(MutateLanes, TheRangeSetsTheShareOfStepsSwitchedOn) {
    std::vector<Step> steps(64);
    mutate_lanes(steps, 64, config(0.25f, 0.25f), TRIG, 5);
    std::size_t on = 0;
    for (const Step& step : steps) on += step.trigger;
    // With lo = hi = 0.25 about 16 of the 64 steps should switch on. The bounds 6..28 leave room
    // for the spread of seed 5.
    EXPECT_GT(on, 6u);
    EXPECT_LT(on, 28u);
}

TEST(MutateLanes, WritesNothingWhenOffOrEmpty) {
    const std::vector<Step> before = marked_steps();
    std::vector<Step> steps = before;
    AutoRandLaneConfig off = config(0.f, 1.f);
    off.enabled = false;
    // A disabled lane, a length of 0, an unknown lane id and an empty span must each return false.
    EXPECT_FALSE(mutate_lanes(steps, 16, off, VOL, 3));
    EXPECT_FALSE(mutate_lanes(steps, 0, config(0.f, 1.f), VOL, 3));
    EXPECT_FALSE(mutate_lanes(steps, 16, config(0.f, 1.f), 12, 3));
    EXPECT_FALSE(mutate_lanes(std::span<Step>{}, 16, config(0.f, 1.f), VOL, 3));
    // None of the failing calls may leave a mark, including the disabled one that had a valid
    // range.
    EXPECT_EQ(steps, before);
}

}  // namespace
}  // namespace varek
