// Re-drawing properties of the triggered steps.

#include <gtest/gtest.h>

#include <cmath>

#include "engine/sequencer/generate/randomize_steps.h"
#include "sequencer/pattern_probe.h"

namespace varek {
namespace {

using test::busy_step;
using test::pattern_of_length;

// Aggregate initialisation in member order turns on all twelve switches.
StepRandomizeSwitches all_switches() {
    return {true, true, true, true, true, true, true, true, true, true, true, true};
}

// Every even step of the loop triggered with busy values, odd steps untriggered.
ChannelPattern half_busy(std::uint64_t length) {
    // pattern_of_length holds 64 steps whatever the length, so with a length of 16, steps 16 to 63
    // lie past the loop and must stay untouched.
    ChannelPattern pattern = pattern_of_length(length);
    for (std::size_t i = 0; i < pattern.steps.size(); ++i) {
        pattern.steps[i] = busy_step();
        pattern.steps[i].trigger = i % 2 == 0;
    }
    // Three slices. A step's slice_index is 1-based into this list, as the check of the redrawn
    // overrides shows.
    pattern.slice_boundaries = {{0.0f, 25.0f}, {25.0f, 60.0f}, {60.0f, 100.0f}};
    return pattern;
}

TEST(RandomizeSteps, ProbabilityZeroChangesNothing) {
    ChannelPattern pattern = half_busy(16);
    // The copy includes the untriggered steps and those past the loop, so the equality below
    // covers every held step.
    const ChannelPattern before = pattern;
    SequencerRandom random(3);
    randomize_steps(pattern, 0.0f, all_switches(), random);
    EXPECT_EQ(pattern, before);
}

TEST(RandomizeSteps, ProbabilityOneRedrawsEveryTriggeredStepWithinTheRanges) {
    int accents = 0;
    int reverses = 0;
    int drawn = 0;
    // 1000 seeds times eight triggered in-loop steps gives 8000 redraws. That is enough for the
    // ±0.02 bounds on the accent and reverse shares.
    for (std::uint64_t seed = 0; seed < 1000; ++seed) {
        ChannelPattern pattern = half_busy(16);
        SequencerRandom random(seed);
        randomize_steps(pattern, 1.0f, all_switches(), random);
        for (std::size_t i = 0; i < pattern.steps.size(); ++i) {
            const Step& s = pattern.steps[i];
            Step untouched = busy_step();
            untouched.trigger = i % 2 == 0;
            // Odd steps are untriggered and steps 16 and on lie past the loop. Both must come back
            // exactly as made.
            if (i % 2 == 1 || i >= 16) {
                ASSERT_EQ(s, untouched) << "step " << i;
                continue;
            }
            ++drawn;
            EXPECT_TRUE(s.volume >= 0.2f && s.volume < 1.0f);
            EXPECT_TRUE(s.pan >= -1.0f && s.pan < 1.0f);
            EXPECT_TRUE(s.pitch_offset >= -12.0f && s.pitch_offset <= 12.0f &&
                        s.pitch_offset == std::round(s.pitch_offset));
            EXPECT_TRUE(s.probability >= 0.2f && s.probability < 1.0f);
            ASSERT_TRUE(s.gate.has_value());
            EXPECT_TRUE(*s.gate >= 10.0f && *s.gate < 90.0f);
            EXPECT_TRUE(s.ratchet_count >= 1 && s.ratchet_count <= 4);
            EXPECT_TRUE(s.micro_offset >= 0.0f && s.micro_offset < 50.0f);
            EXPECT_TRUE(s.mutation >= 0.0f && s.mutation < 1.0f);
            ASSERT_TRUE(s.morph.has_value());
            EXPECT_TRUE(*s.morph >= 0.0f && *s.morph < 1.0f);
            // A drawn slice index of 1 to 3 selects entry index-1, and the step's sample start and
            // end must then equal that slice's bounds.
            ASSERT_TRUE(s.slice_index >= 1 && s.slice_index <= 3);
            const SliceBoundary& slice = pattern.slice_boundaries[s.slice_index - 1];
            EXPECT_EQ(s.sample_start_override, slice.start);
            EXPECT_EQ(s.sample_end_override, slice.end);
            // Fields no switch covers are kept.
            EXPECT_EQ(s.trig_condition, TrigCondition::ratio(1, 2));
            EXPECT_TRUE(s.rnd_pan);
            accents += s.accent ? 1 : 0;
            reverses += s.reverse ? 1 : 0;
        }
    }
    // Accent and reverse are redrawn to about 30% and 20% of steps, although busy_step sets both
    // to true.
    EXPECT_NEAR(double(accents) / drawn, 0.3, 0.02);
    EXPECT_NEAR(double(reverses) / drawn, 0.2, 0.02);
}

TEST(RandomizeSteps, OnlySwitchedPropertiesChange) {
    StepRandomizeSwitches pan_only;
    pan_only.pan = true;
    ChannelPattern pattern = half_busy(16);
    pattern.slice_boundaries.clear();
    SequencerRandom random(5);
    randomize_steps(pattern, 1.0f, pan_only, random);
    for (std::size_t i = 0; i < 16; i += 2) {
        Step expected = busy_step();
        expected.pan = pattern.steps[i].pan;
        EXPECT_EQ(pattern.steps[i], expected);
        // The redrawn pan must differ from the busy value of -0.4, proving the pan switch acted on
        // every triggered step.
        EXPECT_NE(pattern.steps[i].pan, busy_step().pan);
    }

    // Without slices the slice switch leaves the step's slice alone.
    StepRandomizeSwitches slice_only;
    // Only the slice switch is on, and the slice list is emptied, so no slice can be drawn.
    slice_only.slice = true;
    ChannelPattern unsliced = half_busy(16);
    unsliced.slice_boundaries.clear();
    const ChannelPattern before = unsliced;
    // This reuses the generator from the pan check, so it continues that sequence rather than
    // restarting at seed 5.
    randomize_steps(unsliced, 1.0f, slice_only, random);
    EXPECT_EQ(unsliced, before);
}

TEST(RandomizeSteps, ProbabilityPicksAShareOfTheSteps) {
    StepRandomizeSwitches volume_only;
    volume_only.volume = true;
    int changed = 0;
    for (std::uint64_t seed = 0; seed < 1000; ++seed) {
        ChannelPattern pattern = half_busy(16);
        SequencerRandom random(seed);
        randomize_steps(pattern, 0.5f, volume_only, random);
        for (std::size_t i = 0; i < 16; i += 2)
            changed += pattern.steps[i].volume != busy_step().volume ? 1 : 0;
    }
    // Eight triggered steps over 1000 seeds gives 8000 candidates. At probability 0.5, about 4000
    // should get a new volume.
    EXPECT_NEAR(changed / 8000.0, 0.5, 0.03);
}

}  // namespace
}  // namespace varek
