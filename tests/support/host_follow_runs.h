#pragma once
// A DAW's transport as the host-following tests drive it through the CLAP
// and VST3 hosts: the blocks of a run with the host's position at each
// block's first sample, the pattern those runs play, and what was heard (the
// sequencer's MIDI notes and its channel outputs) on one timeline of
// absolute samples. The format tests only turn a block into their ABI's
// transport record and read back notes and audio.

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <vector>

#include "models/pattern_set.h"
#include "support/busy_patterns.h"

namespace varek::test {

// 120 BPM at 48 kHz: a sixteenth is 6,000 samples, a 4/4 bar 96,000.
inline constexpr double FOLLOW_RATE = 48000.0;
inline constexpr double FOLLOW_TEMPO = 120.0;
inline constexpr std::uint64_t FOLLOW_SIXTEENTH = 6000;
inline constexpr std::uint64_t FOLLOW_BAR = 16 * FOLLOW_SIXTEENTH;
inline constexpr std::uint32_t FOLLOW_BLOCK = 512;

// The sequencer's notes: 36 + channel.
inline constexpr std::int16_t KICK_NOTE = 36;   // channel 1
inline constexpr std::int16_t SNARE_NOTE = 37;  // channel 2

// Pattern 0: channel 1 on steps 0, 4, 8 and 12, channel 2 on step 2, of 16.
PatternSet kick_and_snare_set();

struct HostLoop {
    double start = 0.0;  // beats
    double end = 0.0;
};

struct HostBlock {
    std::uint32_t frames = 0;
    double beats = 0.0;  // the host's position at the block's first sample
    std::optional<HostLoop> loop;
};

// Plays from `start` beats for `samples` samples in blocks of FOLLOW_BLOCK.
std::vector<HostBlock> straight_run(double start, std::uint64_t samples);

// A DAW loop over beats [0, 4), `passes` times from beat 0. Like a host, it
// divides the block that holds the loop's end there and starts the next
// piece at the loop's start.
std::vector<HostBlock> looped_run(int passes);

// Appends `more` to `run`.
void append(std::vector<HostBlock>& run, const std::vector<HostBlock>& more);

// What a run gave.
struct Heard {
    std::vector<std::uint64_t> kicks, snares;  // note-on samples
    std::vector<float> channel_1, channel_2;   // the "Ch 1" and "Ch 2" outputs, left

    // Block-relative note-on `offset` of `key` in the block that starts at `start`.
    void note_on(std::uint64_t start, std::uint32_t offset, std::int16_t key);
    void audio(const float* channel_1_left, const float* channel_2_left, std::uint32_t frames);

    // Largest |sample| of a channel output in [from, to).
    float peak(const std::vector<float>& channel, std::uint64_t from, std::uint64_t to) const;
    // Root mean square of a channel output in [from, to).
    double rms(const std::vector<float>& channel, std::uint64_t from, std::uint64_t to) const;
};

// `first`, `first + step`, ... below `end`.
std::vector<std::uint64_t> every(std::uint64_t first, std::uint64_t step, std::uint64_t end);

// One way a DAW drives the transport, and where the hits must land.
struct FollowCase {
    const char* name;
    std::vector<HostBlock> run;
    bool host_sync = true;
    std::vector<std::uint64_t> kicks, snares;
    // Every bar sounds alike (a loop): channel 1's level per bar.
    bool bars_alike = false;
};

// A one-bar loop, a start at beat 6, the same start without host sync, a
// position that wobbles back by less than a tick, and a long jump forward.
std::vector<FollowCase> follow_cases();

// Readies a loaded instance of either format for `c`: host sync as `c`
// says, the sequencer's run switch on, the kick-and-snare pattern through
// the state, processing at 48 kHz.
template <class Instance>
void ready_for(Instance& instance, const FollowCase& c) {
    instance.set_param("host_sync", c.host_sync ? 1.0 : 0.0);
    instance.set_param("seq_run", 1.0);
    EXPECT_TRUE(instance.load_state(state_with_patterns(instance.save_state(), kick_and_snare_set())));
    EXPECT_TRUE(instance.start(FOLLOW_RATE, FOLLOW_BLOCK));
}

// Plays `c` on a readied instance: `run_block(block, heard, start)`
// processes one block, which starts at sample `start`, through the format's
// ABI and hands its note-ons to `heard`; the block's "Ch 1" and "Ch 2"
// outputs are taken after it.
template <class Instance, class RunBlock>
Heard play_case(Instance& instance, const FollowCase& c, RunBlock run_block) {
    Heard heard;
    ready_for(instance, c);
    std::uint64_t now = 0;
    for (const HostBlock& block : c.run) {
        run_block(block, heard, now);
        heard.audio(instance.audio().output(1, 0), instance.audio().output(2, 0), block.frames);
        now += block.frames;
    }
    return heard;
}

// The notes exactly where `c` wants them, and channel 2 sounding at each of
// its notes (and channel 1 alike in every bar where `c` says so).
void expect_heard(const FollowCase& c, const Heard& heard);

}  // namespace varek::test
