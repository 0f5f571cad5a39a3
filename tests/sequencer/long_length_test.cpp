// A length above the held steps (a hand-edited file, an import) makes every
// tool work on the held steps as the whole loop, never past them, and never
// loop over the stated length.

#include <gtest/gtest.h>

#include <vector>

#include "engine/sequencer/generate/ensure_min_hits.h"
#include "engine/sequencer/generate/euclidean_fill.h"
#include "engine/sequencer/generate/generate_pattern.h"
#include "engine/sequencer/generate/ghost_notes.h"
#include "engine/sequencer/generate/randomize_steps.h"
#include "engine/sequencer/transforms/lane_operation.h"
#include "engine/sequencer/transforms/lane_shape.h"
#include "engine/sequencer/transforms/offset_lane_range.h"
#include "engine/sequencer/transforms/rotate_steps.h"
#include "sequencer/pattern_probe.h"

namespace varek {
namespace {

using test::triggered_steps;
using Indexes = std::vector<std::size_t>;

// 2^62 is far beyond any step count a tool could walk. A tool that looped up to the stated length
// would run practically forever, and would index far past the eight held steps.
constexpr std::uint64_t HUGE_LENGTH = std::uint64_t(1) << 62;

// Eight held steps: the vector has no room past them, so a stray index shows
// under the address sanitizer.
ChannelPattern eight_held(std::uint64_t length) {
    ChannelPattern pattern;
    // Eight default steps, so every tool must keep its reads and writes to indexes 0 through 7.
    pattern.steps = std::vector<Step>(8);
    // Asks for the spare capacity to go. Where the library honours the request, index 8 is already
    // outside the allocation rather than in unused room.
    pattern.steps.shrink_to_fit();
    pattern.length = length;
    return pattern;
}

TEST(LongLength, GeneratorsTreatTheHeldStepsAsTheLoop) {
    // 16 and 64 are multiples of the eight held steps and HUGE_LENGTH is not. Each must give the
    // same result as a loop of exactly eight.
    for (std::uint64_t length : {std::uint64_t(16), std::uint64_t(64), HUGE_LENGTH}) {
        SCOPED_TRACE(length);
        ChannelPattern euclid = eight_held(length);
        // Every expected hit index is below 8, so the fill was spread over the held steps rather
        // than over the stated length.
        euclidean_fill(euclid, 3, 2);
        EXPECT_EQ(triggered_steps(euclid), (Indexes{0, 2, 5}));

        ChannelPattern hits = eight_held(length);
        // Step 5 already counts as one hit, so ensure_min_hits only has to add step 0 to reach
        // two. It must not add a hit past step 7.
        hits.steps[5].trigger = true;
        ensure_min_hits(hits, 2);
        EXPECT_EQ(triggered_steps(hits), (Indexes{0, 5}));

        ChannelPattern ghosts = eight_held(length);
        add_ghost_notes(ghosts, 12345, 1.0f);
        // At amount 1.0 ghost notes are added as densely as they can be, yet the vector must not
        // grow toward the stated length.
        EXPECT_EQ(ghosts.steps.size(), 8u);

        // Archetype values 0 through 8, each with 50 seeds: 450 generated patterns for every
        // length.
        for (std::uint8_t a = 0; a < 9; ++a) {
            for (std::uint64_t seed = 0; seed < 50; ++seed) {
                ChannelPattern pattern = eight_held(length);
                SequencerRandom random(seed);
                generate_pattern(pattern, Archetype(a), random);
                ASSERT_EQ(pattern.steps.size(), 8u);
                // The hit check counts only the held steps, so a generator that placed its hits
                // past them would fail here.
                ASSERT_FALSE(triggered_steps(pattern).empty());
                // All twelve switches on and probability 1.0 redraw every triggered step. The call
                // is checked only by running in bounds.
                StepRandomizeSwitches all{true, true, true, true, true, true,
                                          true, true, true, true, true, true};
                randomize_steps(pattern, 1.0f, all, random);
            }
        }
    }
}

TEST(LongLength, TransformsTreatTheHeldStepsAsTheLoop) {
    for (std::uint64_t length : {std::uint64_t(12), HUGE_LENGTH}) {
        SCOPED_TRACE(length);
        ChannelPattern pattern = eight_held(length);
        for (std::size_t i = 0; i < 8; ++i) pattern.steps[i].volume = 0.1f * float(i + 1);
        // Volumes start at 0.1 to 0.8. Doubling the speed takes every second step (0.1, 0.3, 0.5,
        // 0.7) and repeats it from step 4, so the lane wraps at 8, not at 12 or at HUGE_LENGTH.
        apply_lane_operation(pattern, TransformTarget::Volume, LaneOperation::DoubleSpeed);
        const float expected[] = {0.1f, 0.3f, 0.5f, 0.7f, 0.1f, 0.3f, 0.5f, 0.7f};
        for (std::size_t i = 0; i < 8; ++i) EXPECT_FLOAT_EQ(pattern.steps[i].volume, expected[i]);

        draw_lane_shape(pattern, TransformTarget::Pitch, LaneShape::RampUp);
        // The ramp reaches its ends at steps 0 and 7, so it spans the eight held steps.
        EXPECT_EQ(pattern.steps[0].pitch_offset, -24.0f);
        EXPECT_EQ(pattern.steps[7].pitch_offset, 24.0f);

        // The range runs to HUGE_LENGTH but acts only on the held steps: step 0's value of -24
        // wraps round to step 7.
        rotate_steps(pattern, TransformTarget::Pitch, LaneStepOp::ShiftLeft, 0, HUGE_LENGTH);
        EXPECT_EQ(pattern.steps[7].pitch_offset, -24.0f);
        // An increase of 0.1 over the whole range leaves every held step, and only those, with a
        // ratchet count of 2.
        offset_lane_range(pattern, TransformTarget::Ratchet, LaneStepOp::Increase, 0.1f, 0, HUGE_LENGTH);
        for (const Step& s : pattern.steps) EXPECT_EQ(s.ratchet_count, 2);
        EXPECT_EQ(pattern.steps.size(), 8u);
    }
}

}  // namespace
}  // namespace varek
