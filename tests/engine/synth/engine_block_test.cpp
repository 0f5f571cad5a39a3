// The block-start steps of the engine: host position, mute and solo, the
// command channel with its retired samples, recorded automation and the
// pattern set taken from the editor.

#include <gtest/gtest.h>

#include <optional>
#include <span>

#include "support/dsp_probe.h"
#include "support/engine_harness.h"
#include "support/wait_until.h"

namespace varek::test::engine_block_test {
namespace {

TransportInput at(double beats, bool playing = true) {
    return TransportInput{.playing = playing, .tempo = 120.f, .position_valid = true, .beats = beats};
}

std::shared_ptr<const SampleData> sample_of(std::size_t frames) {
    return std::make_shared<const SampleData>(frames, 0.25f);
}

TEST(EngineBlock, SmallHostJumpsAreIgnoredAndLargeOnesAdopted) {
    EngineHarness h;
    h.block(0, at(10.0));
    EXPECT_EQ(h.engine().beat_position, 10.0);
    h.block(0, at(10.00005));
    EXPECT_EQ(h.engine().beat_position, 10.0);
    h.block(0, at(12.0));
    EXPECT_EQ(h.engine().beat_position, 12.0);
    // Playing moves the engine's own position on, one sample at a time.
    h.block(480, at(12.0));
    EXPECT_NEAR(h.engine().beat_position, 12.02, 1e-12);
}

TEST(EngineBlock, AStoppedBlockResetsThePositionAndSendsNoNotes) {
    EngineHarness h;
    h.publish(every_sixteenth());
    h.play(20 * 6000);
    SynthEngine& e = h.engine();
    EXPECT_GT(e.step_counter, 0u);
    EXPECT_GT(e.loop_counts[0], 0u);
    const Played stopped = h.play(256, false);
    EXPECT_TRUE(stopped.note_on.empty());
    EXPECT_EQ(e.step_counter + e.song_tick + e.record_tick + e.entry_tick, 0u);
    EXPECT_EQ(e.loop_counts, (std::array<std::uint64_t, 13>{}));
}

TEST(EngineBlock, SoloWinsOverMuteAndWithoutSoloEveryUnmutedChannelIsAudible) {
    EngineHarness h;
    (*h.solo)[0].store(true);
    (*h.solo)[3].store(true);
    (*h.mute)[3].store(true);
    (*h.mute)[5].store(true);
    h.engine().resolve_mute_solo();
    EXPECT_EQ(h.engine().audible, (std::array<bool, 8>{1, 0, 0, 1, 0, 0, 0, 0}));
    (*h.solo)[0].store(false);
    (*h.solo)[3].store(false);
    (*h.enable)[6].store(false);
    h.engine().resolve_mute_solo();
    EXPECT_EQ(h.engine().audible, (std::array<bool, 8>{1, 1, 1, 0, 1, 0, 1, 1}));
    EXPECT_EQ(h.engine().channel_enabled, (std::array<bool, 8>{1, 1, 1, 1, 1, 1, 0, 1}));
}

TEST(EngineBlock, SampleLoadsReachTheirSlotAndReplacedDataLeavesTheAudioThread) {
    EngineHarness h;
    const auto first = sample_of(100);
    const auto second = sample_of(200);
    const auto lost = sample_of(300);
    h.commands->enqueue(AudioCommand{first, 0, 1, 44100.f, false});
    h.commands->enqueue(AudioCommand{lost, 9, 0, 44100.f, false});  // no channel 10: dropped
    h.play(64, false);
    EXPECT_EQ(first.use_count(), 2);  // ours and noise layer 2's

    h.commands->enqueue(AudioCommand{second, 0, 1, 44100.f, false});
    h.play(64, false);
    // The replaced and the dropped data wait for a main-thread collection.
    EXPECT_EQ(first.use_count(), 2);
    EXPECT_EQ(lost.use_count(), 2);
    EXPECT_EQ(h.engine().collect_garbage(), 2u);
    EXPECT_EQ(first.use_count(), 1);
    EXPECT_EQ(lost.use_count(), 1);

    // Slot 1 is noise layer 2; layer 1 holds nothing.
    EXPECT_EQ(h.engine().voices[0].exchange_sample(1, nullptr, 44100.f), second);
    EXPECT_EQ(h.engine().voices[0].exchange_sample(0, nullptr, 44100.f), nullptr);
}

TEST(EngineBlock, AnEmptiedSlotLetsItsSampleGoWithoutAnAudition) {
    EngineHarness h;
    const auto held = sample_of(100);
    h.commands->enqueue(AudioCommand{held, 3, 1, 44100.f, false});
    h.play(64, false);
    AudioCommand empty{nullptr, 3, 1, 44100.f, false};
    empty.empty_slot = true;
    h.commands->enqueue(empty);
    const Played played = h.play(256, false);
    EXPECT_EQ(peak(played.channel_l[3]), 0.f) << "emptying is no audition";
    EXPECT_EQ(h.engine().collect_garbage(), 1u);
    EXPECT_EQ(held.use_count(), 1);
    EXPECT_EQ(h.engine().voices[3].exchange_sample(1, nullptr, 44100.f), nullptr);
}

TEST(EngineBlock, ALoadWaitsWhileTheRetiredQueueIsFull) {
    EngineHarness h;
    std::vector<std::shared_ptr<const SampleData>> loads;
    for (std::size_t k = 0; k < RETIRED_SAMPLES_CAPACITY + 2; ++k) {
        loads.push_back(sample_of(10));
        h.commands->enqueue(AudioCommand{loads.back(), 2, 0, 44100.f, false});
    }
    h.play(64, false);
    // The first load replaced nothing; each later one retired its
    // predecessor until the queue was full. The last load waits.
    EXPECT_TRUE(h.engine().held_command.has_value());
    EXPECT_EQ(loads.back().use_count(), 2);  // ours and the held command's
    for (int block = 0; block < 3; ++block) h.play(64, false);
    EXPECT_TRUE(h.engine().held_command.has_value());

    EXPECT_EQ(h.engine().collect_garbage(), RETIRED_SAMPLES_CAPACITY);
    h.play(64, false);
    EXPECT_FALSE(h.engine().held_command.has_value());
    EXPECT_EQ(h.engine().voices[2].exchange_sample(0, nullptr, 44100.f), loads.back());
    h.engine().collect_garbage();
    for (std::size_t k = 0; k + 1 < loads.size(); ++k) EXPECT_EQ(loads[k].use_count(), 1) << k;
}

TEST(EngineBlock, AnAuditionPlaysAtFullVelocityWithoutAMidiNote) {
    EngineHarness h;
    h.commands->enqueue(AudioCommand{nullptr, 2, 0, 44100.f, false});
    const Played played = h.play(256, false);
    EXPECT_TRUE(played.note_on.empty());
    EXPECT_GT(peak(played.channel_l[2]), 0.1f);
    EXPECT_EQ(h.engine().voices[2].velocity, 1.f);
    const MetricsFrame frame = h.metrics->to_frame();
    EXPECT_EQ(frame.channels[2].trigger_count, 1u);
    EXPECT_EQ(frame.channels[2].last_velocity, 1.f);
}

TEST(EngineBlock, AnAuditionWithTheRecordFlagRecordsWhilePlaying) {
    EngineHarness h;
    h.record_switch->store(true);
    h.play(3 * 6000 + 10);  // step 3 has just played: the hit lands on the step to come
    h.commands->enqueue(AudioCommand{nullptr, 1, 0, 44100.f, true});
    h.play(64);
    EXPECT_TRUE(h.engine().patterns[0].channels[1].steps[4].trigger);
    EXPECT_TRUE(h.shared_patterns->lock()->patterns[0].channels[1].steps[4].trigger);
    // Stopped, an audition only plays.
    h.play(64, false);
    h.commands->enqueue(AudioCommand{nullptr, 1, 0, 44100.f, true});
    h.play(64, false);
    EXPECT_FALSE(h.engine().patterns[0].channels[1].steps[0].trigger);
}

// The song's recorded Filter value of channel `channel` at `position`, once
// the song worker has applied it (at most 5 s), else nothing.
std::optional<float> recorded_filter(EngineHarness& h, std::uint64_t position, std::size_t channel) {
    std::optional<float> value;
    wait_until([&] {
        auto song = h.song->lock();
        const auto block = song->automation.find(position);
        if (block == song->automation.end() || !block->second.channels[channel]) return false;
        const auto& params = block->second.channels[channel]->params;
        const auto found = params.find(LaneParam::Filter);
        if (found == params.end()) return false;
        value = found->second;
        return true;
    });
    return value;
}

TEST(EngineBlock, ParameterChangesBecomeAutomationOnlyWhileRecording) {
    EngineHarness h;
    const ParamChange ignored{4, lane_param_id(LaneParam::Filter), 1234.f};
    h.play(5 * 6000 + 10);  // record_tick 6
    h.block(64, TransportInput{.playing = true, .tempo = 120.f}, std::span(&ignored, 1));

    // The worker applies edits in the order the engine sends them: once the
    // recorded change is in the song, the one before it would be too.
    h.record_switch->store(true);
    const ParamChange recorded{2, lane_param_id(LaneParam::Filter), 567.f};
    h.block(64, TransportInput{.playing = true, .tempo = 120.f}, std::span(&recorded, 1));
    EXPECT_EQ(recorded_filter(h, 6, 2), 567.f);
    EXPECT_FALSE(h.song->lock()->automation.at(6).channels[4]);
}

// In song mode a change lands at the song position where playback meets
// it, in the second pass as in the first: past the last sixteenth of a pass
// that is the song's first one.
TEST(EngineBlock, InSongModeAChangeIsRecordedWhereTheSongPlaysIt) {
    EngineHarness h;
    h.publish(every_sixteenth());
    Song song;
    song.patterns = {0};
    h.publish_song(song);
    h.song_mode->store(true);
    h.record_switch->store(true);
    const TransportInput playing{.playing = true, .tempo = 120.f};
    h.play(16 * 6000);  // one pass of 16 sixteenths
    const ParamChange at_the_end{2, lane_param_id(LaneParam::Filter), 300.f};
    h.block(64, playing, std::span(&at_the_end, 1));
    h.play(5 * 6000 + 10 - 64);  // six sixteenths into the second pass
    const ParamChange in_pass_2{3, lane_param_id(LaneParam::Filter), 600.f};
    h.block(64, playing, std::span(&in_pass_2, 1));
    EXPECT_EQ(recorded_filter(h, 0, 2), 300.f);
    EXPECT_EQ(recorded_filter(h, 6, 3), 600.f);
    EXPECT_EQ(h.song->lock()->automation.size(), 2u);
}

// While the transport plays, channels whose steps the engine randomizes at
// loop ends keep the engine's steps; everything else follows the editor.
TEST(EngineBlock, APublishKeepsTheStepsTheEngineRandomizesWhilePlaying) {
    EngineHarness h;
    PatternSet set;
    set.patterns[2].channels[3].auto_rand_lanes[4].enabled = true;  // volume lane
    set.patterns[2].channels[3].param_lanes[LaneParam::Filter] = std::vector<float>(16, 0.25f);
    set.patterns[2].channels[3].param_lanes[LaneParam::Decay] = std::vector<float>(16, 0.5f);
    set.patterns[2].channels[3].param_lane_auto_rand[LaneParam::Filter].enabled = true;
    h.publish(set);
    h.play(256);
    ChannelPattern& engine_copy = h.engine().patterns[2].channels[3];
    engine_copy.steps[0].volume = 0.125f;  // as a randomization pass would
    engine_copy.param_lanes[LaneParam::Filter][0] = 0.75f;

    set.patterns[2].channels[3].steps[1].trigger = true;
    set.patterns[2].channels[3].length = 12;
    set.patterns[2].channels[3].param_lanes[LaneParam::Decay][0] = 0.f;
    set.patterns[2].channels[2].steps[0].volume = 0.5f;
    set.patterns[12].channels[3].steps[5].trigger = true;
    h.publish(set);
    h.play(256);
    EXPECT_EQ(engine_copy.steps[0].volume, 0.125f);
    EXPECT_FALSE(engine_copy.steps[1].trigger);
    EXPECT_EQ(engine_copy.length, 12u);                                  // settings always follow
    EXPECT_EQ(engine_copy.param_lanes.at(LaneParam::Filter)[0], 0.75f);  // randomized lane kept
    EXPECT_EQ(engine_copy.param_lanes.at(LaneParam::Decay)[0], 0.f);     // the other lane follows
    EXPECT_EQ(h.engine().patterns[2].channels[2].steps[0].volume, 0.5f);
    EXPECT_TRUE(h.engine().patterns[12].channels[3].steps[5].trigger);

    // Stopped, the next publication replaces them too.
    h.play(256, false);
    h.publish(set);
    h.play(256, false);
    EXPECT_EQ(engine_copy, set.patterns[2].channels[3]);
}

TEST(EngineBlock, AForcedSyncCopiesEverythingAndResetsTheCounters) {
    EngineHarness h;
    PatternSet set;
    set.patterns[4].channels[0].auto_rand_lanes[0].enabled = true;
    h.publish(set);
    h.play(256);
    h.engine().patterns[4].channels[0].steps[7].trigger = true;
    h.engine().lane_rand_counters[4][0][0] = {5, 1};
    h.engine().force_full_sync = true;
    h.play(256);  // no new publication: the buffer's set is taken again
    EXPECT_FALSE(h.engine().patterns[4].channels[0].steps[7].trigger);
    EXPECT_EQ(h.engine().lane_rand_counters[4][0][0].total, 0u);
    EXPECT_FALSE(h.engine().force_full_sync);
}

}  // namespace
}  // namespace varek::test::engine_block_test
