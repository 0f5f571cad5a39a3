/*
 * Tests the state a new DrumPlugin starts in, the kit it draws, how its parameter snapshot follows
 * the engine's record switch, and that its song worker ends with it. It also tests the helpers
 * that run work on a separate init thread. The plugin and its engine hold shared handles to one
 * another's state, and the tests compare those handles by pointer. So a write through the plugin's
 * pattern set, command queue, meters or metrics is the one the engine reads.
 */
#include "plugin/drum_plugin.h"

#include <gtest/gtest.h>
#include <pthread.h>

#include <chrono>
#include <stdexcept>
#include <thread>
#include <utility>
#include <vector>

#include "models/lane_param.h"
#include "plugin/initial_kit.h"
#include "plugin/param_values.h"
#include "plugin/plugin_init_thread.h"
#include "support/wait_until.h"

namespace varek {
namespace {

using namespace std::chrono_literals;

TEST(DrumPlugin, ANewInstanceHoldsTheStartState) {
    const DrumPlugin plugin;
    const SynthEngine& engine = *plugin.engine;

    for (std::size_t c = 0; c < ENGINE_CHANNELS; ++c) {
        EXPECT_TRUE((*engine.enable)[c].load()) << c;
        EXPECT_FALSE((*engine.mute)[c].load()) << c;
        EXPECT_FALSE((*engine.solo)[c].load()) << c;
        EXPECT_EQ((*engine.queued_enable)[c].load(), std::uint8_t(QueuedEnable::Nothing)) << c;
    }
    EXPECT_EQ(engine.current_pattern->load(), 0u);
    EXPECT_EQ(engine.queued_pattern->load(), 0u);
    EXPECT_EQ(engine.song_index->load(), 0u);
    EXPECT_EQ(engine.current_step->load(), 0u);
    EXPECT_FALSE(engine.song_mode->load());
    EXPECT_FALSE(engine.record_switch->load());
    EXPECT_FALSE(engine.fill->load());

    // A new instance runs at 44100 Hz until told otherwise, and every voice is given that same
    // rate.
    EXPECT_EQ(engine.sample_rate, 44100.f);
    for (const Voice& voice : engine.voices) EXPECT_EQ(voice.sample_rate(), 44100.f);

    EXPECT_EQ(*plugin.song_store->lock(), Song{});
    EXPECT_TRUE(plugin.pattern_chain->lock()->empty());
    EXPECT_EQ(*plugin.params->patterns->lock(), PatternSet{});
    EXPECT_TRUE(plugin.params->patterns_dirty->load());
    // The engine records live steps into the instance's one pattern set.
    EXPECT_EQ(engine.shared_patterns, plugin.params->patterns);
    // These compare handles, not contents: the plugin's sender and the engine's receiver are one
    // queue object.
    EXPECT_EQ(plugin.command_sender, engine.command_rx);
    EXPECT_EQ(plugin.command_sender->size_approx(), 0u);
    EXPECT_EQ(plugin.meters, engine.channel_meters);
    EXPECT_EQ(plugin.metrics, engine.metrics);
    EXPECT_EQ(plugin.metrics->to_frame(), MetricsFrame{});

    EXPECT_EQ(*plugin.midi_cc_learn.cc_map->lock(), CcMap{});
    EXPECT_EQ(plugin.midi_cc_learn.learn_target->load(), 0);
    // NO_CC_VALUE marks a slot that has not yet received any controller value.
    for (const auto& slot : *plugin.midi_cc_learn.cc_values) EXPECT_EQ(slot.load(), NO_CC_VALUE);
    {
        const auto device = plugin.midi_connection->lock();
        EXPECT_EQ(device->connection, nullptr);
        EXPECT_EQ(device->device_name, "");
        EXPECT_FALSE(device->error.has_value());
        // The device's note queue is the same object the plugin keeps as device_notes.
        EXPECT_EQ(device->notes, plugin.device_notes);
    }
}

TEST(DrumPlugin, TheKitComesFromTheGivenGeneratorAndDiffersBetweenInstances) {
    constexpr std::uint64_t SEED = 99;
    PatchRng rng(SEED);
    const DrumPlugin seeded(rng);

    auto expected = build_params_default();
    // A second generator with the same seed goes through build_params_default and
    // build_initial_kit, so each channel must match the instance built from rng in values and
    // defaults.
    PatchRng twin(SEED);
    build_initial_kit(*expected, twin);
    for (std::size_t c = 0; c < ENGINE_CHANNELS; ++c) {
        EXPECT_EQ(test::values_and_defaults(seeded.params->channels[c]),
                  test::values_and_defaults(expected->channels[c]))
            << c;
    }

    // The system seeds each thread's generator: two instances built one after
    // the other get different sounds.
    const DrumPlugin first;
    const DrumPlugin second;
    // Only channel 0 is compared; one difference there is enough to show the two instances drew
    // differently.
    EXPECT_NE(test::values_and_defaults(first.params->channels[0]),
              test::values_and_defaults(second.params->channels[0]));
}

TEST(DrumPlugin, TheSnapshotFollowsTheEnginesRecordSwitch) {
    DrumPlugin plugin;
    plugin.engine->record_switch->store(true);
    // This first snapshot takes in the values already set, so the next one lists only the change
    // made after it.
    plugin.snapshot_voice_params();

    plugin.params->channels[4].layer_a.filter.res.set_value(0.75f);
    const ParamChangeList& changes = plugin.snapshot_voice_params();
    ASSERT_EQ(changes.size(), 1u);
    // The change names the channel, the lane parameter id and the new value, and it also reaches
    // the voice's own copy.
    EXPECT_EQ(changes[0], (ParamChange{4, std::uint8_t(LaneParam::FilterRes), 0.75f}));
    EXPECT_EQ(plugin.engine->voices[4].params.filter.res, 0.75f);

    plugin.engine->record_switch->store(false);
    plugin.params->channels[4].layer_a.filter.res.set_value(0.25f);
    EXPECT_TRUE(plugin.snapshot_voice_params().empty());
    EXPECT_EQ(plugin.engine->voices[4].params.filter.res, 0.25f);
}

TEST(DrumPlugin, TheSongWorkerAppliesEditsAndEndsWithTheInstance) {
    auto plugin = std::make_unique<DrumPlugin>();
    // The test keeps its own copies of both handles, so their use counts can show whether the
    // worker released its copies.
    SongStore song = plugin->song_store;
    SongBufferInput buffer = plugin->song_input;

    // The edit goes through the engine's song_edit_tx, and the song worker applies it on its own
    // thread. The test waits up to ten seconds for automation to appear.
    ASSERT_TRUE(plugin->engine->song_edit_tx.try_send(SongEdit::SetMute{32, 2, true}));
    ASSERT_TRUE(test::wait_until([&song] { return !song->lock()->automation.empty(); }, 10s))
        << "the worker never applied the edit";

    plugin.reset();
    // The worker's own handles went with it: it has ended and been joined.
    EXPECT_EQ(song.use_count(), 1);
    EXPECT_EQ(buffer.use_count(), 1);
}

TEST(PluginInitThread, RunsOnANamedThreadWithASixteenMebibyteStack) {
    std::string name;
    std::size_t stack_bytes = 0;
    bool other_thread = false;
    const auto caller = std::this_thread::get_id();
    // The lambda captures by reference, and its results are read once the call returns. So
    // run_on_plugin_init_thread must wait for the lambda to finish.
    const auto error = run_on_plugin_init_thread([&] {
        char buffer[32] = {};
        pthread_getname_np(pthread_self(), buffer, sizeof buffer);
        name = buffer;
        pthread_attr_t attributes;
        pthread_getattr_np(pthread_self(), &attributes);
        pthread_attr_getstacksize(&attributes, &stack_bytes);
        pthread_attr_destroy(&attributes);
        other_thread = std::this_thread::get_id() != caller;
    });

    EXPECT_FALSE(error.has_value());
    EXPECT_EQ(name, "varek-plugin-in");  // Linux keeps 15 bytes of a name
    // 16 << 20 is 16,777,216 bytes; the check asks for at least that much.
    EXPECT_GE(stack_bytes, std::size_t(16) << 20);
    EXPECT_TRUE(other_thread);
}

TEST(PluginInitThread, AFailedConstructionIsReportedNotThrown) {
    // An exception derived from std::exception has its message appended after a colon. Any other
    // thrown value, like the int below, gives the bare prefix.
    EXPECT_EQ(run_on_plugin_init_thread([] { throw std::runtime_error("failed to spawn thread"); }),
              "plugin init thread panicked: failed to spawn thread");
    EXPECT_EQ(run_on_plugin_init_thread([] { throw 7; }), "plugin init thread panicked");
}

TEST(PluginInitThread, BuildsAWholeInstance) {
    // The result carries either the instance or an error string; on failure the error string is
    // printed.
    auto plugin = construct_plugin_on_init_thread();
    ASSERT_TRUE(plugin.ok()) << plugin.error();
    EXPECT_EQ((*plugin)->engine->sample_rate, 44100.f);
    // Channel 1 is always a Kick, as draw_kit_archetypes fixes it.
    EXPECT_EQ((*plugin)->params->channels[0].archetype.index(), int(Archetype::Kick));
}

}  // namespace
}  // namespace varek
