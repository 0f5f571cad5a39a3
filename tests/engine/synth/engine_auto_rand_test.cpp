// Loop-end auto-randomization while the engine plays: when it runs, which
// seeds it uses, what it may change, and the copy into the editor's set.

#include <gtest/gtest.h>

#include <set>

#include "engine/sequencer/auto_rand_generator.h"
#include "engine/sequencer/mutate_lanes.h"
#include "models/plock.h"
#include "support/engine_harness.h"

namespace varek::test::engine_auto_rand_test {
namespace {

constexpr float RATE = 16000.f;
constexpr std::size_t SIXTEENTH = 2000;  // samples at 120 BPM and 16 kHz
// Indices into auto_rand_lanes; VOL is the volume lane.
constexpr std::size_t ROLL = 2;
constexpr std::size_t VOL = 4;

// Rebuilds the seed of a step-lane redraw: the lane in the low bits, the channel shifted up 32,
// xor one LCG step of the loop total. For lane 2, channel 1 and total 2 that is 2 ^ (1 << 32) ^ (2
// * LCG_MULTIPLIER + LCG_INCREMENT).
std::uint64_t step_lane_seed(std::uint64_t lane, std::uint64_t channel, std::uint64_t total) {
    return lane ^ (channel << 32) ^ (total * LCG_MULTIPLIER + LCG_INCREMENT);
}

// Plays tick by tick; after call k the engine has played k ticks (step_counter = k).
struct TickPlayer {
    EngineHarness h{RATE};
    // One sixteenth at 120 BPM in host blocks of 500, so each tick spans four blocks.
    void tick() { h.play(SIXTEENTH, true, 120.f, 500); }
};

TEST(EngineAutoRand, AStepLaneIsRedrawnEveryNthLoopWithItsCountInTheSeed) {
    struct Case {
        std::uint32_t every;
        std::set<std::uint64_t> redraw_at;  // step_counter values after the tick
        std::vector<std::uint64_t> totals;
    };
    // With 16 steps a loop ends at ticks 17, 33, 49 and so on. Every 2 redraws at every second
    // end, with totals 2, 4 and 6, while every 0 redraws at each end. The totals are the loop
    // count after it is increased.
    const std::vector<Case> cases = {
        {2, {33, 65, 97}, {2, 4, 6}}, {0, {17, 33, 49, 65, 81, 97}, {1, 2, 3, 4, 5, 6}},  // 0 behaves as 1
    };
    for (const Case& c : cases) {
        TickPlayer p;
        PatternSet set = every_sixteenth(0, 1);
        set.patterns[0].channels[1].auto_rand_lanes[ROLL] = {true, c.every, 0.f, 1.f, 1};
        p.h.publish(set);
        // The expected steps are mutated with the same function and seed only at redraw ticks.
        // Comparing them at every tick shows the engine redraws exactly then and changes nothing
        // in between.
        std::vector<Step> expected = set.patterns[0].channels[1].steps;
        std::size_t redraws = 0;
        for (std::uint64_t s = 1; s <= 100; ++s) {
            p.tick();
            if (c.redraw_at.count(s)) {
                mutate_lanes(expected, 16, set.patterns[0].channels[1].auto_rand_lanes[ROLL], ROLL,
                             step_lane_seed(ROLL, 1, c.totals[redraws++]));
            }
            ASSERT_EQ(p.h.engine().patterns[0].channels[1].steps, expected)
                << "every " << c.every << ", tick " << s;
        }
        EXPECT_EQ(redraws, c.redraw_at.size());
        // Guards against redraws that left the steps unchanged, which would make the comparisons
        // above pass trivially.
        EXPECT_NE(expected, set.patterns[0].channels[1].steps);
        // The editor's set shows the engine's steps.
        EXPECT_EQ(p.h.shared_patterns->lock()->patterns[0].channels[1].steps, expected);
    }
}

TEST(EngineAutoRand, ParameterLanesKeepTheirRangeAndStride) {
    TickPlayer p;
    PatternSet set = every_sixteenth();
    ChannelPattern& channel = set.patterns[0].channels[3];
    // 64 entries at -1 let the test see which ones a draw touches. Only the first 16 entries at a
    // stride of 4 may change.
    channel.param_lanes[LaneParam::Filter] = std::vector<float>(64, -1.f);
    // The bounds are given high first. The draws still land in 0.2..0.8, so the engine orders
    // them.
    channel.param_lane_auto_rand[LaneParam::Filter] = {true, 1, 0.8f, 0.2f, 4};
    channel.param_lanes[LaneParam::Decay] = std::vector<float>(64, 0.5f);  // not randomized
    p.h.publish(set);
    // Tick 17 plays the first loop end, and with it the first draw.
    for (int t = 0; t < 17; ++t) p.tick();

    const ChannelPattern& own = p.h.engine().patterns[0].channels[3];
    const std::vector<float>& lane = own.param_lanes.at(LaneParam::Filter);
    for (std::size_t i = 0; i < lane.size(); ++i) {
        if (i < 16 && i % 4 == 0) {
            EXPECT_GE(lane[i], 0.2f) << i;
            EXPECT_LE(lane[i], 0.8f) << i;
        } else {
            EXPECT_EQ(lane[i], -1.f) << i;
        }
    }
    // The first loop's seed: count 0 before the increase, key 28, channel 3.
    AutoRandGenerator rng{(0 * LCG_MULTIPLIER + SEED_MIX) ^ (28u | (std::uint64_t(3) << 32))};
    // Maps the generator's first value into the range: 0.2 + (0.8 - 0.2) * x.
    EXPECT_FLOAT_EQ(lane[0], 0.2f + 0.6f * rng.next());
    EXPECT_EQ(own.param_lanes.at(LaneParam::Decay), std::vector<float>(64, 0.5f));
    EXPECT_EQ(p.h.shared_patterns->lock()->patterns[0].channels[3].param_lanes.at(LaneParam::Filter), lane);
}

// A draw is a lock: one at the middle of the range is stored as the
// middle's lock, not as the 0.5 that locks nothing, and plays the centre
// while the Pan knob is hard right.
TEST(EngineAutoRand, ALaneDrawnAtTheMiddleStaysALock) {
    TickPlayer p;
    PatternSet set = every_sixteenth(0, 2);
    ChannelPattern& channel = set.patterns[0].channels[2];
    channel.param_lanes[LaneParam::Pan] = std::vector<float>(64, 0.5f);
    // A range of 0.5..0.5 makes every draw the middle.
    channel.param_lane_auto_rand[LaneParam::Pan] = {true, 1, 0.5f, 0.5f, 1};
    // The knob is hard right, so a centred voice can only come from the lock.
    p.h.params[2].pan = 1.f;
    p.h.publish(set);
    // 18 ticks: past the loop end at 17, onto a step that plays the drawn lock.
    for (int t = 0; t < 18; ++t) p.tick();

    const std::vector<float>& lane = p.h.engine().patterns[0].channels[2].param_lanes.at(LaneParam::Pan);
    // Each of the 16 steps holds PLOCK_MIDDLE, not 0.5.
    for (std::size_t i = 0; i < 16; ++i) EXPECT_EQ(lane[i], PLOCK_MIDDLE) << i;
    EXPECT_EQ(p.h.shared_patterns->lock()->patterns[0].channels[2].param_lanes.at(LaneParam::Pan), lane);
    EXPECT_EQ(p.h.engine().voices[2].params.pan, 0.f);
}

TEST(EngineAutoRand, SlicesStayWithinTheBoundaryList) {
    struct Case {
        float lo, hi;
        std::set<std::uint8_t> seen;
    };
    // 2..5 x 3 boundaries lands past the last slice every time.
    for (const Case& c : {Case{0.f, 1.f, {1, 2, 3}}, Case{2.f, 5.f, {3}}}) {
        TickPlayer p;
        PatternSet set = every_sixteenth(0, 2);
        ChannelPattern& channel = set.patterns[0].channels[2];
        // Slice indices are 1-based, with 0 meaning no slice. A drawn slice k takes its start and
        // end from boundaries[k - 1].
        channel.slice_boundaries = {{0.f, 10.f}, {10.f, 55.f}, {55.f, 100.f}};
        channel.slice_auto_rand = {true, 1, c.lo, c.hi, 4};
        p.h.publish(set);
        std::set<std::uint8_t> seen;
        for (int loop = 0; loop < 8; ++loop) {
            for (int t = 0; t < 16; ++t) p.tick();
            const auto& steps = p.h.engine().patterns[0].channels[2].steps;
            for (std::size_t i = 0; i < steps.size(); ++i) {
                // Loop 0 checks after 16 ticks, before the first loop end, so nothing is drawn
                // yet. Later only steps 0, 4, 8 and 12 are drawn.
                if (loop == 0 || i >= 16 || i % 4 != 0) {
                    EXPECT_EQ(steps[i].slice_index, 0) << i;
                    continue;
                }
                const std::uint8_t slice = steps[i].slice_index;
                ASSERT_GE(slice, 1);
                ASSERT_LE(slice, 3);
                seen.insert(slice);
                EXPECT_EQ(steps[i].sample_start_override, channel.slice_boundaries[slice - 1].start);
                EXPECT_EQ(steps[i].sample_end_override, channel.slice_boundaries[slice - 1].end);
            }
        }
        EXPECT_EQ(seen, c.seen) << "range " << c.lo << ".." << c.hi;
    }
}

TEST(EngineAutoRand, TwoEnginesFromTheSameCountersDrawTheSameValues) {
    TickPlayer a, b;
    PatternSet set = every_sixteenth();
    for (std::size_t c = 0; c < 8; ++c) {
        // Each channel randomizes a different step lane every loop, plus the volume lane every
        // third loop at a stride of 2.
        set.patterns[0].channels[c].auto_rand_lanes[c % 12] = {true, 1, 0.f, 1.f, 1};
        set.patterns[0].channels[c].auto_rand_lanes[VOL] = {true, 3, 0.1f, 0.9f, 2};
    }
    a.h.publish(set);
    b.h.publish(set);
    // 70 ticks cross the loop ends at 17, 33, 49 and 65.
    for (int t = 0; t < 70; ++t) {
        a.tick();
        b.tick();
    }
    // Equal patterns show the draws depend only on the counters, not on the engine instance.
    EXPECT_EQ(a.h.engine().patterns[0], b.h.engine().patterns[0]);
    EXPECT_NE(a.h.engine().patterns[0], set.patterns[0]);
}

TEST(EngineAutoRand, ABusyEditorLockDelaysOnlyTheCopyBack) {
    TickPlayer p;
    PatternSet set = every_sixteenth();
    set.patterns[0].channels[0].auto_rand_lanes[VOL] = {true, 1, 0.f, 1.f, 1};
    p.h.publish(set);
    for (int t = 0; t < 16; ++t) p.tick();
    {
        // Holding the editor's lock across the loop end makes the copy back fail for now.
        auto held = p.h.shared_patterns->lock();
        p.tick();  // tick 17: a loop end while the editor holds the set
        // The engine still redraws its own steps while the editor's set keeps the published ones.
        EXPECT_NE(p.h.engine().patterns[0].channels[0].steps, set.patterns[0].channels[0].steps);
        EXPECT_EQ(held->patterns[0].channels[0].steps, set.patterns[0].channels[0].steps);
    }
    for (int t = 0; t < 16; ++t) p.tick();
    // After another loop the editor's set has caught up with the engine's steps.
    EXPECT_EQ(p.h.shared_patterns->lock()->patterns[0].channels[0].steps,
              p.h.engine().patterns[0].channels[0].steps);
}

TEST(EngineAutoRand, AChainSwitchIsALoopBoundaryAndTheFillIsLeftAlone) {
    TickPlayer p;
    PatternSet set = every_sixteenth(1, 0);
    set.patterns[1].channels[0].auto_rand_lanes[VOL] = {true, 1, 0.f, 1.f, 1};
    set.patterns[12].channels[0].auto_rand_lanes[VOL] = {true, 1, 0.f, 1.f, 1};
    p.h.publish(set);
    p.h.publish_song({}, PatternChain{0, 1});
    for (int t = 0; t < 16; ++t) p.tick();
    // No redraw touches pattern 1 before the chain reaches it.
    EXPECT_EQ(p.h.engine().patterns[1], set.patterns[1]);
    p.tick();  // the chain moves to pattern 1: its first tick already counts
    EXPECT_NE(p.h.engine().patterns[1].channels[0].steps, set.patterns[1].channels[0].steps);
    // The counter of pattern 1, channel 0, volume lane has counted the switch as one loop.
    EXPECT_EQ(p.h.engine().lane_rand_counters[1][0][VOL].total, 1u);

    // Pattern 12 is made current and queued. After 40 ticks, which cross two loop ends, it still
    // equals the published pattern.
    p.h.current_pattern->store(12);
    p.h.queued_pattern->store(12);
    for (int t = 0; t < 40; ++t) p.tick();
    EXPECT_EQ(p.h.engine().patterns[12], set.patterns[12]);
}

}  // namespace
}  // namespace varek::test::engine_auto_rand_test
