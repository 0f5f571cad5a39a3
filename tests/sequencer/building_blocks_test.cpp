// Euclidean fill, ghost notes and the minimum-hit top-up.

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "engine/sequencer/generate/ensure_min_hits.h"
#include "engine/sequencer/generate/euclidean_fill.h"
#include "engine/sequencer/generate/ghost_notes.h"
#include "sequencer/pattern_probe.h"

namespace varek {
namespace {

using test::busy_step;
using test::pattern_of_length;
using test::triggered_steps;
using Indexes = std::vector<std::size_t>;

// Each case expects the rotation-0 hits moved right by the rotation, modulo the length. For 16
// steps, 5 hits and rotation 3, the hits 0, 4, 7, 10, 13 become 3, 7, 10, 13 and 16 mod 16 = 0.
// Nine hits on eight steps expect every step, so the hit count is capped at the length.
TEST(EuclideanFill, SpreadsHitsEvenlyFromTheRotation) {
    struct Case {
        std::uint64_t length, hits, rotation;
        Indexes expected;
    };
    const Case cases[] = {
        {8, 3, 0, {0, 3, 6}},
        {8, 3, 2, {0, 2, 5}},
        {8, 3, 10, {0, 2, 5}},  // rotation wraps at the length
        {8, 9, 0, {0, 1, 2, 3, 4, 5, 6, 7}},
        {8, 0, 0, {}},
        {16, 4, 0, {0, 4, 8, 12}},
        {16, 5, 0, {0, 4, 7, 10, 13}},
        {16, 5, 3, {0, 3, 7, 10, 13}},
        {5, 2, 0, {0, 3}},
    };
    for (const Case& c : cases) {
        ChannelPattern pattern = pattern_of_length(c.length);
        euclidean_fill(pattern, c.hits, c.rotation);
        EXPECT_EQ(triggered_steps(pattern), c.expected)
            << c.hits << " hits on " << c.length << ", rotation " << c.rotation;
    }
}

// Steps left without a hit keep every field of the busy step except the trigger. Hit steps must
// equal a default Step with only the trigger set, so the fill replaces each hit step whole.
TEST(EuclideanFill, ClearsEveryHeldTriggerAndWritesFreshHits) {
    ChannelPattern pattern = pattern_of_length(8);
    for (Step& step : pattern.steps) step = busy_step();
    euclidean_fill(pattern, 3, 0);

    Step fresh;
    fresh.trigger = true;
    Step cleared = busy_step();
    cleared.trigger = false;
    for (std::size_t i = 0; i < pattern.steps.size(); ++i) {
        const bool hit = i == 0 || i == 3 || i == 6;
        EXPECT_EQ(pattern.steps[i], hit ? fresh : cleared) << "step " << i;
    }
}

// The threshold here is 1 - 0.25 = 0.75. Each ghost's volume is 0.4 times its noise value, so
// 0.378579 on step 0 comes from a noise near 0.946. Steps from 16 on lie past the loop and must
// stay silent.
TEST(GhostNotes, FollowTheSmoothNoiseOfTheSeed) {
    // Noise values of seed 12345 above 1 - 0.25, worked out separately.
    struct Ghost {
        std::size_t index;
        float volume;
    };
    const Ghost expected[] = {{0, 0.378579f},  {1, 0.33345f},   {9, 0.303406f}, {11, 0.330234f},
                              {12, 0.327575f}, {13, 0.324915f}, {14, 0.309531f}};
    ChannelPattern pattern = pattern_of_length(16);
    pattern.steps[10] = busy_step();  // a hit where the noise is high stays as it is
    add_ghost_notes(pattern, 12345, 0.25f);

    EXPECT_EQ(triggered_steps(pattern), (Indexes{0, 1, 9, 10, 11, 12, 13, 14}));
    EXPECT_EQ(pattern.steps[10], busy_step());
    for (const Ghost& g : expected) {
        const Step& step = pattern.steps[g.index];
        EXPECT_NEAR(step.volume, g.volume, 1e-5f) << "step " << g.index;
        EXPECT_FLOAT_EQ(step.probability, 0.7f);
        EXPECT_FALSE(step.accent);
    }
    for (std::size_t i = 16; i < pattern.steps.size(); ++i) EXPECT_FALSE(pattern.steps[i].trigger);
}

TEST(GhostNotes, FirstNoiseValueAndThreshold) {
    // Seed 0 starts at 1376312589 / 2^31 = 0.6408955.
    EXPECT_NEAR(ghost_noise(0, 0), 0.6408955f, 1e-6f);
    // Amount 0.36 puts the threshold at 0.64, just under the first noise value, so step 0 fires
    // with volume 0.4 × 0.6408955 ≈ 0.256. Amount 0.35 puts it at 0.65, above that value, so
    // nothing fires.
    ChannelPattern above = pattern_of_length(1);
    add_ghost_notes(above, 0, 0.36f);
    EXPECT_EQ(triggered_steps(above), Indexes{0});
    EXPECT_NEAR(above.steps[0].volume, 0.4f * 0.6408955f, 1e-6f);
    ChannelPattern below = pattern_of_length(1);
    add_ghost_notes(below, 0, 0.35f);
    EXPECT_TRUE(triggered_steps(below).empty());
}

TEST(GhostNotes, AmountZeroAddsNoneAndAmountOneFillsEveryFreeStep) {
    // The seeds include a negative one and the int32 maximum. Amount 0 sets the threshold at 1,
    // which no noise value reaches for these seeds. Amount 1 sets it at 0, so a free step fires
    // exactly where its noise is positive.
    for (std::int32_t seed : {0, 12345, -7, 2147483647}) {
        ChannelPattern none = pattern_of_length(64);
        add_ghost_notes(none, seed, 0.0f);
        EXPECT_TRUE(triggered_steps(none).empty()) << seed;

        ChannelPattern all = pattern_of_length(64);
        add_ghost_notes(all, seed, 1.0f);
        for (std::size_t i = 0; i < 64; ++i)
            EXPECT_EQ(all.steps[i].trigger, ghost_noise(seed, i) > 0.0f) << i;
    }
}

// Missing hits go on steps 0, 4, 8 and 12 in that order, skipping beats already hit. With step 5
// held and a minimum of 2, only step 0 is added; with 0 and 5 held and a minimum of 3, only step 4
// is added. Held steps must come out unchanged.
TEST(EnsureMinHits, AddsOnTheBeatsFirst) {
    struct Case {
        std::uint64_t length, minimum;
        Indexes before, after;
    };
    // An empty loop gets every beat that fits in it, even past the minimum: length 6 with a
    // minimum of 1 yields 0 and 4. Step 1 held with a minimum of 5 yields all four beats.
    const Case cases[] = {
        {16, 2, {5}, {0, 5}},       {16, 3, {0, 5}, {0, 4, 5}},
        {16, 2, {3, 9}, {3, 9}},     // enough already
        {16, 0, {}, {0, 4, 8, 12}},  // an empty loop always gets the four on the floor
        {6, 1, {}, {0, 4}},         {16, 5, {1}, {0, 1, 4, 8, 12}},
    };
    for (const Case& c : cases) {
        ChannelPattern pattern = pattern_of_length(c.length);
        for (std::size_t i : c.before) pattern.steps[i] = busy_step();
        SequencerRandom random(1);
        ensure_min_hits(pattern, c.minimum, random);
        EXPECT_EQ(triggered_steps(pattern), c.after) << "minimum " << c.minimum;
        for (std::size_t i : c.after) {
            const bool kept = std::find(c.before.begin(), c.before.end(), i) != c.before.end();
            if (kept) {
                EXPECT_EQ(pattern.steps[i], busy_step());
            }
        }
    }
    // This overload takes no random source; after an empty loop is filled, only step 0 carries an
    // accent.
    ChannelPattern empty = pattern_of_length(16);
    ensure_min_hits(empty, 4);
    EXPECT_EQ(test::accented_steps(empty), Indexes{0});
}

// Step 1 plus the four beats make five hits, so three more are drawn for each seed. The count over
// 64 steps must equal the count over 16, so no draw may land past the loop.
TEST(EnsureMinHits, DrawsTheRestAndGivesUpAfterFiftyAttempts) {
    for (std::uint64_t seed = 0; seed < 200; ++seed) {
        SequencerRandom random(seed);
        ChannelPattern pattern = pattern_of_length(16);
        pattern.steps[1].trigger = true;
        ensure_min_hits(pattern, 8, random);
        EXPECT_EQ(test::hit_count(pattern, 16), 8u) << seed;
        for (std::size_t i : {0, 4, 8, 12}) EXPECT_TRUE(pattern.steps[i].trigger);
        EXPECT_EQ(test::hit_count(pattern, 64), 8u);
    }
    // Only four steps in the loop: the draws cannot find a fifth and stop.
    ChannelPattern full = pattern_of_length(4);
    // Step 0 is the only free beat, so the loop ends full at four hits, short of the ten asked
    // for.
    for (std::size_t i : {1, 2, 3}) full.steps[i].trigger = true;
    ensure_min_hits(full, 10);
    EXPECT_EQ(triggered_steps(full), (Indexes{0, 1, 2, 3}));
}

}  // namespace
}  // namespace varek
