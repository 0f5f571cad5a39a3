/*
 * Tests SynthEngine's construction, its sample rate changes, and its link to the song worker.
 * EngineOwner builds an engine as its owner would: it keeps the writing sides of the pattern and
 * song buffers and the stores, and starts the worker whose sender the engine holds. The tests
 * check a new engine's defaults and that its queues are reserved up front. They replay
 * sequence_tick to show those reserves hold the busiest pattern. They also check that a recorded
 * edit reaches the song store, that the worker lets go with the engine, and how ChannelMeters
 * packs spectrum bands and envelopes into words.
 */
#include "engine/synth/synth_engine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <thread>
#include <vector>

#include "engine/sequencer/sequence_tick.h"
#include "engine/synth/song_worker.h"
#include "support/wait_until.h"

namespace varek {
namespace {

// The other ends of an engine's handles, as the plug-in object keeps them.
struct EngineOwner {
    // Writing sides kept by the owner; the engine gets the reading sides as pattern_input and
    // song_input.
    PatternBufferInput patterns_in;
    SongBufferInput song_in;
    SongStore song = std::make_shared<Guarded<Song>>();
    PatternChainStore chain = std::make_shared<Guarded<PatternChain>>();
    std::shared_ptr<AudioCommandQueue> commands = std::make_shared<AudioCommandQueue>();
    // Starts at 4, which the first test reads back through the engine's own handle.
    SharedIndex current_pattern = new_shared_index(4);
    SharedFlag record_switch = new_shared_flag(true);
    ChannelFlags mute = new_channel_flags();
    // Every channel starts enabled; the first test expects channel_enabled and audible all true.
    ChannelFlags enable = new_channel_flags(true);
    std::shared_ptr<ChannelMeters> meters = std::make_shared<ChannelMeters>();
    std::shared_ptr<KalidrawMetrics> metrics = std::make_shared<KalidrawMetrics>();
    std::unique_ptr<SynthEngine> engine;

    // 44100 is the rate the first test expects; the export case passes 96000.
    explicit EngineOwner(float sample_rate = 44100.f) {
        auto [pattern_in, pattern_out] = make_pattern_buffer();
        auto [song_input, song_out] = make_song_buffer();
        patterns_in = pattern_in;
        song_in = song_input;
        // start_song_worker shares the owner's song store, chain store and song buffer input with
        // the worker, so their use counts stay above 1 until the engine holding its sender is
        // destroyed.
        engine = std::make_unique<SynthEngine>(sample_rate,
                                               SynthEngineHandles{
                                                   .pattern_input = std::move(pattern_out),
                                                   .command_rx = commands,
                                                   .current_pattern = current_pattern,
                                                   .queued_pattern = new_shared_index(4),
                                                   .song_input = std::move(song_out),
                                                   .song_mode = new_shared_flag(),
                                                   .record_switch = record_switch,
                                                   .song_edit_tx = start_song_worker({song, chain, song_in}),
                                                   .song_index = new_shared_index(),
                                                   .current_step = new_shared_index(),
                                                   .mute = mute,
                                                   .solo = new_channel_flags(),
                                                   .enable = enable,
                                                   .queued_enable = new_channel_enable_requests(),
                                                   .fill = new_shared_flag(),
                                                   .channel_meters = meters,
                                                   .metrics = metrics,
                                               });
    }
};

TEST(SynthEngine, ANewEngineIsStoppedWithTheMasterDefaults) {
    EngineOwner owner;
    const SynthEngine& e = *owner.engine;

    EXPECT_EQ(e.sample_rate, 44100.f);
    for (const Voice& voice : e.voices) EXPECT_EQ(voice.sample_rate(), 44100.f);
    EXPECT_EQ(e.channel_enabled, (std::array<bool, 8>{1, 1, 1, 1, 1, 1, 1, 1}));
    EXPECT_EQ(e.audible, (std::array<bool, 8>{1, 1, 1, 1, 1, 1, 1, 1}));
    EXPECT_EQ(e.arm_flags, (std::array<bool, 8>{}));

    EXPECT_EQ(e.master_gain, 0.8f);
    EXPECT_FALSE(e.comp_enabled);
    EXPECT_EQ(e.comp_threshold, 0.f);
    EXPECT_EQ(e.comp_ratio, 1.f);
    EXPECT_EQ(e.comp_attack, 10.f);
    EXPECT_EQ(e.comp_release, 100.f);
    EXPECT_EQ(e.comp_makeup, 0.f);
    EXPECT_TRUE(e.limit_enabled);
    EXPECT_EQ(e.limit_ceiling, -0.1f);
    EXPECT_EQ(e.limit_release, 100.f);
    EXPECT_EQ(e.compressor.envelope(), 0.f);
    EXPECT_EQ(e.limiter.sample_rate(), 44100.f);
    EXPECT_EQ(e.swing, 0.f);
    EXPECT_EQ(e.groove_template, GrooveTemplate::None);
    EXPECT_FALSE(e.midi_gate_mode);

    // Transport at rest, nothing queued, a full pattern copy still to come.
    EXPECT_EQ(e.beat_position, 0.0);
    // A sum of zero stands for all six counters at rest in one check.
    EXPECT_EQ(e.step_counter + e.entry_tick + e.record_tick + e.song_tick + e.last_tick + e.chain_position,
              0u);
    EXPECT_EQ(e.loop_counts, (std::array<std::uint64_t, 13>{}));
    EXPECT_EQ(e.last_rand_step, UINT64_MAX);
    EXPECT_FALSE(e.patterns_synced);
    EXPECT_FALSE(e.force_full_sync);
    EXPECT_FALSE(e.force_playing);
    EXPECT_TRUE(e.delayed.empty() && e.gates.empty() && e.due.empty() && e.tick_events.empty());
    EXPECT_TRUE(e.midi_note_on.empty() && e.midi_note_off.empty());
    for (const Pattern& pattern : e.patterns) EXPECT_EQ(pattern, default_pattern());
    EXPECT_FALSE(e.shared_patterns);

    // The handles are the owner's cells, not copies.
    EXPECT_EQ(e.current_pattern, owner.current_pattern);
    // The engine reads the 4 the owner stored, through the same cell.
    EXPECT_EQ(e.current_pattern->load(), 4u);
    EXPECT_EQ(e.mute, owner.mute);
    EXPECT_EQ(e.metrics, owner.metrics);
    EXPECT_EQ(e.command_rx, owner.commands);
}

TEST(SynthEngine, TheQueuesAreReservedForTheWorstCaseAtConstruction) {
    EngineOwner owner;
    const SynthEngine& e = *owner.engine;
    // At least 8 × 2 × 255 = 4080 entries, reserved before any audio runs.
    EXPECT_GE(e.tick_events.capacity(), 8u * 2 * 255);
    EXPECT_GE(e.due.capacity(), 8u * 2 * 255);
    EXPECT_GE(e.delayed.capacity(), DELAYED_CAPACITY);
    EXPECT_GE(e.gates.capacity(), GATE_CAPACITY);
    EXPECT_GE(e.midi_note_on.capacity(), MIDI_NOTE_CAPACITY);
    EXPECT_GE(e.midi_note_off.capacity(), MIDI_NOTE_CAPACITY);
    // Nothing has overflowed a reserve yet.
    EXPECT_EQ(e.dropped_queue_entries(), 0u);
}

// Where each hit of the busiest, latest-timed pattern sits in the engine's
// queues: waiting in `delayed` from its tick's sample until it fires, then
// holding a gate timer for its gate. The peaks over a run of ticks must fit
// the reserves.
TEST(SynthEngine, TheReservesHoldTheBusiestPatternAtTheLatestTiming) {
    // Every step of every channel triggers at 32nd rate with 255 ratchets, the micro offset and
    // gate set to 100, so each tick yields the most events at the latest times.
    Pattern pattern = default_pattern();
    for (auto& channel : pattern.channels) {
        channel.step_rate = StepRate::s32;
        for (auto& step : channel.steps) {
            step.trigger = true;
            step.ratchet_count = 255;
            step.micro_offset = 100.f;
            step.gate = 100.f;
        }
    }
    constexpr double RATE = 44100.0;
    // A slow, a middle and a fast tempo; the slow one spreads hits over the most samples and the
    // fast one packs ticks closest.
    for (const float tempo : {20.f, 120.f, 300.f}) {
        // Samples per sixteenth: 44100 × 60 / tempo / 4, e.g. 5512.5 at 120, 33075 at 20, 2205 at
        // 300.
        const double tick_samples = RATE * 60.0 / tempo / 4.0;
        FixedCapacityList<TriggerEvent> events(MAX_TICK_EVENTS);
        TickRandom random(1);
        // (sample, +1/-1) changes of each queue's length.
        std::vector<std::pair<std::uint64_t, int>> waiting;
        std::vector<std::pair<std::uint64_t, int>> gated;
        std::vector<std::uint64_t> fired;
        // Twenty-four ticks, so hits from many ticks overlap in the queues.
        for (std::uint64_t tick = 0; tick < 24; ++tick) {
            sequence_tick(TickContext{pattern, tick, 0, tempo, 100.f, 1.f, GrooveTemplate::Shuffle}, events,
                          random);
            // Every tick fills the event list to MAX_TICK_EVENTS, so no busier pattern exists.
            ASSERT_EQ(events.size(), MAX_TICK_EVENTS);
            // A tick starts at the next whole sample, e.g. tick 1 at 120 is ceil(5512.5) = 5513.
            const auto at = std::uint64_t(std::ceil(double(tick) * tick_samples));
            for (const TriggerEvent& e : events) {
                // A negative offset counts as no wait; the seconds-to-samples product is
                // truncated.
                const auto delay = std::uint64_t(std::max(0.f, e.time_offset) * float(RATE));
                // A hit is in delayed from its tick's sample until it fires.
                waiting.emplace_back(at, 1);
                waiting.emplace_back(at + delay, -1);
                const auto gate = std::uint64_t(*e.gate_seconds * float(RATE));
                // From firing, it holds a gate timer for gate_seconds worth of samples.
                gated.emplace_back(at + delay, 1);
                gated.emplace_back(at + delay + gate, -1);
                fired.push_back(at + delay);
            }
        }
        // Sweeps the sorted changes and keeps the highest running level. Example:
        // (3,+1),(5,+1),(5,−1) sorts to (3,+1),(5,−1),(5,+1), levels 1, 0, 1, peak 1, so a hit
        // leaving and another arriving at one sample count once.
        auto peak = [](std::vector<std::pair<std::uint64_t, int>> changes) {
            std::sort(changes.begin(), changes.end());  // removals before additions at one sample
            long level = 0;
            long highest = 0;
            for (const auto& [sample, change] : changes) highest = std::max(highest, level += change);
            return std::size_t(highest);
        };
        EXPECT_LE(peak(waiting), DELAYED_CAPACITY) << tempo;
        EXPECT_GT(peak(waiting), 2 * MAX_TICK_EVENTS) << tempo;  // more than two ticks' hits do wait
        EXPECT_LE(peak(gated), GATE_CAPACITY) << tempo;

        // The notes of a host block of 8192 samples.
        std::sort(fired.begin(), fired.end());
        // For each note i, lower_bound finds the first note at or after fired[i] + 8192. The
        // difference is the count of notes in the window starting at note i. A busiest window can
        // always be moved to start at a note, so these windows cover the worst case.
        std::size_t most = 0;
        for (std::size_t i = 0; i < fired.size(); ++i) {
            const auto end = std::lower_bound(fired.begin(), fired.end(), fired[i] + 8192);
            most = std::max(most, std::size_t(end - fired.begin()) - i);
        }
        EXPECT_LE(most, MIDI_NOTE_CAPACITY) << tempo;
    }
}

TEST(SynthEngine, ANewSampleRateReachesTheEngineTheDetectorsAndEveryVoice) {
    EngineOwner owner;
    // One call must update the engine, both dynamics processors and all voices.
    owner.engine->set_sample_rate(48000.f);
    const SynthEngine& e = *owner.engine;
    EXPECT_EQ(e.sample_rate, 48000.f);
    EXPECT_EQ(e.compressor.sample_rate(), 48000.f);
    EXPECT_EQ(e.limiter.sample_rate(), 48000.f);
    for (const Voice& voice : e.voices) EXPECT_EQ(voice.sample_rate(), 48000.f);

    // An engine built for an export starts at its own rate throughout.
    EngineOwner export_owner(96000.f);
    EXPECT_EQ(export_owner.engine->compressor.sample_rate(), 96000.f);
    EXPECT_EQ(export_owner.engine->limiter.sample_rate(), 96000.f);
    for (const Voice& voice : export_owner.engine->voices) EXPECT_EQ(voice.sample_rate(), 96000.f);
}

TEST(SynthEngine, RecordedEditsReachTheSongAndTheWorkerEndsWithTheEngine) {
    EngineOwner owner;
    SynthEngine& engine = *owner.engine;
    // Sent from another thread, as the audio thread would.
    std::thread audio([&engine] {
        EXPECT_TRUE(engine.song_edit_tx.try_send(
            SongEdit::SetParam{12, 6, 4000.f, lane_param_id(LaneParam::Filter)}));
    });
    audio.join();

    // The edit appears in the song buffer's reading side only after the worker applied it and
    // published a snapshot.
    ASSERT_TRUE(test::wait_until([&engine] {
        const SongSnapshot& snapshot = engine.song_input.read();
        const auto block = snapshot.song.automation.find(12);
        return block != snapshot.song.automation.end() && block->second.channels[6] &&
               block->second.channels[6]->params.count(LaneParam::Filter) == 1;
    }));
    // The store holds the same value as the published snapshot.
    EXPECT_EQ(owner.song->lock()->automation.at(12).channels[6]->params.at(LaneParam::Filter), 4000.f);

    // Destroying the engine drops song_edit_tx, its end of the edit channel.
    owner.engine.reset();
    // The worker has ended and let go of the song store, the chain and the
    // buffer's writing side.
    EXPECT_EQ(owner.song.use_count(), 1);
    EXPECT_EQ(owner.chain.use_count(), 1);
    EXPECT_EQ(owner.song_in.use_count(), 1);
}

TEST(ChannelMeters, BandsAndEnvelopesPackAsTheDisplaysReadThem) {
    std::array<float, 16> levels{};
    // A ramp from 0 to 1 over the 16 bands, with three bands overwritten below.
    for (std::size_t band = 0; band < 16; ++band) levels[band] = float(band) / 15.f;
    levels[3] = 2.f;            // above full scale
    levels[6] = -0.5f;          // negative
    levels[9] = std::nanf("");  // broken
    const auto words = pack_spectrum(levels);
    // Band 4k + b sits in bits 8b..8b+7 of word k.
    EXPECT_EQ(words[0], 0xFF'22'11'00u);  // bands 0..3: 0, 17, 34, 255
    // Band 5 is 5/15, and 1/3 × 255 = 85.
    EXPECT_EQ(spectrum_band(words, 5), 85);
    // Negative and NaN levels both pack as 0.
    EXPECT_EQ(spectrum_band(words, 6), 0);
    EXPECT_EQ(spectrum_band(words, 9), 0);
    // Band 15 is 15/15 = 1, full scale, 255.
    EXPECT_EQ(spectrum_band(words, 15), 255);
    // Band 3 overflows to 255, and so does band 15 in the top byte of word 3 (4 × 3 + 3).
    EXPECT_EQ(words[3] >> 24, 255u);

    struct Case {
        float level;
        std::uint8_t stage;
        std::uint32_t word;
    };
    // The stage sits in the top byte, the level in the low 24 bits. 1.0 gives 0xFFFFFF, 0.5 gives
    // 0x7FFFFF (8388607.5 truncated), above 1 clamps to full, and negative or NaN to 0.
    const Case cases[] = {
        {0.f, 0, 0u},
        {1.f, 1, 0x01'FFFFFFu},
        {0.5f, 2, 0x02'7FFFFFu},
        {1.5f, 3, 0x03'FFFFFFu},
        {-0.2f, 4, 0x04'000000u},
        {std::nanf(""), 4, 0x04'000000u},
    };
    for (const Case& c : cases) {
        const std::uint32_t word = pack_mod_env(c.level, c.stage);
        EXPECT_EQ(word, c.word) << c.level;
        EXPECT_EQ(mod_env_stage(word), c.stage);
    }
    // Unpacking the level gives 0.25 back to within 1e-7.
    EXPECT_NEAR(mod_env_level(pack_mod_env(0.25f, 2)), 0.25f, 1e-7f);
}

}  // namespace
}  // namespace varek
