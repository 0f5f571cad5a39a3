/*
 * Checks the values the channel panel works out each frame: the width of a channel column, how
 * long one step lasts, which step's ratchet count applies at a tick, the LFO phase to show, a
 * per-channel envelope clock kept in GuiMemory, and the mod ring context that brings these
 * together. The last test feeds fill_mod_ring_context inputs that the smaller tests already cover,
 * so its expected values can be traced back to them.
 */
#include "editor/channel/channel_frame_values.h"

#include <gtest/gtest.h>

#include <limits>

namespace varek {
namespace {

TEST(ChannelColumnWidth, SharesThePanelOutAndNeverGoesBelowTheMinimum) {
    struct Case {
        float available, spacing, width;
    };
    // The expected widths fit (available − 96) / 5 at spacing 8: 1400 gives 260.8 and 1136 gives
    // 208. For 1000 that formula gives 180.8 and for 100 it goes negative, so both come back as
    // the 198 floor.
    for (const Case c : {Case{1000.f, 8.f, 198.f}, Case{1400.f, 8.f, 260.8f}, Case{1136.f, 8.f, 208.f},
                         Case{100.f, 8.f, 198.f}}) {
        EXPECT_NEAR(channel_column_width(c.available, c.spacing), c.width, 1e-3f) << c.available;
    }
}

TEST(StepPeriod, IsOneSixteenthPerRatchetWithTheTempoAtLeastOne) {
    // At 20 BPM a sixteenth lasts 60 / 20 / 4 = 0.75 s, and four ratchets split a 120 BPM
    // sixteenth to 0.125 / 4.
    EXPECT_FLOAT_EQ(step_period(20.f, 1), 0.75f);
    EXPECT_FLOAT_EQ(step_period(120.f, 4), 0.03125f);
    // Tempo 0 is raised to 1 (60 / 1 / 4 = 15), and ratchet count 0 counts as 1.
    EXPECT_FLOAT_EQ(step_period(0.f, 1), 15.f);
    EXPECT_FLOAT_EQ(step_period(120.f, 0), 0.125f);
    // 60 / 1e9 / 16 is far below 0.001 s, so this case shows a 0.001 s floor on the period.
    EXPECT_FLOAT_EQ(step_period(1e9f, 4), 0.001f);
}

TEST(CurrentStepRatchets, CountsTicksAsStepsAndReadsZeroOrMissingStepsAsOne) {
    ChannelPattern pattern;
    pattern.step_rate = StepRate::s8;
    pattern.steps[5].ratchet_count = 3;
    pattern.steps[2].ratchet_count = 4;  // where the lanes stand at tick 37
    // The ratchet is read with the tick taken as the step number, so tick 37 lands on step 5, not
    // on step 2 where the two-tick lanes stand.
    EXPECT_EQ(current_step_ratchets(pattern, 37), 3u);

    pattern.steps[5].ratchet_count = 0;
    EXPECT_EQ(current_step_ratchets(pattern, 37), 1u);

    pattern.steps.resize(4);
    // Step 5 lies beyond the four remaining entries, so the missing step reads as one ratchet.
    EXPECT_EQ(current_step_ratchets(pattern, 5), 1u);

    pattern.length = 0;  // one step, the first
    pattern.steps[0].ratchet_count = 2;
    EXPECT_EQ(current_step_ratchets(pattern, 37), 2u);
}

TEST(LfoDisplayPhase, KeepsTheFractionWithoutItsSign) {
    // The sign is dropped, not wrapped: −0.25 shows as 0.25, not 0.75.
    EXPECT_FLOAT_EQ(lfo_display_phase(-0.25f), 0.25f);
    EXPECT_FLOAT_EQ(lfo_display_phase(1.75f), 0.75f);
    EXPECT_FLOAT_EQ(lfo_display_phase(3.f), 0.f);
}

TEST(EnvClock, RestartsWhenThePositionMovesAndStandsWhileTheSequencerIsOff) {
    GuiMemory memory;
    constexpr std::uint64_t never = std::numeric_limits<std::uint64_t>::max();

    // Nothing seen yet and the position equal to "nothing": no entry is made.
    EnvClock clock = advance_env_clock(memory, 3, never, 2.f, true, 0.125f);
    // The "never" position makes no entry, so the first real position (7) starts the clock from 0.
    EXPECT_EQ(clock.since_step, 0.f);
    EXPECT_FALSE(memory.contains(gui_id("mod_env_step_seen", 3)));

    clock = advance_env_clock(memory, 3, 7, 2.f, true, 0.125f);
    EXPECT_EQ(clock.since_step, 0.f);
    clock = advance_env_clock(memory, 3, 7, 2.5f, true, 0.125f);
    EXPECT_FLOAT_EQ(clock.since_step, 0.5f);
    EXPECT_FLOAT_EQ(clock.now, 2.5f);
    EXPECT_FLOAT_EQ(clock.step_period, 0.125f);

    // Another channel keeps its own clock.
    EXPECT_EQ(advance_env_clock(memory, 4, 7, 2.6f, true, 0.125f).since_step, 0.f);

    clock = advance_env_clock(memory, 3, 8, 3.f, true, 0.125f);
    EXPECT_EQ(clock.since_step, 0.f);
    // While stopped the clock reads 0 but keeps its start, since at 3.5 it again measures 0.5 from
    // the step at 3.0.
    EXPECT_EQ(advance_env_clock(memory, 3, 8, 3.4f, false, 0.125f).since_step, 0.f);
    EXPECT_FLOAT_EQ(advance_env_clock(memory, 3, 8, 3.5f, true, 0.125f).since_step, 0.5f);
}

TEST(ModRingContext, ReadsTheChannelPatternWhereTheSequencerStands) {
    GuiMemory memory;
    PatternSet set;
    VoiceLayerParams layer;
    ChannelPattern& fill = set.patterns[FILL_PATTERN_INDEX].channels[2];
    fill.step_rate = StepRate::s8;
    fill.length = 16;
    fill.steps[5].ratchet_count = 4;
    fill.param_lanes[LaneParam::Pitch] = {0.1f, 0.9f};

    ChannelFrameInputs in;
    in.channel = 2;
    in.layer = &layer;
    in.patterns = &set;
    // step_ticks 2 for s8 matches the earlier ratchet test, and step 5's four ratchets give
    // 0.03125 s at 120 BPM. The LFO phases are the display phases of −0.25 and 1.75.
    in.current_pattern = 20;  // past the slots: the fill pattern
    in.play_position = 37;
    in.tempo = 120.f;
    in.running = true;
    in.lfo1 = -0.25f;
    in.lfo2 = 1.75f;
    in.now = 1.f;

    ModRingContext context;
    fill_mod_ring_context(context, memory, in);
    EXPECT_EQ(context.layer, &layer);
    EXPECT_EQ(context.lanes, fill.param_lanes);
    EXPECT_EQ(context.step_ticks, 2u);
    EXPECT_EQ(context.lane_length, 16u);
    EXPECT_EQ(context.position, 37u);
    EXPECT_FLOAT_EQ(context.env_clock.step_period, 0.03125f);
    EXPECT_FLOAT_EQ(context.lfo1_phase, 0.25f);
    EXPECT_FLOAT_EQ(context.lfo2_phase, 0.75f);

    // A busy lock keeps the last frame's lanes.
    in.patterns = nullptr;
    // With patterns null but busy set, the lanes from the previous call stay, while the play
    // position still moves to 38.
    in.patterns_busy = true;
    in.play_position = 38;
    fill_mod_ring_context(context, memory, in);
    EXPECT_EQ(context.lanes, fill.param_lanes);
    EXPECT_EQ(context.position, 38u);
    in.patterns_busy = false;

    // A pattern set whose lock was abandoned: nothing of it is read.
    in.patterns = nullptr;
    // Without the busy flag a null set counts as abandoned: the lanes are cleared, one tick per
    // step, position 0, and a period of one unratcheted sixteenth at 120 BPM.
    fill_mod_ring_context(context, memory, in);
    EXPECT_TRUE(context.lanes.empty());
    EXPECT_EQ(context.lane_length, 16u);
    EXPECT_EQ(context.step_ticks, 1u);
    EXPECT_EQ(context.position, 0u);
    EXPECT_FLOAT_EQ(context.env_clock.step_period, 0.125f);
}

}  // namespace
}  // namespace varek
