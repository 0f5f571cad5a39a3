// The engine's clock, chains and firing, measured on the MIDI notes the
// engine sends: each note-on carries the sample its hit fired at.

#include <gtest/gtest.h>

#include <cmath>
#include <numeric>

#include "engine/sequencer/chain_length.h"
#include "support/dsp_probe.h"
#include "support/engine_harness.h"

namespace varek::test::engine_clock_test {
namespace {

constexpr std::uint64_t SIXTEENTH = 6000;  // samples at 120 BPM and 48 kHz
constexpr std::uint8_t NOTE_1 = 36;        // channel 1

std::vector<std::uint64_t> multiples(std::uint64_t step, std::size_t count, std::uint64_t from = 0) {
    std::vector<std::uint64_t> v(count);
    for (std::size_t k = 0; k < count; ++k) v[k] = from + k * step;
    return v;
}

TEST(EngineClock, StepsFireEverySixteenthOnTheirSample) {
    EngineHarness h;
    h.publish(every_sixteenth());
    // Host blocks of 256 never line up with the 6,000-sample ticks.
    const Played played = h.play(16 * SIXTEENTH, true, 120.f, 256);
    EXPECT_EQ(played.starts(NOTE_1), multiples(SIXTEENTH, 16));
    for (const NoteAt& n : played.note_on) EXPECT_EQ(n.velocity, 1.f);
    EXPECT_EQ(h.engine().current_step->load(), 15u);
}

TEST(EngineClock, SwingAndMicroOffsetsDelayTheirHits) {
    EngineHarness h;
    PatternSet set;
    auto& steps = set.patterns[0].channels[0].steps;
    steps[1].trigger = true;  // an odd tick: swung
    steps[2].trigger = true;  // an even tick with half a sixteenth of micro offset
    steps[2].micro_offset = 50.f;
    h.publish(set);
    h.engine().swing = 50.f;
    const auto starts = h.play(4 * SIXTEENTH).starts(NOTE_1);
    ASSERT_EQ(starts.size(), 2u);
    // 50 % swing moves an odd sixteenth by 0.33 x 50 % of its 0.125 s: 990 samples.
    EXPECT_NEAR(double(starts[0]), double(SIXTEENTH + 990), 1.0);
    // 0.0625 s at 48 kHz.
    EXPECT_EQ(starts[1], 2 * SIXTEENTH + 3000);
}

TEST(EngineClock, ChainLengthIsTheLongestChannelInTicks) {
    Pattern pattern = default_pattern();
    EXPECT_EQ(chain_length(pattern), 16u);
    pattern.channels[5].step_rate = StepRate::s8;
    EXPECT_EQ(chain_length(pattern), 32u);
    for (auto& channel : pattern.channels) {
        channel.step_rate = StepRate::s32;
        channel.length = 15;
    }
    EXPECT_EQ(chain_length(pattern), 8u);
    for (auto& channel : pattern.channels) channel.length = 0;
    EXPECT_EQ(chain_length(pattern), 0u);
    // Lengths from a file never wrap the loop round to something short.
    pattern.channels[2].length = U64_MAX;
    pattern.channels[2].step_rate = StepRate::s1;
    EXPECT_EQ(chain_length(pattern), U64_MAX);
    pattern.channels[2].step_rate = StepRate::s32;
    EXPECT_EQ(chain_length(pattern), U64_MAX / 2 + 1);
}

TEST(EngineClock, AQueuedPatternStartsAfterTheLoopEnds) {
    EngineHarness h;
    PatternSet set = every_sixteenth(1, 0);
    for (auto& step : set.patterns[3].channels[1].steps) step.trigger = true;
    h.publish(set);
    h.current_pattern->store(1);
    h.queued_pattern->store(1);
    h.play(4 * SIXTEENTH);
    h.queued_pattern->store(3);
    const Played played = h.play(20 * SIXTEENTH - 4 * SIXTEENTH);
    EXPECT_EQ(played.starts(NOTE_1), multiples(SIXTEENTH, 12, 4 * SIXTEENTH));
    EXPECT_EQ(played.starts(NOTE_1 + 1), multiples(SIXTEENTH, 4, 16 * SIXTEENTH));
    EXPECT_EQ(h.current_pattern->load(), 3u);
    EXPECT_EQ(h.engine().step_counter, 4u);
    EXPECT_EQ(h.engine().loop_counts[1], 0u);  // the loop that led to the switch is not counted
}

TEST(EngineClock, APatternChainMovesOnAtEachLoopEnd) {
    EngineHarness h;
    PatternSet set = every_sixteenth(2, 0);
    for (auto& step : set.patterns[5].channels[1].steps) step.trigger = true;
    h.publish(set);
    h.publish_song(Song{}, PatternChain{2, 5, 2});
    h.play(256, false);  // stopped: the chain's first entry becomes current
    EXPECT_EQ(h.current_pattern->load(), 2u);

    const std::uint64_t start = h.now;
    const Played played = h.play(64 * SIXTEENTH);
    // 2, 5, 2, then round to the first entry again.
    std::vector<std::uint64_t> pattern_2 = multiples(SIXTEENTH, 16);
    for (std::uint64_t t : multiples(SIXTEENTH, 32, 32 * SIXTEENTH)) pattern_2.push_back(t);
    EXPECT_EQ(played.starts(NOTE_1, start), pattern_2);
    EXPECT_EQ(played.starts(NOTE_1 + 1, start), multiples(SIXTEENTH, 16, 16 * SIXTEENTH));
    EXPECT_EQ(h.engine().chain_position, 0u);

    // Out of step, the first entry that plays the current pattern leads on.
    h.engine().chain_position = 7;
    const Played next = h.play(16 * SIXTEENTH);
    EXPECT_EQ(h.current_pattern->load(), 5u);
    EXPECT_EQ(h.engine().chain_position, 1u);
    EXPECT_EQ(next.starts(NOTE_1 + 1).size(), 16u);
}

TEST(EngineClock, TheSongChainWrapsItsPositionAndCountsLoops) {
    EngineHarness h;
    Song song;
    song.patterns = {0, 1};
    // Automation of channel 3's mute at song positions 17 and 33 (33 is
    // never reached: the position goes back to 0 after 32 ticks).
    song.set_channel_automation(17, 3, true, std::nullopt, LANE_PARAM_NONE_ID, 0.f);
    song.set_channel_automation(33, 4, true, std::nullopt, LANE_PARAM_NONE_ID, 0.f);
    h.publish_song(song);
    h.song_mode->store(true);

    std::vector<std::uint64_t> positions;
    for (int tick = 0; tick < 64; ++tick) {
        h.play(SIXTEENTH);
        positions.push_back(h.engine().song_tick - 1);  // the key the tick played
    }
    std::vector<std::uint64_t> expected(32);
    std::iota(expected.begin(), expected.end(), 0);
    expected.insert(expected.end(), expected.begin(), expected.end());
    EXPECT_EQ(positions, expected);
    EXPECT_EQ(h.engine().loop_counts[0], 2u);
    EXPECT_EQ(h.engine().loop_counts[1], 1u);  // its second pass is still running
    EXPECT_TRUE((*h.mute)[3].load());
    EXPECT_FALSE((*h.mute)[4].load());
}

TEST(EngineClock, ChainEntriesBeyondThePatternsPlaySixteenTicksOfNothing) {
    struct Case {
        bool song;
        std::uint64_t entry;
    };
    for (const Case c : {Case{true, 13}, Case{true, 200}, Case{false, 13}, Case{false, UINT64_MAX}}) {
        EngineHarness h;
        h.publish(every_sixteenth(0, 0));
        h.song_mode->store(c.song);
        Song song;
        song.patterns = {c.entry, 0};
        h.publish_song(song, c.song ? PatternChain{} : PatternChain{c.entry, 0});
        h.play(256, false);
        const std::uint64_t start = h.now;
        const Played played = h.play(20 * SIXTEENTH);
        EXPECT_EQ(played.starts(NOTE_1, start), multiples(SIXTEENTH, 4, 16 * SIXTEENTH))
            << c.entry << " song " << c.song;
    }
}

TEST(EngineClock, APatternOfSilentChannelsLoopsEveryTick) {
    EngineHarness h;
    PatternSet set = every_sixteenth(1, 0);
    for (auto& channel : set.patterns[0].channels) channel.length = 0;
    h.publish(set);
    h.queued_pattern->store(1);
    const Played played = h.play(4 * SIXTEENTH);
    // Tick 0 plays the empty pattern; at tick 1 its loop has ended.
    EXPECT_EQ(played.starts(NOTE_1), multiples(SIXTEENTH, 3, SIXTEENTH));
}

TEST(EngineClock, AfterAStopTheFirstStepPlaysAtOnceFromBeatZero) {
    EngineHarness h;
    h.publish(every_sixteenth());
    h.play(3 * SIXTEENTH + 100);
    h.play(512, false);
    const std::uint64_t restart = h.now;
    Played played =
        h.block(256, TransportInput{.playing = true, .tempo = 120.f, .position_valid = true, .beats = 0.0});
    ASSERT_FALSE(played.note_on.empty());
    EXPECT_EQ(played.note_on.front().sample, restart);

    // A count-in before beat 0 plays nothing until the bar starts.
    h.play(512, false);
    const std::uint64_t count_in = h.now;
    played =
        h.block(256, TransportInput{.playing = true, .tempo = 120.f, .position_valid = true, .beats = -0.5});
    EXPECT_TRUE(played.note_on.empty());
    played = h.play(2 * SIXTEENTH);
    ASSERT_FALSE(played.note_on.empty());
    EXPECT_NEAR(double(played.note_on.front().sample), double(count_in + 2 * SIXTEENTH), 1.0);
}

TEST(EngineClock, GatesEndWithANoteOffAndAStopEndsTheRunningOnes) {
    EngineHarness h;
    PatternSet set;
    set.patterns[0].channels[0].steps[0].trigger = true;
    set.patterns[0].channels[0].steps[0].gate = 50.f;  // 3,000 samples
    set.patterns[0].channels[0].steps[1].trigger = true;
    set.patterns[0].channels[0].steps[1].gate = 100.f;  // 6,000 samples
    h.publish(set);
    Played played = h.play(SIXTEENTH + 1000);
    ASSERT_EQ(played.note_off.size(), 1u);
    EXPECT_EQ(played.note_off[0].sample, 3000u);
    EXPECT_EQ(played.note_off[0].note, NOTE_1);

    // The second gate still runs when the transport stops.
    played = h.play(256, false);
    ASSERT_EQ(played.note_off.size(), 1u);
    EXPECT_EQ(played.note_off[0].sample, SIXTEENTH + 1000);
    EXPECT_TRUE(h.engine().gates.empty());
    EXPECT_TRUE(h.play(256, false).note_off.empty());
}

TEST(EngineClock, AQueuedEnableWaitsForTheNextLoop) {
    EngineHarness h;
    h.publish(every_sixteenth());
    (*h.enable)[0].store(false);
    h.play(4 * SIXTEENTH);
    (*h.queued_enable)[0].store(std::uint8_t(QueuedEnable::Enable));
    const Played played = h.play(14 * SIXTEENTH);
    // The first tick of the next loop already plays.
    EXPECT_EQ(played.starts(NOTE_1), multiples(SIXTEENTH, 2, 16 * SIXTEENTH));
    EXPECT_TRUE((*h.enable)[0].load());
    EXPECT_EQ((*h.queued_enable)[0].load(), 0u);
}

TEST(EngineClock, MidiGateModePlaysArmedChannelsOnly) {
    EngineHarness h;
    h.publish(every_sixteenth());
    h.engine().midi_gate_mode = true;
    EXPECT_TRUE(h.play(2 * SIXTEENTH).note_on.empty());
    h.engine().handle_note_on(FIRST_ARM_NOTE, 1.f, true);
    EXPECT_EQ(h.play(2 * SIXTEENTH).starts(NOTE_1).size(), 2u);
    h.engine().handle_note_off(FIRST_ARM_NOTE);
    EXPECT_TRUE(h.play(2 * SIXTEENTH).note_on.empty());
}

TEST(EngineClock, EventsDueTogetherFireLastInFirstOut) {
    EngineHarness h;
    PatternSet set;
    set.patterns[0].channels[2].steps[0].trigger = true;
    set.patterns[0].channels[5].steps[0].trigger = true;
    h.publish(set);
    const Played played = h.play(256);
    ASSERT_EQ(played.note_on.size(), 2u);
    EXPECT_EQ(played.note_on[0].note, NOTE_1 + 5);
    EXPECT_EQ(played.note_on[1].note, NOTE_1 + 2);
    EXPECT_EQ(played.note_on[0].sample, played.note_on[1].sample);
}

// Channel 0 (a long 1 kHz tone through `filter`) from one tone period
// before channel 1 is hit at frame `hit` until `after_seconds` after it, in
// host blocks of 100 frames, so that the hit lands anywhere on the voices'
// 64-frame grid; `choke`: both channels share a choke group. `setup`
// changes channel 0's record further.
struct ChokeScene {
    float rate = 48000.f;
    std::size_t hit = 704;
    FilterVoiceParams filter{};
    bool choke = true;
    void (*setup)(VoiceParams&) = nullptr;
    float after_seconds = 0.02f;
};

std::size_t tone_period(float rate) {
    return std::size_t(std::lround(rate / 1000.f));
}

std::vector<float> tone_around_hit(const ChokeScene& scene) {
    EngineHarness h(scene.rate);
    h.params[0] = plain_sine(1000.f, 2000.f);
    h.params[0].noise.decay = 2000.f;
    h.params[0].choke_group = 1;
    h.params[0].filter = scene.filter;
    if (scene.setup != nullptr) scene.setup(h.params[0]);
    h.params[1] = plain_sine(300.f, 100.f);
    h.params[1].choke_group = scene.choke ? 1 : 0;
    h.play(64, false);
    h.engine().trigger_channel(0, ChannelHit{});
    const std::size_t period = tone_period(scene.rate);
    h.play(scene.hit - 64 - period, false, 120.f, 100);
    std::vector<float> out = h.play(period, false, 120.f, 100).channel_l[0];
    h.engine().trigger_channel(1, ChannelHit{});
    const Played after = h.play(std::size_t(scene.after_seconds * scene.rate), false, 120.f, 100);
    const Voice& voice = h.engine().voices[0];
    if (scene.choke) {
        EXPECT_TRUE(voice.amp_env.idle());
        EXPECT_TRUE(voice.noise_env.idle());
        EXPECT_NE(voice.pitch_env.stage, EnvelopeStage::Release);  // left alone
    }
    out.insert(out.end(), after.channel_l[0].begin(), after.channel_l[0].end());
    return out;
}

std::vector<float> tone_after_hit(float rate, std::size_t hit, bool choke) {
    const std::vector<float> around = tone_around_hit({.rate = rate, .hit = hit, .choke = choke});
    return {around.begin() + std::ptrdiff_t(tone_period(rate)), around.end()};
}

// A choke cuts the other channel at the choking hit's own frame, also in the
// middle of the 64-frame block the voice has rendered already: against the
// tone left alone, the choked one falls linearly to silence in 5 ms at every
// rate. At 8 kHz the voice's filter, wide open, still sits at 3.92 kHz.
TEST(EngineClock, AChokeFallsToSilenceIn5MsFromTheHitsOwnFrame) {
    for (const float rate : {8000.f, 44100.f, 192000.f}) {
        for (const std::size_t off_grid : {1u, 37u, 63u}) {
            SCOPED_TRACE(testing::Message() << rate << " Hz, " << off_grid << " frames into a block");
            const std::vector<float> alone = tone_after_hit(rate, 704 + off_grid, false);
            const std::vector<float> choked = tone_after_hit(rate, 704 + off_grid, true);
            const float level = peak(alone);
            ASSERT_GT(level, 0.5f);
            // The fall in eighths: the level against the tone left alone
            // follows 1 - t / (5 ms) from the hit's frame on.
            const float fall = 0.005f * rate;
            const std::size_t eighth = std::size_t(fall) / 8;
            for (std::size_t k = 0; k < 8; ++k) {
                double choked_energy = 0.0, alone_energy = 0.0, gain_energy = 0.0;
                for (std::size_t t = k * eighth; t < (k + 1) * eighth; ++t) {
                    choked_energy += double(choked[t]) * choked[t];
                    alone_energy += double(alone[t]) * alone[t];
                    const double gain = 1.0 - double(t + 1) / fall;
                    gain_energy += gain * gain * alone[t] * alone[t];
                }
                EXPECT_NEAR(std::sqrt(choked_energy / alone_energy), std::sqrt(gain_energy / alone_energy),
                            0.03)
                    << "eighth " << k;
            }
            // Nothing the filter held comes back: 60 dB down from 5 ms on.
            EXPECT_LT(peak(std::span(choked).subspan(std::size_t(std::ceil(fall)))), 1e-3f * level);
        }
    }
}

// The tone's level (its peak over one period) from the period before the
// hit on: through a low-pass, a high-pass that keeps only a trace of the
// tone and a resonant low-pass, at 8, 44.1 and 192 kHz, a choke on the grid
// or off it never lets the level rise, and leaves nothing 60 dB below the
// level at the hit from 5 ms on (no burst of what the filter still held at
// the next block).
TEST(EngineClock, AChokeThroughAFilterNeverRisesAndIsGoneAfter5Ms) {
    struct Filter {
        const char* name;
        FilterVoiceParams params;
    };
    const Filter filters[] = {
        {"low-pass 1.5 kHz", {.cutoff = 1500.f, .mode = std::uint8_t(FilterMode::LowPass)}},
        {"high-pass 6 kHz", {.cutoff = 6000.f, .mode = std::uint8_t(FilterMode::HighPass)}},
        {"resonant low-pass 1.5 kHz",
         {.cutoff = 1500.f, .res = 0.9f, .mode = std::uint8_t(FilterMode::LowPass)}},
    };
    for (const float rate : {8000.f, 44100.f, 192000.f}) {
        // Some 25 ms into the note, where the filter has settled.
        const std::size_t grid = 64 * std::size_t(0.025f * rate / 64.f);
        for (const Filter& filter : filters) {
            for (const std::size_t off_grid : {0u, 1u, 37u, 63u}) {
                SCOPED_TRACE(testing::Message()
                             << filter.name << ", " << rate << " Hz, " << off_grid << " frames into a block");
                const std::vector<float> x =
                    tone_around_hit({.rate = rate, .hit = grid + off_grid, .filter = filter.params});
                const std::size_t period = tone_period(rate);
                float level = peak(std::span(x).first(period));
                ASSERT_GT(level, 1e-5f);
                const float at_hit = level;
                const std::size_t fall = std::size_t(std::ceil(0.005f * rate));
                for (std::size_t from = period; from < period + fall; from += period) {
                    const float next = peak(std::span(x).subspan(from, period));
                    EXPECT_LE(next, level * 1.01f) << "at frame " << from - period << " after the hit";
                    level = next;
                }
                EXPECT_LT(peak(std::span(x).subspan(period + fall)), 1e-3f * at_hit);
            }
        }
    }
}

// The delay and the reverbs take the falling sound and ring out; what the
// effects before them hold (here a chorus) falls with the voice. The tone
// starts at frame 64 and is choked 30 ms later, off the grid; its echo
// comes 200 ms after it.
TEST(EngineClock, AChokedChannelsDelayEchoesTheFallAndNothingElseRings) {
    constexpr float RATE = 48000.f;
    constexpr std::size_t HIT = 64 * 23 + 37;
    constexpr std::size_t ECHO = 9600;
    const auto chorus_and_delay = [](VoiceParams& p) {
        p.fx.chorus_mix = 0.5f;
        p.fx.delay_send = 0.5f;
        p.fx.delay_feedback = 0.f;
        p.fx.delay_time = 200.f;
    };
    const std::vector<float> x =
        tone_around_hit({.rate = RATE, .hit = HIT, .setup = chorus_and_delay, .after_seconds = 0.25f});
    const std::size_t period = tone_period(RATE);
    const std::size_t fall = 240;
    // Frame f of the engine's output sits at x[f - HIT + period].
    const auto at = [&](std::size_t frame) { return frame + period - HIT; };
    const float level = peak(std::span(x).first(period));
    ASSERT_GT(level, 0.3f);
    // Between the fall's end and the first echo of the note: nothing.
    EXPECT_LT(peak(std::span(x).subspan(at(HIT + fall), 64 + ECHO - HIT - fall)), 1e-3f * level);
    // The echo of the note up to the choke, then of its fall, then nothing.
    EXPECT_GT(peak(std::span(x).subspan(at(64 + ECHO), HIT - 64)), 0.2f * level);
    EXPECT_LT(peak(std::span(x).subspan(at(HIT + ECHO + fall + 64))), 1e-3f * level);
}

// A hit on the choked channel during its fall ends the fall: the new note
// (a slow attack) plays in full, and nothing of the level the resonant
// filter held before the choke comes back as it starts.
TEST(EngineClock, AHitDuringAChokesFallStartsAFreshNote) {
    EngineHarness h(48000.f);
    h.params[0] = plain_sine(1000.f, 2000.f);
    h.params[0].osc.attack = 20.f;
    h.params[0].choke_group = 1;
    h.params[0].filter = {.cutoff = 1500.f, .res = 0.9f};
    h.params[1] = plain_sine(300.f, 100.f);
    h.params[1].choke_group = 1;
    h.play(64, false);
    h.engine().trigger_channel(0, ChannelHit{});
    h.play(64 * 20 + 37 - 48, false, 120.f, 100);
    const float level = peak(h.play(48, false, 120.f, 100).channel_l[0]);  // the last ms
    h.engine().trigger_channel(1, ChannelHit{});
    h.play(48, false, 120.f, 100);
    const float falling = peak(h.play(48, false, 120.f, 100).channel_l[0]);  // the second ms of the fall
    ASSERT_LT(falling, 0.9f * level);
    h.engine().trigger_channel(0, ChannelHit{});
    const Played again = h.play(1200, false, 120.f, 100);  // 25 ms
    EXPECT_LT(peak(std::span(again.channel_l[0]).first(24)), falling);
    EXPECT_GT(peak(std::span(again.channel_l[0]).subspan(960)), 0.5f * level);
}

}  // namespace
}  // namespace varek::test::engine_clock_test
