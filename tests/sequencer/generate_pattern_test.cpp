// Whole-pattern generation per archetype.

#include <gtest/gtest.h>

#include <vector>

#include "engine/sequencer/generate/generate_pattern.h"
#include "sequencer/pattern_probe.h"

namespace varek {
namespace {

using test::busy_step;
using test::hit_count;
using test::pattern_of_length;
using test::triggered_steps;
using Indexes = std::vector<std::size_t>;

ChannelPattern generated(Archetype archetype, std::uint64_t length, std::uint64_t seed) {
    ChannelPattern pattern = pattern_of_length(length);
    SequencerRandom random(seed);
    generate_pattern(pattern, archetype, random);
    return pattern;
}

// Ghost notes are the only hits generated with probability 0.7.
bool ghost_note(const Step& step) {
    return step.trigger && step.probability == 0.7f;
}

TEST(GeneratePattern, EmptyLoopOnlyResetsTheStepsAndDrawsNothing) {
    ChannelPattern pattern = pattern_of_length(0);
    for (Step& step : pattern.steps) step = busy_step();
    SequencerRandom random(9);
    generate_pattern(pattern, Archetype::HiHat, random);
    for (const Step& step : pattern.steps) EXPECT_EQ(step, Step{});
    EXPECT_EQ(random.next_u32(), SequencerRandom(9).next_u32());
}

TEST(GeneratePattern, EveryArchetypeReachesItsMinimumInsideTheLoop) {
    struct Case {
        Archetype archetype;
        std::size_t minimum;
    };
    const Case cases[] = {{Archetype::Kick, 4},       {Archetype::Snare, 2}, {Archetype::HiHat, 8},
                          {Archetype::Clap, 1},       {Archetype::Tom, 1},   {Archetype::Cymbal, 1},
                          {Archetype::Percussion, 1}, {Archetype::Bass, 1},  {Archetype::FX, 1}};
    for (const Case& c : cases) {
        for (std::uint64_t seed = 0; seed < 1000; ++seed) {
            ChannelPattern pattern = pattern_of_length(16);
            for (Step& step : pattern.steps) step = busy_step();
            SequencerRandom random(seed);
            generate_pattern(pattern, c.archetype, random);
            ASSERT_GE(hit_count(pattern, 16), c.minimum)
                << "archetype " << int(c.archetype) << " seed " << seed;
            for (std::size_t i = 16; i < pattern.steps.size(); ++i) ASSERT_EQ(pattern.steps[i], Step{}) << i;
        }
    }
}

TEST(GeneratePattern, KickVariantsComeUpEvenly) {
    // Four on the floor with its accent survives untouched in 1/8 x (0.7 plus
    // the toggles that hit and restore steps 4, 8 or 12): about 9 %. Variants 1
    // and 2 (0, 10) are topped up with 4 and 8: about 17.5 %. Ghost notes never
    // touch a kick.
    int floor = 0;
    int topped_up = 0;
    for (std::uint64_t seed = 0; seed < 1000; ++seed) {
        const ChannelPattern pattern = generated(Archetype::Kick, 16, seed);
        const Indexes hits = triggered_steps(pattern);
        if (hits == Indexes{0, 4, 8, 12} && test::accented_steps(pattern) == Indexes{0}) ++floor;
        if (hits == Indexes{0, 4, 8, 10}) ++topped_up;
        for (const Step& s : pattern.steps) EXPECT_FALSE(ghost_note(s)) << "ghost note on a kick";
    }
    EXPECT_NEAR(floor / 1000.0, 0.091, 0.035);
    EXPECT_NEAR(topped_up / 1000.0, 0.175, 0.05);
}

TEST(GeneratePattern, VariationRotatesToTheRight) {
    // The single accented crash (variant 0) moves to step 1..3 when rotated:
    // 1/3 x 0.3 x 1/2, about 5 % of the patterns. A rotation to the left would
    // put it on 13..15. Cymbals get no ghost notes, so nothing else moves.
    int rotated = 0;
    for (std::uint64_t seed = 0; seed < 1000; ++seed) {
        const ChannelPattern pattern = generated(Archetype::Cymbal, 16, seed);
        const Indexes hits = triggered_steps(pattern);
        if (hits.size() == 1 && pattern.steps[hits[0]].accent) {
            EXPECT_LE(hits[0], 3u) << seed;
            rotated += hits[0] > 0 ? 1 : 0;
        }
        for (const Step& s : pattern.steps) EXPECT_FALSE(ghost_note(s)) << "ghost note on a cymbal";
    }
    EXPECT_NEAR(rotated / 1000.0, 0.05, 0.025);
}

TEST(GeneratePattern, SnaresGetGhostNotes) {
    int ghosts = 0;
    for (std::uint64_t seed = 0; seed < 1000; ++seed) {
        for (const Step& s : generated(Archetype::Snare, 16, seed).steps) ghosts += ghost_note(s) ? 1 : 0;
    }
    EXPECT_GT(ghosts, 100);
}

TEST(GeneratePattern, SameSeedSamePattern) {
    for (std::uint8_t a = 0; a < 9; ++a)
        EXPECT_EQ(generated(Archetype(a), 32, 77), generated(Archetype(a), 32, 77));
}

}  // namespace
}  // namespace varek
