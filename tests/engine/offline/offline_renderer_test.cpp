// The export's private instrument: what it copies from the live one at
// set-up, and how its engine plays offline blocks.

#include "engine/offline/offline_renderer.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>
#include <algorithm>
#include <fstream>

#include "io/wav_writer.h"
#include "support/dsp_probe.h"
#include "support/temp_dir.h"

namespace varek::offline_renderer_test {
namespace {

constexpr float RATE = 48000.f;
// At 120 BPM a beat lasts 0.5 s and a sixteenth 0.125 s, and 48000 × 0.125 = 6000 frames.
constexpr std::size_t TICK = 6000;  // a sixteenth at 120 BPM and 48 kHz

// Stands for the live instance: the parameters and song an export starts from. Each test edits
// them and then builds a renderer that copies them.
struct Live {
    std::shared_ptr<PluginParams> params = build_params_default();
    SongStore song = std::make_shared<Guarded<Song>>();

    PatternSet& patterns() { return *params->patterns->lock(); }  // test thread only: lock dropped at once
    // Builds a new renderer from the current params, song and pattern store on each call, so the
    // edits made before the call are what it copies.
    OfflineRenderer renderer(float rate = RATE) {
        return OfflineRenderer(params, song, params->patterns, rate);
    }
};

// Renders `frames` in blocks of 512 and returns the left channel.
std::vector<float> render(OfflineRenderer& r, std::size_t frames, float tempo = 120.f) {
    // Both channels are rendered because process_offline fills both, but only the left is
    // returned. The last block is shorter when frames is not a multiple of 512.
    std::vector<float> left(frames), right(frames);
    for (std::size_t done = 0; done < frames; done += 512) {
        const std::size_t n = std::min<std::size_t>(512, frames - done);
        r.engine->process_offline(std::span(left).subspan(done, n), std::span(right).subspan(done, n), tempo);
    }
    return left;
}

std::size_t first_sound(const std::vector<float>& x) {
    // Returns x.size() when every sample is zero.
    return std::size_t(std::find_if(x.begin(), x.end(), [](float v) { return v != 0.f; }) - x.begin());
}

std::size_t sample_size(Voice& voice, std::size_t slot) {
    // Swapping null in reads the slot's data. Swapping the data back leaves the voice as it was,
    // and the null that comes out is dropped.
    auto data = voice.exchange_sample(slot, nullptr, 44100.f);
    const std::size_t size = data ? data->size() : 0;
    auto none = voice.exchange_sample(slot, std::move(data), 44100.f);
    return size;
}

TEST(OfflineRenderer, SetUpTakesTheGlobalsAndSoundsAtTheRenderRate) {
    Live live;
    PluginParams& p = *live.params;
    p.swing.set_value(30.f);
    // Template index 3 is expected back as GrooveTemplate::Shuffle.
    p.groove_template.set_index(3);
    // Percent on the parameter, fraction in the engine: 50 becomes 0.5.
    p.groove_amount.set_value(50.f);
    p.morph.set_value(0.4f);
    p.comp_enable.set_value(true);
    p.comp_thresh.set_value(-20.f);
    p.comp_ratio.set_value(4.f);
    p.comp_attack.set_value(3.f);
    p.comp_release.set_value(250.f);
    p.comp_makeup.set_value(2.f);
    p.limit_enable.set_value(false);
    p.limit_ceil.set_value(-3.f);
    p.limit_rel.set_value(400.f);
    p.gain.set_value(0.5f);
    p.midi_gate_mode.set_value(true);  // never taken over: no channel waits for an arm
    p.channels[2].layer_a.filter.cutoff.set_value(1000.f);
    p.channels[2].layer_b.filter.cutoff.set_value(2000.f);

    OfflineRenderer r = live.renderer();
    const SynthEngine& e = *r.engine;
    EXPECT_EQ(e.sample_rate, RATE);
    for (const Voice& voice : e.voices) EXPECT_EQ(voice.sample_rate(), RATE);
    EXPECT_EQ(e.swing, 30.f);
    EXPECT_EQ(e.groove_template, GrooveTemplate::Shuffle);
    EXPECT_FLOAT_EQ(e.groove_amount, 0.5f);
    EXPECT_FLOAT_EQ(e.morph, 0.4f);
    EXPECT_FLOAT_EQ(e.voices[5].morph, 0.4f);
    // 1000 + 0.4 × (2000 − 1000) = 1400.
    EXPECT_FLOAT_EQ(e.voices[2].params.filter.cutoff, 1400.f);  // layers morphed at 0.4
    EXPECT_TRUE(e.comp_enabled);
    EXPECT_EQ(e.comp_threshold, -20.f);
    EXPECT_EQ(e.comp_ratio, 4.f);
    EXPECT_EQ(e.comp_attack, 3.f);
    EXPECT_EQ(e.comp_release, 250.f);
    EXPECT_EQ(e.comp_makeup, 2.f);
    EXPECT_FALSE(e.limit_enabled);
    EXPECT_EQ(e.limit_ceiling, -3.f);
    EXPECT_EQ(e.limit_release, 400.f);
    EXPECT_EQ(e.master_gain, 0.5f);
    EXPECT_FALSE(e.midi_gate_mode);
    // The render plays the song chain, forced to play, on patterns of its own rather than the
    // shared set.
    EXPECT_TRUE(e.song_mode->load());
    EXPECT_TRUE(e.force_playing);
    EXPECT_FALSE(e.shared_patterns);

    // Later edits do not reach it.
    p.swing.set_value(80.f);
    p.channels[2].layer_a.filter.cutoff.set_value(20.f);
    // Two blocks run, yet the engine still holds the values copied at set-up.
    render(r, 1024);
    EXPECT_EQ(r.engine->swing, 30.f);
    EXPECT_FLOAT_EQ(r.engine->voices[2].params.filter.cutoff, 1400.f);
}

TEST(OfflineRenderer, SamplesAreDecodedAgainAndAuditionsDropped) {
    test::TempDir dir;
    const auto wav = dir / "ramp.wav";
    {
        // The file is created first so that open without O_CREAT finds it. The WAV holds 300 float
        // frames of a rising ramp at 22050 Hz.
        std::ofstream(wav).close();
        const int fd = ::open(wav.c_str(), O_WRONLY | O_TRUNC);
        WavWriter writer(fd, WavSampleFormat::Float32, 22050);
        ASSERT_TRUE(writer.write_header());
        for (int i = 0; i < 300; ++i) ASSERT_TRUE(writer.write_frame(float(i) / 300.f, 0.f));
        ASSERT_TRUE(writer.finalize());
        ::close(fd);
    }
    std::ofstream(dir / "notes.txt") << "not a sound at all";

    Live live;
    // A path's index is twice the engine voice index plus the slot: paths[3] is voice 1, slot 1,
    // and paths[9] is voice 4, slot 1.
    live.params->sample_paths->paths[3] = wav.string();                  // channel 2, slot B
    live.params->sample_paths->paths[4] = (dir / "gone.wav").string();   // channel 3, slot A: missing
    live.params->sample_paths->paths[6] = (dir / "notes.txt").string();  // channel 4, slot A: not audio
    live.params->sample_paths->paths[9] = wav.string();                  // channel 5, slot B: decoded once

    testing::internal::CaptureStderr();
    OfflineRenderer r = live.renderer();
    const std::string log = testing::internal::GetCapturedStderr();
    // Only the unreadable notes.txt is reported.
    EXPECT_NE(log.find("Failed to load sample for export: "), std::string::npos) << log;
    EXPECT_EQ(log.find("gone.wav"), std::string::npos) << "a missing file is skipped silently";

    r.command_sender->enqueue(AudioCommand{nullptr, 0, 0, 44100.f, true});  // an audition
    r.engine->process_offline({}, {}, 120.f);  // a block of no frames still takes the commands
    // The ramp keeps its 300 frames. Each slot whose file was missing or unreadable, or that was
    // never set, stays empty.
    EXPECT_EQ(sample_size(r.engine->voices[1], 1), 300u);
    EXPECT_EQ(sample_size(r.engine->voices[1], 0), 0u);
    EXPECT_EQ(sample_size(r.engine->voices[2], 0), 0u);
    EXPECT_EQ(sample_size(r.engine->voices[3], 0), 0u);
    {
        // Both are taken out with null and put back afterwards, so the comparison leaves the
        // voices unchanged.
        auto first = r.engine->voices[1].exchange_sample(1, nullptr, 22050.f);
        auto again = r.engine->voices[4].exchange_sample(1, nullptr, 22050.f);
        ASSERT_TRUE(first);
        EXPECT_EQ(first, again) << "one file, one decode, its samples shared";
        first = r.engine->voices[1].exchange_sample(1, std::move(first), 22050.f);
        again = r.engine->voices[4].exchange_sample(1, std::move(again), 22050.f);
    }
    // patterns_synced is already set by that empty block.
    EXPECT_TRUE(r.engine->patterns_synced);
    // No step is on anywhere: the dropped audition leaves the render silent.
    EXPECT_EQ(test::peak(render(r, 4800)), 0.f);
}

TEST(OfflineRenderer, ThePatternSetIsCopiedOnceAndTheUsersSetStays) {
    Live live;
    for (std::size_t c = 0; c < 8; ++c) {
        ChannelPattern& channel = live.patterns().patterns[0].channels[c];
        // Every even step plays and every channel carries auto-random lanes, so forty ticks of
        // playback give the renderer's copy the chance to change.
        for (std::size_t s = 0; s < 16; s += 2) channel.steps[s].trigger = true;
        channel.auto_rand_lanes[c] = {true, 1, 0.f, 1.f, 1};
        channel.param_lanes[LaneParam::Filter] = std::vector<float>(16, 0.5f);
        channel.param_lane_auto_rand[LaneParam::Filter] = {true, 1, 0.f, 1.f, 1};
    }
    // A copy of the user's set, to compare both the renderer's set and the live one against.
    const PatternSet before = live.patterns();

    OfflineRenderer r = live.renderer();
    render(r, 512);
    // A publication after the first block is ignored.
    publish_patterns(r.pattern_input, PatternSet{});
    render(r, 40 * TICK);
    EXPECT_NE(r.engine->patterns[0], before.patterns[0]) << "the renderer randomized its own copy";
    // After the empty publication there is still one lane, the Filter lane from set-up.
    EXPECT_EQ(r.engine->patterns[0].channels[0].param_lanes.size(), 1u);
    EXPECT_EQ(live.patterns(), before);
}

TEST(OfflineRenderer, TheSongChainPlaysFromItsFirstEntry) {
    Live live;
    // Channel 0 in pattern 3 and channel 1 in pattern 0 both play step 0, so the single note-on at
    // offset 0 shows which pattern the chain started with.
    live.patterns().patterns[3].channels[0].steps[0].trigger = true;
    live.patterns().patterns[0].channels[1].steps[0].trigger = true;
    live.song->lock()->patterns = {3, 0};
    OfflineRenderer r = live.renderer();
    std::vector<float> left(64), right(64);
    r.engine->process_offline(left, right, 120.f);
    ASSERT_EQ(r.engine->midi_note_on.size(), 1u);
    EXPECT_EQ(r.engine->midi_note_on[0].note, 36);  // channel 1, from pattern 3
    EXPECT_EQ(r.engine->midi_note_on[0].offset, 0u);
    // A second 64-frame block is still inside the first sixteenth (6000 frames), so no step falls
    // in it.
    r.engine->process_offline(left, right, 120.f);
    EXPECT_TRUE(r.engine->midi_note_on.empty()) << "each block starts with empty note lists";
}

TEST(OfflineRenderer, SongAutomationMutesInTheRenderersOwnFlags) {
    Live live;
    for (Step& step : live.patterns().patterns[0].channels[0].steps) step.trigger = true;
    {
        auto song = live.song->lock();
        // Two patterns make 32 ticks, more than the 16 rendered, so the chain does not end inside
        // the render. The automation set at 8 mutes channel 0.
        song->patterns = {0, 0};
        song->set_channel_automation(8, 0, true, std::nullopt, LANE_PARAM_NONE_ID, 0.f);
    }
    OfflineRenderer r = live.renderer();
    const std::vector<float> out = render(r, 16 * TICK);
    // Tick 8 is frame 48000, which lies inside the block covering 47616 to 48127. The next block
    // starts at 48128, so the checked span from 48512 lies wholly after the mute.
    EXPECT_GT(test::peak(std::span(out).first(8 * TICK)), 0.01f);
    // Muted from the block after tick 8 on.
    EXPECT_EQ(test::peak(std::span(out).subspan(8 * TICK + 512)), 0.f);
}

TEST(OfflineRenderer, ATempoOfZeroStandsStill) {
    Live live;
    for (Step& step : live.patterns().patterns[0].channels[0].steps) step.trigger = true;
    OfflineRenderer r = live.renderer();
    // 9600 frames is more than a sixteenth and a half at 120 BPM, yet nothing sounds and the beat
    // stays at 0.
    EXPECT_EQ(test::peak(render(r, 9600, 0.f)), 0.f);
    EXPECT_EQ(r.engine->beat_position, 0.0);
    EXPECT_EQ(r.engine->step_counter, 1u) << "only the tick at beat 0";
}

TEST(OfflineRenderer, TheFirstHitLandsOnItsSampleAtEveryRate) {
    for (const float rate : {44100.f, 48000.f, 96000.f}) {
        Live live;
        live.patterns().patterns[0].channels[0].steps[8].trigger = true;  // one second in at 120 BPM
        OfflineRenderer r = live.renderer(rate);
        // 1.5 s of output leaves room after the onset at one second.
        const std::vector<float> out = render(r, std::size_t(rate * 1.5f));
        const std::size_t onset = first_sound(out);
        // At each rate, the onset must fall within 64 frames after the step's exact frame.
        EXPECT_GE(onset, std::size_t(rate)) << rate;
        EXPECT_LT(onset, std::size_t(rate) + 64) << rate;
    }
}

}  // namespace
}  // namespace varek::offline_renderer_test
