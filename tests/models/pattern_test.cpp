/*
 * Checks the defaults of a single pattern and of the pattern set, and the pass rule of trig
 * conditions. default_pattern must give every channel 64 neutral steps with 16 active, no lanes or
 * slice boundaries, and 12 disabled auto-random lanes. default_pattern_set must hand back a dirty
 * set of 13 such patterns behind a lock.
 */
#include "models/pattern_set.h"

#include <gtest/gtest.h>

namespace varek {
namespace {

TEST(Pattern, DefaultPatternHoldsEightChannelsOf64DefaultSteps) {
    const Pattern p = default_pattern();
    for (const auto& channel : p.channels) {
        ASSERT_EQ(channel.steps.size(), 64u);
        for (const auto& s : channel.steps) {
            EXPECT_EQ(s.probability, 1.0f);
            EXPECT_EQ(s.volume, 1.0f);
            EXPECT_EQ(s.ratchet_count, 1);
            EXPECT_EQ(s.pan, 0.0f);
            EXPECT_EQ(s.pitch_offset, 0.0f);
            EXPECT_EQ(s.micro_offset, 0.0f);
            EXPECT_EQ(s.mutation, 0.0f);
            EXPECT_EQ(s.slice_index, 0);
            EXPECT_FALSE(s.gate || s.morph || s.sample_start_override || s.sample_end_override);
            EXPECT_EQ(s.trig_condition.kind, TrigConditionKind::None);
            EXPECT_FALSE(s.trigger || s.accent || s.reverse || s.rnd_trigger || s.rnd_accent ||
                         s.rnd_probability || s.rnd_reverse || s.rnd_volume || s.rnd_pan || s.rnd_pitch ||
                         s.rnd_micro || s.rnd_ratchet || s.rnd_gate || s.rnd_mutation || s.rnd_slice ||
                         s.rnd_morph);
        }
        EXPECT_EQ(channel.length, 16u);
        EXPECT_EQ(channel.step_rate, StepRate::s16);
        EXPECT_TRUE(channel.param_lanes.empty() && channel.param_lanes_rnd.empty() &&
                    channel.param_lane_auto_rand.empty() && channel.slice_boundaries.empty());
        ASSERT_EQ(channel.auto_rand_lanes.size(), 12u);
        for (const auto& c : channel.auto_rand_lanes) {
            EXPECT_FALSE(c.enabled);
            EXPECT_EQ(c.every_n_loops, 1u);
            EXPECT_EQ(c.range_lo, 0.0f);
            EXPECT_EQ(c.range_hi, 1.0f);
            EXPECT_EQ(c.step_stride, 1u);
        }
        EXPECT_EQ(channel.slice_auto_rand, AutoRandLaneConfig{});
    }
}

TEST(Pattern, DefaultSetHolds13EqualPatternsAndIsDirty) {
    const auto handles = default_pattern_set();
    // Both the set and its dirty flag are handles that must be present before they are
    // dereferenced below.
    ASSERT_TRUE(handles.set && handles.dirty);
    EXPECT_TRUE(handles.dirty->load());
    const auto lock = handles.set->lock();
    EXPECT_FALSE(lock.abandoned());
    ASSERT_EQ(lock->patterns.size(), 13u);
    for (const auto& p : lock->patterns) EXPECT_EQ(p, default_pattern());
}

TEST(TrigCondition, PlaysOnThePassesItNames) {
    struct Case {
        TrigCondition condition;
        const char* plays;  // passes 0..11, 'x' = plays
    };
    // From this table, ratio(a, b) plays when pass % b equals a - 1: for 2:4, pass 5 gives 5 % 4 =
    // 1 and plays, while pass 4 gives 0 and stays silent. ratio(0, 0) plays always, ratio(5, 4)
    // never, and each not_ form plays exactly the passes its plain form skips.
    const Case cases[] = {
        {TrigCondition::none(), "xxxxxxxxxxxx"},          {TrigCondition::ratio(2, 4), ".x...x...x.."},
        {TrigCondition::not_ratio(2, 4), "x.xxx.xxx.xx"}, {TrigCondition::ratio(1, 2), "x.x.x.x.x.x."},
        {TrigCondition::ratio(0, 0), "xxxxxxxxxxxx"},     {TrigCondition::ratio(5, 4), "............"},
        {TrigCondition::not_ratio(5, 4), "xxxxxxxxxxxx"}, {TrigCondition::first(), "x..........."},
        {TrigCondition::not_first(), ".xxxxxxxxxxx"},
    };
    for (const auto& c : cases) {
        std::string got;
        // Passes count from 0, so pass 0 is the first loop, the only one first() plays.
        for (std::uint64_t pass = 0; pass < 12; ++pass) got += c.condition.plays(pass) ? 'x' : '.';
        EXPECT_EQ(got, c.plays) << int(c.condition.kind) << " " << int(c.condition.a) << ":"
                                << int(c.condition.b);
    }
}

}  // namespace
}  // namespace varek
