// MIDI note input and live recording.

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <thread>

#include "engine/sequencer/lane_param_range.h"
#include "support/engine_harness.h"

namespace varek::test {
namespace {

constexpr std::uint8_t NOTE_3 = 38;  // channel index 2

// Pattern 2 with channel 2's steps telling themselves apart by pitch.
PatternSet numbered_steps(StepRate rate, std::uint64_t length = 16) {
    PatternSet set;
    ChannelPattern& channel = set.patterns[2].channels[2];
    channel.step_rate = rate;
    channel.length = length;
    // Step s sounds s / 8 semitones up, so the played pitch tells which step lent its sound: step
    // 5 plays at 0.625 and step 2 at 0.25.
    for (std::size_t s = 0; s < channel.steps.size(); ++s) channel.steps[s].pitch_offset = float(s) / 8.f;
    return set;
}

// Turns the voice's pitch ratio back into semitones: a ratio of 2 gives 12.
float played_pitch(const Voice& voice) {
    return 12.f * std::log2(voice.pitch_ratio);
}

TEST(EngineNotes, APlayedNoteUsesAndRecordsTheStepTheSequencerIsOn) {
    struct Case {
        StepRate rate;
        std::uint64_t length;
        std::size_t step;
    };
    // Tick 37: step 37 mod 16 at s16 and s32 (one position a tick for notes),
    // (37 >> 1) mod 16 at s8; a length of 0 counts as step 0.
    for (const Case c : {Case{StepRate::s16, 16, 5}, Case{StepRate::s32, 16, 5}, Case{StepRate::s8, 16, 2},
                         Case{StepRate::s16, 0, 0}}) {
        EngineHarness h;
        const PatternSet set = numbered_steps(c.rate, c.length);
        h.publish(set);
        h.play(64, false);
        h.current_pattern->store(2);
        h.record_switch->store(true);
        // The note lands on tick 37, and the case's rate and length decide which step that tick
        // is.
        h.engine().step_counter = 37;
        // Note 38 plays channel 2, and the true argument marks the transport as playing, which
        // recording needs.
        h.engine().handle_note_on(NOTE_3, 0.75f, true);

        const Voice& voice = h.engine().voices[2];
        EXPECT_NEAR(played_pitch(voice), float(c.step) / 8.f, 1e-5f);
        EXPECT_EQ(voice.velocity, 0.75f);
        for (std::size_t s = 0; s < 64; ++s) {
            // Recording sets the trigger on that one step only, and it does so both in the
            // engine's own set and in the shared set the editor reads.
            EXPECT_EQ(h.engine().patterns[2].channels[2].steps[s].trigger, s == c.step) << s;
            EXPECT_EQ(h.shared_patterns->lock()->patterns[2].channels[2].steps[s].trigger, s == c.step) << s;
        }
    }
}

TEST(EngineNotes, AStepLendsItsSoundButNotItsRules) {
    EngineHarness h;
    PatternSet set;
    Step& step = set.patterns[0].channels[1].steps[0];
    // Without the trigger, and with probability 0, the sequencer would never play this step, yet a
    // played note still takes its sound.
    step.trigger = false;
    step.probability = 0.f;
    step.volume = 0.3f;
    step.pitch_offset = 7.f;
    step.pan = -0.5f;
    step.reverse = true;
    step.gate = 40.f;
    set.patterns[0].channels[1].param_lanes[LaneParam::Filter] = std::vector<float>(16, 0.25f);
    h.publish(set);
    h.play(64, false);
    h.record_switch->store(true);
    h.engine().handle_note_on(37, 0.9f, true);

    const Voice& voice = h.engine().voices[1];
    EXPECT_NEAR(played_pitch(voice), 7.f, 1e-5f);
    EXPECT_EQ(voice.pan_offset, -0.5f);
    // Reverse is not taken from the step.
    EXPECT_FALSE(voice.reverse);
    // Velocity comes from the played note, not from the step's volume of 0.3.
    EXPECT_EQ(voice.velocity, 0.9f);
    // A gate of 40 becomes a factor of 0.4.
    EXPECT_EQ(voice.gate_factor, 0.4f);
    // The lane sounds with the hit.
    const LaneParamRange range = lane_param_range(lane_param_id(LaneParam::Filter));
    // The lane's stored 0.25 is mapped through the Filter range before it reaches the voice.
    EXPECT_EQ(voice.params.filter.cutoff, range.value_at(0.25f));
    // Recording sets only the trigger.
    Step expected = step;
    expected.trigger = true;
    EXPECT_EQ(h.engine().patterns[0].channels[1].steps[0], expected);
    EXPECT_TRUE(h.engine().midi_note_on.empty());  // a played note sends no note
}

TEST(EngineNotes, ArmNotesSetAndClearTheirChannelAndOtherNotesDoNothing) {
    EngineHarness h;
    h.record_switch->store(true);
    // None of these notes falls in the play range of 36 to 43 or the arm range of 48 to 55, so no
    // channel is armed, counted or recorded.
    for (const std::uint8_t note : {0, 35, 44, 47, 56, 127}) h.engine().handle_note_on(note, 1.f, true);
    EXPECT_EQ(h.engine().arm_flags, (std::array<bool, 8>{}));
    EXPECT_EQ(h.metrics->to_frame().channels, MetricsFrame{}.channels);
    EXPECT_EQ(*h.shared_patterns->lock(), PatternSet{});

    // Note 52 arms channel 52 − 48 = 4, even with the transport stopped, and its note off disarms
    // it.
    h.engine().handle_note_on(52, 1.f, false);
    EXPECT_EQ(h.engine().arm_flags, (std::array<bool, 8>{0, 0, 0, 0, 1, 0, 0, 0}));
    h.engine().handle_note_off(52);
    EXPECT_EQ(h.engine().arm_flags, (std::array<bool, 8>{}));
}

TEST(EngineNotes, NothingIsRecordedWhileStoppedOrOutsideTheRegularPatterns) {
    EngineHarness h;
    h.record_switch->store(true);
    // Stopped: the note sounds but is not recorded.
    h.engine().handle_note_on(36, 1.f, false);
    // Pattern 12 lies outside the regular patterns, so even notes played there are not recorded.
    h.current_pattern->store(12);
    h.engine().handle_note_on(36, 1.f, true);
    h.engine().handle_note_on(36, 1.f, true);
    EXPECT_EQ(h.engine().patterns, (std::array<Pattern, 13>{}));
    EXPECT_EQ(*h.shared_patterns->lock(), PatternSet{});
    // All three notes still sounded, so channel 0 counts 3 triggers.
    EXPECT_EQ(h.metrics->to_frame().channels[0].trigger_count, 3u);
}

TEST(EngineNotes, AHitRecordedWhileTheEditorHoldsTheSetIsWrittenLater) {
    EngineHarness h;
    h.play(64, false);
    h.record_switch->store(true);

    std::atomic<bool> holding = false;
    std::atomic<bool> release = false;
    std::thread editor([&] {
        auto lock = h.shared_patterns->lock();
        holding = true;
        while (!release) std::this_thread::yield();
    });
    while (!holding) std::this_thread::yield();
    h.engine().step_counter = 6;
    // Note 36 goes to step 6 of channel 0 and note 39 to step 9 of channel 3.
    h.engine().handle_note_on(36, 1.f, true);
    h.engine().step_counter = 9;
    h.engine().handle_note_on(39, 1.f, true);
    // While the editor thread holds the lock, the block cannot write the hits, so they wait in
    // pending_records.
    h.block(64, TransportInput{.playing = false});  // still busy
    EXPECT_EQ(h.engine().pending_records.size(), 2u);
    release = true;
    editor.join();

    // A publication made meanwhile lacks the hits; the engine keeps them.
    h.publish(PatternSet{});
    h.block(64, TransportInput{.playing = false});
    EXPECT_TRUE(h.engine().pending_records.empty());
    EXPECT_TRUE(h.engine().patterns[0].channels[0].steps[6].trigger);
    EXPECT_TRUE(h.engine().patterns[0].channels[3].steps[9].trigger);
    const PatternSet shared = *h.shared_patterns->lock();
    EXPECT_TRUE(shared.patterns[0].channels[0].steps[6].trigger);
    EXPECT_TRUE(shared.patterns[0].channels[3].steps[9].trigger);
}

}  // namespace
}  // namespace varek::test
