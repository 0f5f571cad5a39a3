/*
 * Drives sequence_tick, which turns one tick of a Pattern into TriggerEvents in a fixed-capacity
 * list and takes any randomness from a TickRandom. The tests start from default_pattern, switch on
 * a few steps and run them through Ticker, which keeps one event list and one seeded random source
 * for all its calls. At 120 BPM one tick is a sixteenth of 0.125 s, and each time offset is
 * checked as a fraction of that. The tests cover ratchets, gates, micro offsets, step rates,
 * swing, groove templates, trig conditions across loop passes, probability, randomised fields,
 * clamping of bad values and the capacity of the list.
 */
#include "engine/sequencer/sequence_tick.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "engine/sequencer/groove.h"

namespace varek {
namespace {

// At 120 BPM a sixteenth lasts exactly 0.125 s.
constexpr float SIXTEENTH_AT_120 = 0.125f;

// A pattern with every channel silent (length 16, no step on).
Pattern silent_pattern() {
    return default_pattern();
}

// Only the trigger is set and every other field keeps its Step default, so a test changes just the
// fields it checks.
Step on_step() {
    Step step;
    step.trigger = true;
    return step;
}

// Every channel at 1/32 with every step on: the busiest pattern there is.
Pattern every_step_on_at_s32(std::uint8_t ratchets) {
    // At s32 each tick plays two positions per channel. With every step on,
    // TheLargestTickFitsTheReservedListExactly uses 255 ratchets to fill MAX_TICK_EVENTS.
    Pattern pattern = silent_pattern();
    for (auto& channel : pattern.channels) {
        channel.step_rate = StepRate::s32;
        for (auto& step : channel.steps) {
            step = on_step();
            step.ratchet_count = ratchets;
        }
    }
    return pattern;
}

// The seed 42 makes random outcomes repeat from run to run of the binary. run returns a reference
// to the same `events` list, so the next call overwrites what an earlier caller still holds.
struct Ticker {
    FixedCapacityList<TriggerEvent> events{MAX_TICK_EVENTS};
    TickRandom random{42};

    const FixedCapacityList<TriggerEvent>& run(const Pattern& pattern, std::uint64_t tick,
                                               float tempo = 120.f, float swing = 0.f,
                                               GrooveTemplate groove = GrooveTemplate::None,
                                               float groove_amount = 0.f, std::uint64_t loop_count = 0) {
        // loop_count is the loop pass that trig conditions are judged against. The other arguments
        // keep their defaults unless a test sets them.
        sequence_tick(TickContext{pattern, tick, loop_count, tempo, swing, groove_amount, groove}, events,
                      random);
        return events;
    }
};

// Three ratchets split the 0.125 s sixteenth into thirds at 0, 1/24 and 1/12 s. Gate 50 gives a
// fraction of 0.5, which is 0.0625 s. Micro offset -100 moves the hit a whole sixteenth early.
TEST(SequenceTick, TimingOfRatchetsGatesAndMicroOffsetsAt120Bpm) {
    Pattern pattern = silent_pattern();
    Step ratchet = on_step();
    ratchet.ratchet_count = 3;
    pattern.channels[0].steps[0] = ratchet;
    Step gated = on_step();
    gated.gate = 50.f;
    pattern.channels[1].steps[0] = gated;
    Step early = on_step();
    early.micro_offset = -100.f;
    pattern.channels[2].steps[0] = early;

    Ticker ticker;
    const auto& events = ticker.run(pattern, 0);
    // The three ratchet hits of channel 0 come first, then one event each for channels 1 and 2, in
    // channel order.
    ASSERT_EQ(events.size(), 5u);
    for (std::size_t i = 0; i < 3; ++i) EXPECT_EQ(events[i].channel, 0u);
    EXPECT_FLOAT_EQ(events[0].time_offset, 0.f);
    EXPECT_FLOAT_EQ(events[1].time_offset, 1.f / 24.f);
    EXPECT_FLOAT_EQ(events[2].time_offset, 1.f / 12.f);
    // A step with no gate leaves both gate fields empty rather than filling them with a default.
    EXPECT_FALSE(events[0].gate_seconds);
    EXPECT_FALSE(events[0].gate_fraction);

    EXPECT_EQ(events[3].channel, 1u);
    EXPECT_FLOAT_EQ(*events[3].gate_seconds, 0.0625f);
    EXPECT_FLOAT_EQ(*events[3].gate_fraction, 0.5f);

    EXPECT_EQ(events[4].channel, 2u);
    EXPECT_FLOAT_EQ(events[4].time_offset, -SIXTEENTH_AT_120);
}

TEST(SequenceTick, StepValuesReachTheEventUnchanged) {
    Pattern pattern = silent_pattern();
    Step step = on_step();
    step.accent = true;
    step.reverse = true;
    step.volume = 0.6f;
    step.pan = -0.3f;
    step.pitch_offset = 7.f;
    step.mutation = 0.25f;
    step.morph = 0.9f;
    step.sample_start_override = 10.f;
    step.sample_end_override = 40.f;
    step.slice_index = 3;  // not read: the overrides carry the window
    pattern.channels[5].steps[2] = step;

    Ticker ticker;
    // At the default step rate tick 2 reaches position 2, as the s16 row of
    // StepRatesPickTheirTicksAndPositions shows.
    const auto& events = ticker.run(pattern, 2);
    ASSERT_EQ(events.size(), 1u);
    // The expected event starts from a default TriggerEvent, so any extra field sequence_tick set
    // would fail the comparison. Volume arrives as velocity and pitch_offset as pitch.
    TriggerEvent expected;
    expected.channel = 5;
    expected.velocity = 0.6f;
    expected.pan = -0.3f;
    expected.pitch = 7.f;
    expected.mutation = 0.25f;
    expected.morph = 0.9f;
    expected.accent = true;
    expected.reverse = true;
    expected.sample_start = 10.f;
    expected.sample_end = 40.f;
    EXPECT_EQ(events[0], expected);
}

// ratio(a, b) plays on passes where pass % b == a - 1. For example, 3:3 plays passes 2 and 5, and
// not_ratio(2, 3) plays every pass except 1 and 4.
TEST(SequenceTick, TrigConditionsOverPassesZeroToFive) {
    struct Case {
        TrigCondition condition;
        std::vector<bool> plays;  // passes 0..5
    };
    const Case cases[] = {
        {TrigCondition::none(), {1, 1, 1, 1, 1, 1}},
        {TrigCondition::ratio(1, 2), {1, 0, 1, 0, 1, 0}},
        {TrigCondition::ratio(2, 2), {0, 1, 0, 1, 0, 1}},
        {TrigCondition::ratio(1, 3), {1, 0, 0, 1, 0, 0}},
        {TrigCondition::ratio(3, 3), {0, 0, 1, 0, 0, 1}},
        {TrigCondition::ratio(1, 0), {1, 1, 1, 1, 1, 1}},  // b = 0 counts as 1
        {TrigCondition::ratio(0, 1), {1, 1, 1, 1, 1, 1}},  // a = 0 counts as 1
        {TrigCondition::ratio(3, 2), {0, 0, 0, 0, 0, 0}},  // a beyond b never matches
        {TrigCondition::not_ratio(1, 2), {0, 1, 0, 1, 0, 1}},
        {TrigCondition::not_ratio(2, 3), {1, 0, 1, 1, 0, 1}},
        {TrigCondition::first(), {1, 0, 0, 0, 0, 0}},
        {TrigCondition::not_first(), {0, 1, 1, 1, 1, 1}},
    };
    Ticker ticker;
    for (const Case& c : cases) {
        Pattern pattern = silent_pattern();
        Step step = on_step();
        step.trig_condition = c.condition;
        pattern.channels[3].steps[0] = step;
        std::vector<bool> played;
        for (std::uint64_t pass = 0; pass < 6; ++pass) {
            // Tick 0 always visits step 0 of channel 3, so a non-empty list means the condition
            // let it play on this pass.
            played.push_back(!ticker.run(pattern, 0, 120.f, 0.f, GrooveTemplate::None, 0.f, pass).empty());
        }
        EXPECT_EQ(played, c.plays) << "kind " << int(c.condition.kind) << " " << int(c.condition.a) << ":"
                                   << int(c.condition.b);
    }
}

// Each tick is a sixteenth. s32 plays positions 2t and 2t + 1, and s16 plays position t. s8, s4,
// s2 and s1 play only every 2nd, 4th, 8th and 16th tick, at t / 2, t / 4, t / 8 and t / 16. For
// example, tick 4 gives s8 position 2 and s4 position 1.
TEST(SequenceTick, StepRatesPickTheirTicksAndPositions) {
    // Every step on, with its index in pitch_offset, so an event tells which
    // step played.
    Pattern pattern = silent_pattern();
    const StepRate rates[] = {StepRate::s32, StepRate::s16, StepRate::s8,
                              StepRate::s4,  StepRate::s2,  StepRate::s1};
    for (std::size_t c = 0; c < 6; ++c) {
        auto& channel = pattern.channels[c];
        channel.step_rate = rates[c];
        for (std::size_t i = 0; i < channel.steps.size(); ++i) {
            channel.steps[i] = on_step();
            channel.steps[i].pitch_offset = float(i);
        }
    }
    struct Case {
        std::uint64_t tick;
        // (channel, step) pairs in order
        std::vector<std::pair<std::uint64_t, int>> hits;
    };
    // Tick 16 wraps s16 back to position 0 at length 16, while s8 reaches position 8.
    const Case cases[] = {
        {0, {{0, 0}, {0, 1}, {1, 0}, {2, 0}, {3, 0}, {4, 0}, {5, 0}}},
        {1, {{0, 2}, {0, 3}, {1, 1}}},
        {2, {{0, 4}, {0, 5}, {1, 2}, {2, 1}}},
        {4, {{0, 8}, {0, 9}, {1, 4}, {2, 2}, {3, 1}}},
        {8, {{0, 0}, {0, 1}, {1, 8}, {2, 4}, {3, 2}, {4, 1}}},  // s32 wraps at length 16 after 8 ticks
        {16, {{0, 0}, {0, 1}, {1, 0}, {2, 8}, {3, 4}, {4, 2}, {5, 1}}},
        {17, {{0, 2}, {0, 3}, {1, 1}}},
    };
    Ticker ticker;
    for (const Case& c : cases) {
        const auto& events = ticker.run(pattern, c.tick);
        std::vector<std::pair<std::uint64_t, int>> hits;
        // pitch carries the step index, so each event records the channel and position that
        // played.
        for (const auto& e : events) hits.emplace_back(e.channel, int(e.pitch));
        EXPECT_EQ(hits, c.hits) << "tick " << c.tick;
    }
}

TEST(SequenceTick, SwingMovesOddTicksOnlySoSlowRatesAreNeverSwungAndS32AddsHalfASixteenth) {
    Pattern pattern = silent_pattern();
    pattern.channels[0].step_rate = StepRate::s8;
    pattern.channels[1].step_rate = StepRate::s32;
    for (auto& step : pattern.channels[0].steps) step = on_step();
    for (auto& step : pattern.channels[1].steps) step = on_step();

    Ticker ticker;
    // 0.33 of a sixteenth is the shift at full swing, as the 500 % case in the clamping test
    // shows. At 50 % it is 0.125 * 0.165 ≈ 0.0206 s.
    const float swung = SIXTEENTH_AT_120 * 0.33f * 0.5f;  // swing 50 %
    for (std::uint64_t tick = 0; tick < 8; ++tick) {
        const auto& events = ticker.run(pattern, tick, 120.f, 50.f);
        std::vector<float> s8;
        std::vector<float> s32;
        for (const auto& e : events) (e.channel == 0 ? s8 : s32).push_back(e.time_offset);
        if (tick % 2 == 0) {
            ASSERT_EQ(s8.size(), 1u) << tick;
            EXPECT_FLOAT_EQ(s8[0], 0.f);
        } else {
            EXPECT_TRUE(s8.empty()) << tick;
        }
        // s32's first hit is shifted only on odd ticks, and its second hit follows half a
        // sixteenth (0.0625 s) after the first, carrying the same shift.
        const float shift = tick % 2 == 1 ? swung : 0.f;
        ASSERT_EQ(s32.size(), 2u);
        EXPECT_FLOAT_EQ(s32[0], shift);
        EXPECT_FLOAT_EQ(s32[1], shift + SIXTEENTH_AT_120 / 2.f);
    }
}

TEST(SequenceTick, LengthZeroAndLengthsBeyondTheStoredStepsPlayNothing) {
    Pattern pattern = silent_pattern();
    pattern.channels[0].length = 0;
    for (auto& step : pattern.channels[0].steps) step = on_step();
    // Positions cycle with period 100, but only positions 0..63 hold steps, so ticks 64..99 of
    // each cycle play nothing.
    pattern.channels[1].length = 100;  // 64 steps stored
    for (auto& step : pattern.channels[1].steps) step = on_step();

    Ticker ticker;
    std::vector<std::uint64_t> ticks_played;
    for (std::uint64_t tick = 0; tick < 200; ++tick) {
        for (const auto& e : ticker.run(pattern, tick)) {
            // The length-0 channel must never play.
            EXPECT_EQ(e.channel, 1u);
            ticks_played.push_back(tick);
        }
    }
    // Positions 0..63 and, after the wrap at 100, again 0..63 (ticks 100..163).
    ASSERT_EQ(ticks_played.size(), 128u);
    EXPECT_EQ(ticks_played[63], 63u);
    EXPECT_EQ(ticks_played[64], 100u);
    EXPECT_EQ(ticks_played.back(), 163u);
}

TEST(SequenceTick, GrooveTemplatesMoveTheTickByTheirTableTimesTheAmount) {
    struct Case {
        GrooveTemplate groove;
        std::uint64_t tick;
        float fraction;  // of a sixteenth at amount 1
    };
    // The offset is the sixteenth times the table value times the amount. For example, LaidBack at
    // tick 1 with amount 0.5 gives 0.125 * 0.12 * 0.5 = 0.0075 s. Ticks 1 and 19 differ, and Push
    // tick 0 is unshifted.
    const Case cases[] = {
        {GrooveTemplate::None, 1, 0.f},         {GrooveTemplate::LaidBack, 1, 0.12f},
        {GrooveTemplate::LaidBack, 19, 0.08f},  {GrooveTemplate::Push, 1, -0.08f},
        {GrooveTemplate::Push, 3, -0.12f},      {GrooveTemplate::Push, 0, 0.f},
        {GrooveTemplate::Shuffle, 5, 0.22f},    {GrooveTemplate::Shuffle, 6, 0.f},
        {GrooveTemplate::BossaNova, 3, 0.1f},   {GrooveTemplate::BossaNova, 7, -0.08f},
        {GrooveTemplate::FunkHeavy, 0, -0.06f}, {GrooveTemplate::FunkHeavy, 12, -0.06f},
        {GrooveTemplate::FunkHeavy, 13, 0.16f},
    };
    Pattern pattern = silent_pattern();
    for (auto& step : pattern.channels[0].steps) step = on_step();
    Ticker ticker;
    for (const Case& c : cases) {
        for (const float amount : {1.f, 0.5f}) {
            const auto& events = ticker.run(pattern, c.tick, 120.f, 0.f, c.groove, amount);
            ASSERT_EQ(events.size(), 1u);
            // Swing is 0, so only the groove template moves the hit.
            EXPECT_FLOAT_EQ(events[0].time_offset, SIXTEENTH_AT_120 * c.fraction * amount)
                << int(c.groove) << " tick " << c.tick << " amount " << amount;
        }
    }
}

TEST(SequenceTick, HumanGrooveIsAFixedHashOfTheTickWithinTwelveHundredths) {
    // Pinned values: the same offsets on every run and every machine.
    EXPECT_FLOAT_EQ(human_groove_fraction(0), -0.12f);
    EXPECT_NEAR(human_groove_fraction(1), -0.0261685f, 1e-6f);
    EXPECT_NEAR(human_groove_fraction(5), 0.0385934f, 1e-6f);
    EXPECT_NEAR(human_groove_fraction(100), -0.0357802f, 1e-6f);
    EXPECT_NEAR(human_groove_fraction(12345), -0.0861832f, 1e-6f);

    float lowest = 1.f;
    float highest = -1.f;
    // Scanning 100000 ticks checks both the ±0.12 bound and that the hash reaches close to both
    // ends.
    for (std::uint64_t tick = 0; tick < 100000; ++tick) {
        const float f = human_groove_fraction(tick);
        lowest = std::min(lowest, f);
        highest = std::max(highest, f);
    }
    EXPECT_GE(lowest, -0.12f);
    EXPECT_LE(highest, 0.12f);
    EXPECT_LT(lowest, -0.11f);  // the hash really spreads over the range
    EXPECT_GT(highest, 0.11f);

    // Through the sequencer: amount 0.5 at tick 5, tempo 120.
    Pattern pattern = silent_pattern();
    for (auto& step : pattern.channels[0].steps) step = on_step();
    Ticker ticker;
    const auto& events = ticker.run(pattern, 5, 120.f, 0.f, GrooveTemplate::Human, 0.5f);
    ASSERT_EQ(events.size(), 1u);
    // At tick 5, amount 0.5 gives 0.125 * 0.0385934 * 0.5 ≈ 0.00241 s.
    EXPECT_FLOAT_EQ(events[0].time_offset, SIXTEENTH_AT_120 * human_groove_fraction(5) * 0.5f);
}

// A copy of the random source taken before the runs serves as the reference. If sequence_tick drew
// nothing, the next eight draws of the original and the copy match. Fixed gates of 30 and four
// ratchets on every step show that set values need no draw.
TEST(SequenceTick, StepsWithoutRandomnessDrawNothingFromTheRandomSource) {
    Pattern pattern = every_step_on_at_s32(4);
    for (auto& channel : pattern.channels) {
        for (auto& step : channel.steps) step.gate = 30.f;
    }
    pattern.channels[6].steps[0].probability = 1.5f;  // above 1 plays without a draw too
    Ticker ticker;
    // The copy freezes the generator state before the 32 ticks run.
    TickRandom untouched = ticker.random;
    for (std::uint64_t tick = 0; tick < 32; ++tick) ticker.run(pattern, tick);
    for (int k = 0; k < 8; ++k) EXPECT_EQ(ticker.random.unit(), untouched.unit());

    // One step below probability 1 takes exactly one draw per visit.
    pattern.channels[2].steps[0].probability = 0.999f;
    ticker.run(pattern, 0);
    // Advancing the copy once lines it up again with the single draw that step's probability took.
    untouched.unit();
    for (int k = 0; k < 8; ++k) EXPECT_EQ(ticker.random.unit(), untouched.unit());
}

TEST(SequenceTick, ProbabilityAndRandomizedProbabilityPlayAtTheirRates) {
    Pattern pattern = silent_pattern();
    Step quarter = on_step();
    quarter.probability = 0.25f;
    Step never = on_step();
    never.probability = 0.f;
    Step drawn = on_step();
    drawn.rnd_probability = true;
    drawn.probability = 0.f;  // ignored while randomized
    Step coin = on_step();
    coin.rnd_trigger = true;
    coin.trigger = false;  // ignored while randomized
    pattern.channels[0].steps[0] = quarter;
    pattern.channels[1].steps[0] = never;
    pattern.channels[2].steps[0] = drawn;
    pattern.channels[3].steps[0] = coin;

    Ticker ticker;
    // Indexed by channel, and only channels 0..3 are used. The 0.02 tolerance on 20000 runs is
    // wide enough for seed 42.
    std::array<int, 8> plays{};
    constexpr int RUNS = 20000;
    for (int run = 0; run < RUNS; ++run) {
        for (const auto& e : ticker.run(pattern, 0)) ++plays[e.channel];
    }
    EXPECT_NEAR(plays[0] / double(RUNS), 0.25, 0.02);
    EXPECT_EQ(plays[1], 0);
    EXPECT_NEAR(plays[2] / double(RUNS), 0.5, 0.02);
    EXPECT_NEAR(plays[3] / double(RUNS), 0.5, 0.02);
}

TEST(SequenceTick, RandomizedFieldsStayInTheirRanges) {
    Pattern pattern = silent_pattern();
    Step step = on_step();
    step.rnd_volume = step.rnd_pan = step.rnd_pitch = step.rnd_micro = step.rnd_ratchet = true;
    step.rnd_gate = step.rnd_mutation = step.rnd_morph = step.rnd_accent = step.rnd_reverse = true;
    step.gate = 80.f;  // ignored: the coin decides
    pattern.channels[0].steps[0] = step;

    Ticker ticker;
    // Indexed by the number of events per tick. The assertions below keep it at 1..4, so index 0
    // stays empty.
    std::array<int, 5> ratchets{};
    int gated = 0;
    int accents = 0;
    float lowest_pitch = 0.f;
    float highest_pitch = 0.f;
    constexpr int RUNS = 4000;
    for (int run = 0; run < RUNS; ++run) {
        const auto& events = ticker.run(pattern, 0);
        ASSERT_GE(events.size(), 1u);
        ASSERT_LE(events.size(), 4u);
        ++ratchets[events.size()];
        const TriggerEvent& e = events[0];
        EXPECT_GE(e.velocity, 0.f);
        EXPECT_LT(e.velocity, 1.f);
        EXPECT_GE(e.pan, -1.f);
        EXPECT_LE(e.pan, 1.f);
        EXPECT_GE(e.pitch, -24.f);
        EXPECT_LE(e.pitch, 24.f);
        lowest_pitch = std::min(lowest_pitch, e.pitch);
        highest_pitch = std::max(highest_pitch, e.pitch);
        EXPECT_GE(e.time_offset, -SIXTEENTH_AT_120);
        EXPECT_LE(e.time_offset, SIXTEENTH_AT_120);
        ASSERT_TRUE(e.morph);
        EXPECT_LT(*e.morph, 1.f);
        // Gate seconds and gate fraction appear together, and seconds is the fraction times the
        // sixteenth, so a fraction of 0.5 means 0.0625 s.
        ASSERT_EQ(e.gate_seconds.has_value(), e.gate_fraction.has_value());
        if (e.gate_fraction) {
            ++gated;
            EXPECT_GE(*e.gate_fraction, 0.01f);
            EXPECT_LE(*e.gate_fraction, 1.f);
            EXPECT_FLOAT_EQ(*e.gate_seconds, *e.gate_fraction * SIXTEENTH_AT_120);
        }
        accents += e.accent;
        // Velocity is drawn once per step, so every ratchet repeat carries the first hit's value.
        for (const auto& repeat : events) EXPECT_EQ(repeat.velocity, e.velocity);  // drawn once per step
    }
    for (int count = 1; count <= 4; ++count) EXPECT_NEAR(ratchets[count] / double(RUNS), 0.25, 0.03) << count;
    EXPECT_NEAR(gated / double(RUNS), 0.5, 0.03);
    EXPECT_NEAR(accents / double(RUNS), 0.5, 0.03);
    EXPECT_LT(lowest_pitch, -23.f);  // not snapped and spread over the whole range
    EXPECT_GT(highest_pitch, 23.f);
}

TEST(SequenceTick, RandomSlicePicksAWholeSliceOrNoneAndDropsTheStepsOwnWindow) {
    Pattern pattern = silent_pattern();
    Step step = on_step();
    step.rnd_slice = true;
    step.sample_start_override = 5.f;
    step.sample_end_override = 6.f;
    pattern.channels[0].steps[0] = step;  // no slice boundaries
    pattern.channels[1].steps[0] = step;
    pattern.channels[1].slice_boundaries = {{0.f, 25.f}, {25.f, 60.f}, {60.f, 100.f}};

    Ticker ticker;
    std::array<int, 4> picks{};  // 0 = whole sample, k = slice k - 1
    constexpr int RUNS = 4000;
    for (int run = 0; run < RUNS; ++run) {
        const auto& events = ticker.run(pattern, 0);
        // Both channels play at tick 0 on every run, so events[1] is always channel 1.
        ASSERT_EQ(events.size(), 2u);
        EXPECT_FALSE(events[0].sample_start);
        EXPECT_FALSE(events[0].sample_end);
        const TriggerEvent& sliced = events[1];
        ASSERT_EQ(sliced.sample_start.has_value(), sliced.sample_end.has_value());
        if (!sliced.sample_start) {
            ++picks[0];
            continue;
        }
        const auto& slices = pattern.channels[1].slice_boundaries;
        bool found = false;
        for (std::size_t k = 0; k < slices.size(); ++k) {
            if (*sliced.sample_start == slices[k].start && *sliced.sample_end == slices[k].end) {
                ++picks[k + 1];
                found = true;
            }
        }
        EXPECT_TRUE(found);
    }
    for (const int n : picks) EXPECT_NEAR(n / double(RUNS), 0.25, 0.03);
}

TEST(SequenceTick, OutOfRangeTimingValuesAreHeldToTheirBounds) {
    struct Case {
        float micro;
        std::optional<float> gate;
        float expected_offset;  // sixteenths
        std::optional<float> expected_fraction;
    };
    // Micro offset is held to ±1 sixteenth and the gate to 0..1. NaN micro counts as 0 and a NaN
    // gate as none. Micro 40 gives 0.4 * 0.125 = 0.05 s, and gate 0 stays present as 0.
    const Case cases[] = {
        {500.f, 250.f, 1.f, 1.f},
        {-1e9f, -20.f, -1.f, 0.f},
        {std::nanf(""), std::nanf(""), 0.f, std::nullopt},
        {40.f, 0.f, 0.4f, 0.f},
    };
    Ticker ticker;
    for (const Case& c : cases) {
        Pattern pattern = silent_pattern();
        Step step = on_step();
        step.micro_offset = c.micro;
        step.gate = c.gate;
        pattern.channels[0].steps[0] = step;
        const auto& events = ticker.run(pattern, 0);
        ASSERT_EQ(events.size(), 1u);
        EXPECT_FLOAT_EQ(events[0].time_offset, c.expected_offset * SIXTEENTH_AT_120) << c.micro;
        // Comparing optionals checks presence as well as the value, so an empty expected fraction
        // requires no gate at all.
        EXPECT_EQ(events[0].gate_fraction, c.expected_fraction) << c.micro;
    }

    // Swing and groove amount from automation are held to 0..100 % and 0..1.
    Pattern pattern = silent_pattern();
    for (auto& step : pattern.channels[0].steps) step = on_step();
    struct Shift {
        float swing;
        float amount;
        float expected;  // sixteenths at tick 1 with Shuffle (0.22)
    };
    // Swing is held to 0..100 %, giving 0.33 at most, and the groove amount to 0..1, giving 0.22
    // at most with Shuffle at tick 1. NaN counts as 0 for both.
    const Shift shifts[] = {{500.f, 0.f, 0.33f},
                            {-50.f, 0.f, 0.f},
                            {0.f, 3.f, 0.22f},
                            {0.f, -1.f, 0.f},
                            {std::nanf(""), std::nanf(""), 0.f}};
    for (const Shift& c : shifts) {
        const auto& events = ticker.run(pattern, 1, 120.f, c.swing, GrooveTemplate::Shuffle, c.amount);
        ASSERT_EQ(events.size(), 1u);
        EXPECT_FLOAT_EQ(events[0].time_offset, c.expected * SIXTEENTH_AT_120) << c.swing << " " << c.amount;
    }
}

TEST(SequenceTick, SoundValuesAreHeldToTheirRangesAndNonFiniteOnesCountAsDefaults) {
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        float value;
        float velocity, pan, pitch, mutation;
        std::optional<float> morph, window;
    };
    const Case cases[] = {
        {3e38f, 1.f, 1.f, 24.f, 1.f, 1.f, 100.f},
        {-3e38f, 0.f, -1.f, -24.f, 0.f, 0.f, 0.f},
        {inf, 1.f, 0.f, 0.f, 0.f, std::nullopt, std::nullopt},
        {-inf, 1.f, 0.f, 0.f, 0.f, std::nullopt, std::nullopt},
        {std::nanf(""), 1.f, 0.f, 0.f, 0.f, std::nullopt, std::nullopt},
        {0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f},
    };
    Ticker ticker;
    for (const Case& c : cases) {
        Pattern pattern = silent_pattern();
        Step step = on_step();
        // One value goes into every sound field, so a single case checks how each field clamps it.
        step.volume = step.pan = step.pitch_offset = step.mutation = c.value;
        step.micro_offset = c.value;
        // The chained assignment stores the value in each of the optional fields, so morph, window
        // and gate are all present.
        step.morph = step.sample_start_override = step.sample_end_override = step.gate = c.value;
        pattern.channels[0].steps[0] = step;
        const auto& events = ticker.run(pattern, 0);
        ASSERT_EQ(events.size(), 1u) << c.value;
        const TriggerEvent& e = events[0];
        // Finite extremes clamp to each field's bounds: velocity 0..1, pan -1..1, pitch ±24,
        // mutation 0..1, morph 0..1 and window 0..100. Infinities and NaN give velocity 1 and
        // leave the optional fields empty.
        EXPECT_EQ(e.velocity, c.velocity) << c.value;
        EXPECT_EQ(e.pan, c.pan) << c.value;
        EXPECT_EQ(e.pitch, c.pitch) << c.value;
        EXPECT_EQ(e.mutation, c.mutation) << c.value;
        EXPECT_EQ(e.morph, c.morph) << c.value;
        EXPECT_EQ(e.sample_start, c.window) << c.value;
        EXPECT_EQ(e.sample_end, c.window) << c.value;
        EXPECT_TRUE(std::isfinite(e.time_offset)) << c.value;
        if (!std::isfinite(c.value)) {
            EXPECT_EQ(e.time_offset, 0.f) << "a non-finite micro offset counts as none";
            EXPECT_FALSE(e.gate_fraction) << "a non-finite gate counts as none";
        }
    }
}

// At tick 3 every channel plays two s32 positions with 255 hits each, which fills MAX_TICK_EVENTS
// exactly. An unchanged capacity shows that the list never grew.
TEST(SequenceTick, TheLargestTickFitsTheReservedListExactly) {
    const Pattern pattern = every_step_on_at_s32(255);
    Ticker ticker;
    const std::size_t capacity = ticker.events.capacity();
    const auto& events = ticker.run(pattern, 3);
    EXPECT_EQ(events.size(), MAX_TICK_EVENTS);
    EXPECT_EQ(ticker.events.dropped(), 0u);
    EXPECT_EQ(ticker.events.capacity(), capacity);
    // The last repeat of a step stays inside its sixteenth.
    EXPECT_LT(events[254].time_offset, SIXTEENTH_AT_120);
    // events[255] is the first hit of channel 0's second position, half a sixteenth (0.0625 s) in.
    EXPECT_FLOAT_EQ(events[255].time_offset, SIXTEENTH_AT_120 / 2.f);

    // A list reserved for less drops and counts the rest.
    FixedCapacityList<TriggerEvent> small(100);
    // A list of 100 fills to capacity and counts every later event as dropped, MAX_TICK_EVENTS -
    // 100 in all.
    sequence_tick(TickContext{pattern, 3, 0, 120.f, 0.f, 0.f, GrooveTemplate::None}, small, ticker.random);
    EXPECT_EQ(small.size(), small.capacity());
    EXPECT_EQ(small.dropped(), MAX_TICK_EVENTS - small.capacity());
}

}  // namespace
}  // namespace varek
