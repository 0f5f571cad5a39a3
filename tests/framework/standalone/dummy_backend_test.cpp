/*
 * Tests DummyBackend with a scripted clock and a recording BlockProcessor. run() must call
 * process_block once per period with a full block of the period size and a playing transport that
 * moves by that many samples. It must sleep until a period after each block began, and it must
 * stop once the processor sets the stop flag. The test also checks period_duration's rounding to
 * nanoseconds.
 */
#include "framework/standalone/dummy_backend.h"

#include <gtest/gtest.h>

#include <vector>

#include "../fake_plugin.h"

namespace varek {
namespace {

using namespace std::chrono_literals;

// A clock that only pretends: each block "takes" 3 ms, and a sleep jumps to
// its deadline.
class ScriptedClock final : public BackendClock {
public:
    // Time moves only through spend() and sleep_until(), so the test fully controls the clock.
    time_point now() override { return time_; }
    void sleep_until(time_point deadline) override {
        deadlines.push_back(deadline);
        // A deadline already passed does not move time backward.
        time_ = std::max(time_, deadline);
    }
    void spend(std::chrono::nanoseconds d) { time_ += d; }

    std::vector<time_point> deadlines;

private:
    time_point time_{};
};

// The Recorder stores the start time, frame count and transport of each block. It also checks that
// the input is all zeros, then writes 1 into the first sample of each input channel, so a later
// silent block shows that the backend zeroed the input again.
struct Recorder final : BlockProcessor {
    Recorder(ScriptedClock& clock, std::atomic<bool>& stop, int blocks)
        : clock(clock), stop(stop), blocks(blocks) {}
    void process_block(BackendBlock& block) override {
        starts.push_back(clock.now());
        frames.push_back(block.audio.frames);
        transports.push_back(block.transport);
        input_channels = block.audio.main_input.size();
        output_channels = block.audio.main_output.size();
        aux_ports = block.audio.aux_outputs.size();
        silent_input = true;
        for (float* channel : block.audio.main_input) {
            for (std::uint32_t i = 0; i < block.audio.frames; ++i)
                silent_input = silent_input && channel[i] == 0.f;
            channel[0] = 1.f;  // the next block's input is silent again
        }
        clock.spend(3ms);
        // The stop flag is set inside the last wanted block, and the test expects five deadlines
        // for five blocks, so the backend still sleeps after the block that stops it.
        if (int(frames.size()) == blocks) stop.store(true);
    }
    ScriptedClock& clock;
    std::atomic<bool>& stop;
    int blocks;
    std::vector<BackendClock::time_point> starts;
    std::vector<std::uint32_t> frames;
    std::vector<Transport> transports;
    std::size_t input_channels = 0, output_channels = 0, aux_ports = 0;
    bool silent_input = false;
};

TEST(DummyBackend, OneBlockOfThePeriodSizeEveryPeriodWithThePositionMovingByIt) {
    StandaloneConfig config;  // 48000 Hz, 512 frames, 120 BPM, 4/4
    ScriptedClock clock;
    DummyBackend backend(config, test::FAKE_LAYOUTS[0], clock);
    EXPECT_EQ(backend.sample_rate(), 48000.f);
    EXPECT_EQ(backend.max_block_size(), 512u);
    // 512 / 48000 s is 10.6666… ms, which comes out as 10'666'667 ns.
    EXPECT_EQ(period_duration(512, 48000.f), 10'666'667ns);

    std::atomic<bool> stop{false};
    Recorder recorder(clock, stop, 5);
    backend.run(recorder, stop);

    ASSERT_EQ(recorder.frames.size(), 5u);
    ASSERT_EQ(clock.deadlines.size(), 5u);
    for (std::size_t i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(recorder.frames[i], 512u);
        // Each sleep ends a period after its block began, not after it ended.
        EXPECT_EQ(clock.deadlines[i], recorder.starts[i] + 10'666'667ns);
        if (i > 0) {
            // The 3 ms a block takes is shorter than the period, so the next block starts exactly
            // at the previous deadline.
            EXPECT_EQ(recorder.starts[i], clock.deadlines[i - 1]);
        }
        const Transport& t = recorder.transports[i];
        EXPECT_TRUE(t.playing);
        EXPECT_EQ(t.tempo, 120.0);
        // 512 samples at 48000 Hz and 120 BPM are 512 / 24000 beats.
        EXPECT_DOUBLE_EQ(*t.pos_beats, double(512 * i) / 24000.0);
    }
    EXPECT_EQ(recorder.input_channels, 2u);
    EXPECT_EQ(recorder.output_channels, 2u);
    // The channel and port counts come from FAKE_LAYOUTS[0].
    EXPECT_EQ(recorder.aux_ports, 2u);
    EXPECT_TRUE(recorder.silent_input);
}

TEST(DummyBackend, ThePeriodFollowsRateAndSize) {
    // 2048 / 48000 s is 42.6666… ms and 441 / 44100 s is exactly 10 ms. 64 / 96000 s is 666'666.67
    // ns, and because this gives 666'667, the result is rounded to the nearest nanosecond, not cut
    // off.
    EXPECT_EQ(period_duration(2048, 48000.f), 42'666'667ns);
    EXPECT_EQ(period_duration(441, 44100.f), 10ms);
    EXPECT_EQ(period_duration(64, 96000.f), 666'667ns);
}

}  // namespace
}  // namespace varek
