/*
 * Checks the standalone host that drives a plug-in instance from an audio back-end. Creating the
 * host activates the chosen layout at the back-end's rate and block size. process_block cuts large
 * or event-laden blocks into pieces the instance can take. start_audio and stop_audio run the
 * back-end's loop on an audio thread. The fake plug-in records every call into the shared
 * FakeCalls, which the tests read to see what the host did.
 */
#include "framework/standalone/standalone_host.h"

#include <gtest/gtest.h>

#include <iterator>

#include "../fake_plugin.h"
#include "support/wait_until.h"

namespace varek {
namespace {

// A back-end of a fixed rate and block that delivers nothing by itself.
struct IdleBackend final : AudioBackend {
    float sample_rate() const override { return 48000.f; }
    std::uint32_t max_block_size() const override { return 256; }
    // Sleeps on the stop flag until it turns true; atomic wait returns once the value is no longer
    // false.
    void run(BlockProcessor&, const std::atomic<bool>& stop) override {
        while (!stop.load()) stop.wait(false);
    }
};

// Creates a host over a fresh fake definition, giving null after a failed expectation when
// creation fails.
std::unique_ptr<StandaloneHost> make_host(std::shared_ptr<test::FakeCalls> calls, std::size_t layout,
                                          std::unique_ptr<AudioBackend> backend) {
    // Each definition stays in this static list for the rest of the run and is never removed.
    static std::vector<std::unique_ptr<PluginDefinition>> definitions;  // outlive the hosts
    definitions.push_back(std::make_unique<PluginDefinition>(test::fake_definition(std::move(calls))));
    auto host = StandaloneHost::create(*definitions.back(), layout, std::move(backend));
    EXPECT_TRUE(host.ok()) << host.error();
    return host ? std::move(*host) : nullptr;
}

TEST(StandaloneHost, ActivatesTheChosenLayoutAtTheBackEndsRateAndBlock) {
    auto calls = std::make_shared<test::FakeCalls>();
    auto host = make_host(calls, 1, std::make_unique<IdleBackend>());
    ASSERT_TRUE(host);
    EXPECT_EQ(host->instance().current_layout_index(), 1u);
    EXPECT_TRUE(host->instance().active());
    ASSERT_EQ(calls->initialize.size(), 1u);
    EXPECT_EQ(calls->initialize[0].sample_rate, 48000.f);
    EXPECT_EQ(calls->initialize[0].max_block_size, 256u);
    // Destroying the host deactivates the instance exactly once.
    host.reset();
    EXPECT_EQ(calls->deactivate, 1);
}

TEST(StandaloneHost, ABlockLargerThanTheActivationPlaysInPiecesWithEventsAndPositionMovedAlong) {
    auto calls = std::make_shared<test::FakeCalls>();
    // The body sends a note on its second call, 10 samples into it.
    calls->to_send.push_back({1, note_on_event(10, 9, 36, 1.f)});
    auto host = make_host(calls, 0, std::make_unique<IdleBackend>());
    ASSERT_TRUE(host);
    host->instance().start_processing();

    std::vector<float> left(600), right(600);
    float* outputs[] = {left.data(), right.data()};
    const NoteEvent notes[] = {note_on_event(5, 0, 36, 1.f), note_on_event(300, 0, 37, 1.f),
                               note_on_event(700, 0, 38, 1.f)};
    NoteEventList sent(16);
    BackendBlock block;
    block.audio.frames = 600;
    block.audio.main_output = outputs;
    // Playing at 120 BPM from beat 0, so at 48000 Hz one beat lasts 24000 samples.
    block.transport = {true, 120.0, 0.0};
    block.input_events = notes;
    block.output_events = &sent;
    host->process_block(block);

    // Blocks of 256, 256 and 88 samples, each divided at its note, which
    // then falls on its piece's first sample. An event timed past the
    // block's end plays on its last sample.
    struct Piece {
        std::uint32_t start, frames;
        int note;  // -1: none
    };
    // The 600 frames split at the 256 activation block into 256, 256 and 88. The note at 5 cuts
    // the first block into 5 + 251, and the note at 300 cuts the second into 44 + 212. The note at
    // 700 lies past 600 and moves to frame 599, cutting the last block into 87 + 1.
    const Piece expected[] = {{0, 5, -1},     {5, 251, 36},  {256, 44, -1},
                              {300, 212, 37}, {512, 87, -1}, {599, 1, 38}};
    ASSERT_EQ(calls->pieces.size(), std::size(expected));
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(calls->pieces[i].frames, expected[i].frames);
        // Each piece's position is its start in beats, e.g. the piece at 300 starts at 300 / 24000
        // = 0.0125 beats.
        EXPECT_DOUBLE_EQ(*calls->pieces[i].transport.pos_beats, double(expected[i].start) / 24000.0);
        EXPECT_TRUE(calls->pieces[i].transport.own_clock_free);  // the plug-in's Play is the only one
        if (expected[i].note < 0) {
            EXPECT_TRUE(calls->pieces[i].events.empty());
            continue;
        }
        ASSERT_EQ(calls->pieces[i].events.size(), 1u);
        // Each note is retimed to 0 because the cut falls exactly at the note.
        EXPECT_EQ(calls->pieces[i].events[0].timing, 0u);
        EXPECT_EQ(calls->pieces[i].events[0].note, expected[i].note);
    }
    ASSERT_EQ(sent.size(), 1u);
    // The plug-in sent its note 10 samples into the piece that starts at 5, so the host shifts it
    // back to block time: 5 + 10 = 15.
    EXPECT_EQ(sent[0].timing, 5u + 10u);
    // Every piece wrote its own part of the buffers.
    EXPECT_EQ(left[599], 0.5f);
    // left[599] lies only in the final one-frame piece and right[0] only in the first, so output
    // pointers were moved to each piece's start.
    EXPECT_EQ(right[0], 0.5f);
}

// Counts blocks and says when it has seen enough.
struct CountingBackend final : AudioBackend {
    explicit CountingBackend(std::atomic<int>& blocks) : blocks(blocks) {}
    float sample_rate() const override { return 48000.f; }
    std::uint32_t max_block_size() const override { return 64; }
    void run(BlockProcessor& processor, const std::atomic<bool>& stop) override {
        std::vector<float> left(64), right(64);
        float* outputs[] = {left.data(), right.data()};
        NoteEventList sent(16);
        BackendBlock block;
        block.audio.frames = 64;
        block.audio.main_output = outputs;
        block.output_events = &sent;
        // Processes exactly three blocks, then idles until stop like IdleBackend.
        for (int i = 0; i < 3; ++i) {
            processor.process_block(block);
            blocks.fetch_add(1);
        }
        while (!stop.load()) stop.wait(false);
    }
    std::atomic<int>& blocks;
};

TEST(StandaloneHost, TheAudioThreadRunsTheBackEndUntilStopped) {
    auto calls = std::make_shared<test::FakeCalls>();
    std::atomic<int> blocks{0};
    auto host = make_host(calls, 1, std::make_unique<CountingBackend>(blocks));
    ASSERT_TRUE(host);
    // Runs the back-end's run on the audio thread, which keeps going until stop_audio sets the
    // flag.
    host->start_audio();
    EXPECT_TRUE(host->audio_running());
    EXPECT_TRUE(test::wait_until([&] { return blocks.load() == 3; }));
    host->stop_audio();  // returns only once the back-end's run has
    EXPECT_FALSE(host->audio_running());
    EXPECT_EQ(blocks.load(), 3);
    // Each 64-frame block fits the 64 activation block, so each of the three blocks reaches the
    // plug-in as a single piece.
    EXPECT_EQ(calls->pieces.size(), 3u);
    // Stopping audio also leaves the instance inactive.
    EXPECT_FALSE(host->instance().active());
}

}  // namespace
}  // namespace varek
