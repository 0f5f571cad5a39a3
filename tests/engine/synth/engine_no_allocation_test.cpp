// The audio thread's promise: a minute of a busy pattern set, with the
// editor publishing the set before every block (now and then with lanes
// taken away, given back or moved to other channels), recorded automation,
// played and arm notes, auditions, sample loads and song-mode automation,
// makes no heap call inside the engine: no operator new and no operator
// delete.

#include <gtest/gtest.h>

#include "support/allocation_count.h"
#include "support/dsp_probe.h"
#include "support/engine_harness.h"

namespace varek::test::engine_no_allocation_test {
namespace {

// A low rate keeps the minute quick to render; what the audio path
// allocates does not depend on the rate.
constexpr float RATE = 16000.f;
constexpr std::size_t BLOCK = 128;
constexpr std::size_t SECONDS = 60;

// Every channel busy: most steps on, ratchets, gates, micro timing, trig
// conditions, randomize flags, lanes with random steps, loop
// auto-randomization and slices, on four chained patterns and the fill.
PatternSet busy_set(SeededRandom& rng) {
    PatternSet set;
    for (std::size_t p = 0; p < 13; ++p) {
        if (p >= 4 && p != 12) continue;
        for (std::size_t c = 0; c < 8; ++c) {
            ChannelPattern& channel = set.patterns[p].channels[c];
            channel.length = 16 + 4 * ((p + c) % 3);
            channel.step_rate = StepRate((p + c) % 4);
            for (Step& step : channel.steps) {
                step.trigger = rng.chance(0.7);
                step.probability = rng.chance(0.3) ? rng.uniform(0.2f, 1.f) : 1.f;
                step.volume = rng.uniform(0.3f, 1.f);
                step.ratchet_count = std::uint8_t(rng.uniform_int(1, 4));
                step.micro_offset = rng.uniform(-100.f, 100.f);
                if (rng.chance(0.5)) step.gate = rng.uniform(0.f, 100.f);
                if (rng.chance(0.2)) step.morph = rng.uniform(0.f, 1.f);
                step.pitch_offset = rng.uniform(-5.f, 5.f);
                step.trig_condition = rng.chance(0.2) ? TrigCondition::ratio(1, 2) : TrigCondition::none();
                step.rnd_volume = rng.chance(0.2);
                step.rnd_gate = rng.chance(0.1);
                step.rnd_ratchet = rng.chance(0.1);
                step.rnd_slice = rng.chance(0.1);
            }
            for (const LaneParam lane : {LaneParam::Filter, LaneParam::Decay, LaneParam::DelaySend}) {
                channel.param_lanes[lane] = std::vector<float>(64, rng.uniform(0.f, 1.f));
                channel.param_lanes_rnd[lane] = std::vector<bool>(64, rng.chance(0.5));
            }
            channel.auto_rand_lanes[c % 12].enabled = true;
            channel.param_lane_auto_rand[LaneParam::Filter].enabled = c % 2 == 0;
            channel.slice_boundaries = {{0.f, 30.f}, {30.f, 100.f}};
            channel.slice_auto_rand.enabled = c == 3;
        }
    }
    return set;
}

// The busy set with one lane fewer on every channel of every pattern: its
// values, random flags and loop randomization gone.
PatternSet with_a_lane_removed(PatternSet set) {
    for (Pattern& pattern : set.patterns) {
        for (ChannelPattern& channel : pattern.channels) {
            channel.param_lanes.erase(LaneParam::DelaySend);
            channel.param_lanes_rnd.erase(LaneParam::DelaySend);
            channel.param_lane_auto_rand.erase(LaneParam::Filter);
        }
    }
    return set;
}

// The busy set with the first four channels' Decay lanes (and their Filter
// loop randomization) moved to the last four channels' Pan, where no lane
// was before.
PatternSet with_lanes_moved(PatternSet set) {
    for (Pattern& pattern : set.patterns) {
        for (std::size_t c = 0; c < 4; ++c) {
            ChannelPattern& from = pattern.channels[c];
            ChannelPattern& to = pattern.channels[c + 4];
            if (from.param_lanes.count(LaneParam::Decay) == 0) continue;
            to.param_lanes[LaneParam::Pan] = from.param_lanes[LaneParam::Decay];
            to.param_lanes_rnd[LaneParam::Pan] = from.param_lanes_rnd[LaneParam::Decay];
            to.param_lane_auto_rand[LaneParam::Pan].enabled = true;
            from.param_lane_auto_rand.erase(LaneParam::Filter);
            from.param_lanes.erase(LaneParam::Decay);
            from.param_lanes_rnd.erase(LaneParam::Decay);
        }
    }
    return set;
}

Song busy_song() {
    Song song;
    song.patterns = {0, 1, 2, 3, 12, 1};
    for (std::uint64_t position = 0; position < 200; position += 3) {
        song.set_channel_automation(position, position % 8, position % 5 == 0, std::nullopt,
                                    lane_param_id(LaneParam::Filter), 300.f + float(position));
        if (position % 12 == 0) song.set_global_automation(position, 20.f, std::nullopt, 0.3f);
    }
    return song;
}

TEST(EngineRealtime, AMinuteOfABusySetMakesNoHeapCall) {
    SeededRandom rng(2024);
    EngineHarness h(RATE);
    SynthEngine& engine = h.engine();
    const PatternSet set = busy_set(rng);
    // Shrinking and growing again, and lanes leaving one channel for another
    // in one publication.
    const PatternSet publications[] = {set, with_a_lane_removed(set), set, with_lanes_moved(set)};
    h.publish(set);
    h.publish_song(busy_song(), PatternChain{0, 1, 2, 3});
    h.record_switch->store(true);
    engine.swing = 30.f;
    engine.groove_template = GrooveTemplate::Human;
    engine.groove_amount = 0.5f;
    engine.comp_enabled = true;
    engine.comp_threshold = -12.f;
    engine.comp_ratio = 3.f;
    for (std::size_t c = 0; c < 8; ++c) {
        VoiceParams& p = h.params[c];
        p = plain_sine(60.f + 70.f * float(c), 80.f + 30.f * float(c));
        p.choke_group = std::uint8_t(c % 3);
        p.sc_source = std::uint8_t((c + 1) % 9);
        p.noise.type = c == 5 ? 5 : 0;  // a sample player
        p.fx.delay_send = c == 2 ? 0.3f : 0.f;
        p.fx.delay_feedback = c == 2 ? 0.4f : 0.f;
        p.fx.reverb_send = c == 6 ? 0.3f : 0.f;
    }

    std::vector<float> left(BLOCK), right(BLOCK);
    std::array<float*, 2> main_pointers{left.data(), right.data()};
    std::array<std::vector<float>, 16> bus_data;
    std::array<std::array<float*, 2>, 8> bus_pointers{};
    std::array<AudioBus, 8> buses{};
    for (std::size_t c = 0; c < 8; ++c) {
        bus_data[2 * c].resize(BLOCK);
        bus_data[2 * c + 1].resize(BLOCK);
        bus_pointers[c] = {bus_data[2 * c].data(), bus_data[2 * c + 1].data()};
        buses[c] = AudioBus{bus_pointers[c], BLOCK};
    }
    std::vector<ParamChange> changes = {{1, lane_param_id(LaneParam::Filter), 900.f},
                                        {4, lane_param_id(LaneParam::Decay), 120.f}};

    const std::size_t blocks = std::size_t(RATE) * SECONDS / BLOCK;
    std::size_t notes = 0;
    std::size_t allocations = 0;
    std::size_t releases = 0;
    for (std::size_t b = 0; b < blocks; ++b) {
        // The editor's side, outside the count.
        h.publish(publications[b / 10 % std::size(publications)]);
        const std::size_t second = b * BLOCK / std::size_t(RATE);
        h.song_mode->store(second >= 40);
        h.fill->store(second % 7 == 3);
        if (b % 200 == 50) (*h.queued_enable)[b % 8].store(std::uint8_t(1 + b % 2));
        if (b % 300 == 0) h.commands->enqueue(AudioCommand{nullptr, b % 8, 0, RATE, true});
        if (b % 500 == 100)
            h.commands->enqueue(
                AudioCommand{std::make_shared<const SampleData>(4800, 0.2f), 5, b % 2, RATE, false});
        if (b % 40 == 0) engine.collect_garbage();
        const bool playing = second % 20 != 19;  // a stop now and then

        {
            const AllocationCount count;
            for (std::size_t c = 0; c < 8; ++c) engine.voices[c].apply_params(h.params[c]);
            engine.handle_note_on(std::uint8_t(36 + b % 8), 0.8f, playing);
            engine.handle_note_on(std::uint8_t(48 + b % 8), 1.f, playing);
            engine.handle_note_off(std::uint8_t(48 + (b + 4) % 8));
            engine.process(AudioBus{main_pointers, BLOCK}, buses,
                           TransportInput{.playing = playing, .tempo = 90.f + float(second % 5) * 20.f},
                           changes);
            // The first block takes its whole copy of the set, lanes and all.
            if (b > 0) {
                allocations += count.count();
                releases += count.releases();
            }
        }
        notes += engine.midi_note_on.size();
    }

    EXPECT_EQ(allocations, 0u);
    EXPECT_EQ(releases, 0u);
    EXPECT_GT(notes, 5000u);  // busy indeed
    EXPECT_EQ(engine.dropped_queue_entries(), 0u);
}

}  // namespace
}  // namespace varek::test::engine_no_allocation_test
