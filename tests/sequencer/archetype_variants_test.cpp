// The hand-made starting patterns of each archetype.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

#include "engine/sequencer/generate/archetype_variants.h"
#include "sequencer/pattern_probe.h"

namespace varek {
namespace {

using test::accented_steps;
using test::pattern_of_length;
using test::triggered_steps;
using Indexes = std::vector<std::size_t>;

// Tests write_archetype_variant on fresh patterns. variant builds a pattern of the given length,
// seeds a SequencerRandom and writes one variant. The tests read the result back through
// triggered_steps and accented_steps. One test pins the variant count per archetype. One checks
// fixed variants step by step, including short lengths that leave steps unwritten. One runs drawn
// variants over 1000 seeds to check their rules and the rates of their random choices.
ChannelPattern variant(Archetype archetype, std::size_t index, std::uint64_t length, std::uint64_t seed = 1) {
    ChannelPattern pattern = pattern_of_length(length);
    SequencerRandom random(seed);
    write_archetype_variant(pattern, archetype, index, random);
    return pattern;
}

TEST(ArchetypeVariants, CountsPerArchetype) {
    const std::size_t expected[] = {8, 6, 6, 6, 4, 3, 4, 4, 3};
    // An out-of-range archetype such as 200 reports 8 variants, the same count as index 0.
    for (std::size_t a = 0; a < 9; ++a) EXPECT_EQ(archetype_variant_count(Archetype(a)), expected[a]) << a;
    EXPECT_EQ(archetype_variant_count(Archetype(200)), 8u);
}

TEST(ArchetypeVariants, FixedVariantsWriteTheirSteps) {
    struct Case {
        Archetype archetype;
        std::size_t variant;
        std::uint64_t length;
        Indexes hits;
        Indexes accents;
        std::function<void(const ChannelPattern&)> check;
    };
    // volumes returns a check that compares the listed steps' volumes within 1e-6; the list is
    // copied into the closure so it outlives this call.
    const auto volumes = [](std::vector<std::pair<std::size_t, float>> expected) {
        return [expected](const ChannelPattern& p) {
            for (auto [i, v] : expected) EXPECT_NEAR(p.steps[i].volume, v, 1e-6f) << "volume of step " << i;
        };
    };
    // Each row names the exact triggered and accented step indexes. A short length can drop steps,
    // so HiHat 2 on 2 steps and Tom 0 on 12 steps write nothing.
    const Case cases[] = {
        {Archetype::Kick, 0, 16, {0, 4, 8, 12}, {0}, nullptr},
        {Archetype::Kick, 2, 16, {0, 10}, {}, nullptr},
        {Archetype::Kick, 3, 8, {0, 2, 4, 6}, {}, volumes({{0, 0.9f}, {6, 0.9f}})},
        {Archetype::Kick, 4, 16, {0, 3, 8, 11}, {}, volumes({{0, 1.0f}, {3, 0.8f}, {8, 1.0f}, {11, 0.8f}})},
        {Archetype::Kick, 7, 12, {0, 3, 7}, {}, nullptr},
        {Archetype::Snare, 0, 16, {4, 12}, {4, 12}, nullptr},
        {Archetype::Snare, 1, 15, {8, 14}, {8}, volumes({{14, 0.6f}})},
        {Archetype::Clap, 1, 16, {8, 14, 15}, {8}, volumes({{14, 0.6f}, {15, 0.5f}})},
        {Archetype::Clap,
         4,
         16,
         {0, 2, 4, 6, 8, 10, 12, 14},
         {0, 4, 8, 12},
         volumes({{0, 1.0f}, {2, 0.6f}, {14, 0.6f}})},
        {Archetype::HiHat, 0, 8, {0, 1, 2, 3, 4, 5, 6, 7}, {}, volumes({{0, 1.0f}, {1, 0.7f}, {4, 1.0f}})},
        {Archetype::HiHat, 2, 16, {2, 6, 10, 14}, {2, 6, 10, 14}, nullptr},
        {Archetype::HiHat, 2, 2, {}, {}, nullptr},
        {Archetype::HiHat,
         4,
         4,
         {0, 1, 2, 3},
         {},
         volumes({{0, 0.7f}, {1, 0.843828f}, {2, 0.952441f}, {3, 0.999248f}})},
        {Archetype::HiHat, 5, 16, {0, 3, 6, 9, 12, 15}, {}, nullptr},
        {Archetype::Tom,
         0,
         13,
         {12, 13, 14, 15},
         {},
         [](const ChannelPattern& p) {
             // The four fill steps carry falling pitch offsets, checked exactly.
             const float pitches[] = {5, 2, 0, -2};
             for (std::size_t k = 0; k < 4; ++k) EXPECT_EQ(p.steps[12 + k].pitch_offset, pitches[k]);
         }},
        {Archetype::Tom, 0, 12, {}, {}, nullptr},
        {Archetype::Tom, 2, 16, {14}, {14}, nullptr},
        {Archetype::Cymbal, 1, 8, {0, 2, 4, 6}, {2, 6}, nullptr},
        {Archetype::Cymbal,
         2,
         16,
         {0, 8},
         {},
         [](const ChannelPattern& p) {
             EXPECT_EQ(p.steps[0].gate, 0.1f);
             EXPECT_EQ(p.steps[8].gate, 0.1f);
         }},
        {Archetype::Percussion, 0, 16, {0, 3, 6, 10, 12}, {}, nullptr},
        {Archetype::Percussion,
         3,
         8,
         {0, 1, 2, 3, 4, 5, 6, 7},
         {},
         volumes({{0, 0.9f}, {1, 0.5f}, {4, 0.9f}})},
        {Archetype::Bass, 0, 8, {1, 2, 3, 5, 6, 7}, {}, volumes({{1, 0.8f}})},
        {Archetype::Bass,
         2,
         8,
         {0, 2, 4, 6},
         {},
         [](const ChannelPattern& p) {
             EXPECT_EQ(p.steps[0].pitch_offset, 0.0f);
             EXPECT_EQ(p.steps[2].pitch_offset, 12.0f);
             EXPECT_EQ(p.steps[6].pitch_offset, 12.0f);
         }},
        {Archetype::FX,
         1,
         16,
         {0, 2, 4, 6, 8, 10, 12, 14},
         {},
         [](const ChannelPattern& p) {
             EXPECT_NEAR(p.steps[0].volume, 0.2f, 1e-6f);
             EXPECT_NEAR(p.steps[14].volume, 0.9f, 1e-6f);
             EXPECT_EQ(p.steps[12].ratchet_count, 1);  // 12/16 = 0.75
             EXPECT_EQ(p.steps[14].ratchet_count, 2);  // 14/16 = 0.875
         }},
        {Archetype::FX, 2, 16, {0, 8}, {0}, nullptr},
        {Archetype(42), 5, 16, {0, 4, 10, 14}, {}, nullptr},  // unknown archetypes play as kicks
    };
    for (const Case& c : cases) {
        // SCOPED_TRACE tags every failure in the row with its archetype, variant and length.
        SCOPED_TRACE(testing::Message() << "archetype " << int(c.archetype) << " variant " << c.variant
                                        << " on " << c.length << " steps");
        const ChannelPattern pattern = variant(c.archetype, c.variant, c.length);
        // Comparing whole index vectors checks both which steps fire and that no others do.
        EXPECT_EQ(triggered_steps(pattern), c.hits);
        EXPECT_EQ(accented_steps(pattern), c.accents);
        // check is null for rows that need nothing beyond hits and accents.
        if (c.check) c.check(pattern);
    }
}

TEST(ArchetypeVariants, DrawnVariantsStayInsideTheirRules) {
    int snare_extra_hits = 0;
    int kick_nines = 0;
    bool rotations_seen[4] = {};
    for (std::uint64_t seed = 0; seed < 1000; ++seed) {
        // Hi-hat rolls: eighths, 0..4 of them rolled 3 or 4 times.
        const ChannelPattern hats = variant(Archetype::HiHat, 3, 16, seed);
        // Whatever the seed, the roll variant keeps the same eight hits; only the ratchets vary.
        EXPECT_EQ(triggered_steps(hats), (Indexes{0, 2, 4, 6, 8, 10, 12, 14}));
        int rolled = 0;
        for (const Step& s : hats.steps) {
            // A ratchet count of 1 marks an unrolled step and is skipped. Every other count must
            // be 3 or 4, on a triggered step.
            if (s.ratchet_count == 1) continue;
            ++rolled;
            EXPECT_TRUE(s.ratchet_count == 3 || s.ratchet_count == 4);
            EXPECT_TRUE(s.trigger);
        }
        EXPECT_LE(rolled, 4);

        // Percussion rolls: 1..4 distinct steps rolled 4 times at volume 0.7.
        const ChannelPattern rolls = variant(Archetype::Percussion, 1, 16, seed);
        // Each rolled step appears once in the index list, so 1 to 4 entries means 1 to 4 distinct
        // rolled steps.
        const Indexes hits = triggered_steps(rolls);
        EXPECT_GE(hits.size(), 1u);
        EXPECT_LE(hits.size(), 4u);
        for (std::size_t i : hits) {
            EXPECT_LT(i, 16u);
            EXPECT_EQ(rolls.steps[i].ratchet_count, 4);
            EXPECT_FLOAT_EQ(rolls.steps[i].volume, 0.7f);
        }

        // FX: one or two hits at volume 0.6.
        const ChannelPattern fx = variant(Archetype::FX, 0, 16, seed);
        EXPECT_GE(triggered_steps(fx).size(), 1u);
        EXPECT_LE(triggered_steps(fx).size(), 2u);

        // Snare with scattered quiet hits around the backbeat.
        const ChannelPattern snare = variant(Archetype::Snare, 5, 16, seed);
        // Both backbeat hits must be present for every seed, whatever the scatter adds.
        EXPECT_TRUE(snare.steps[4].trigger && snare.steps[12].trigger);
        for (std::size_t i : triggered_steps(snare)) {
            if (i == 4 || i == 12) continue;
            // Every hit off steps 4 and 12 must be a quiet 0.3.
            EXPECT_FLOAT_EQ(snare.steps[i].volume, 0.3f);
            ++snare_extra_hits;
        }

        // Kick 6: step 9 half of the time.
        kick_nines += variant(Archetype::Kick, 6, 16, seed).steps[9].trigger ? 1 : 0;

        // Tom and bass euclidean variants, rotated by 0..3 steps.
        const Indexes toms = triggered_steps(variant(Archetype::Tom, 3, 16, seed));
        ASSERT_EQ(toms.size(), 3u);
        // The first hit gives the rotation r. The other two must sit at 6 + r and 11 + r, the
        // fixed spacing moved by r.
        const std::size_t r = toms[0];
        ASSERT_LE(r, 3u);
        EXPECT_EQ(toms, (Indexes{r, 6 + r, 11 + r}));
        rotations_seen[r] = true;
        // The bass variant is checked only for its five hits, not for their rotation.
        EXPECT_EQ(triggered_steps(variant(Archetype::Bass, 3, 16, seed)).size(), 5u);
    }
    // Over 1000 seeds, each rotation 0..3 must appear at least once.
    for (bool seen : rotations_seen) EXPECT_TRUE(seen);
    // 14 free steps at chance 0.15: 2.1 a pattern.
    EXPECT_NEAR(snare_extra_hits / 1000.0, 2.1, 0.3);
    // Half of 1000 has a standard deviation near 16, so the 0.08 tolerance allows 80 either way.
    EXPECT_NEAR(kick_nines / 1000.0, 0.5, 0.08);
    // A short loop never draws the coin for step 9.
    EXPECT_EQ(triggered_steps(variant(Archetype::Kick, 6, 9, 3)), Indexes{0});
}

}  // namespace
}  // namespace varek
