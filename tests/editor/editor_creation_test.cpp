// What build_editor makes when an instance is created: the editor state with
// its first values, shared with the plug-in object where it should be and
// its own elsewhere, the settings read once, and the bridge thread that
// lives exactly as long as the editor.

#include "editor/build_editor.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "editor/varek_editor.h"
#include "support/editor/editor_harness.h"
#include "support/scoped_env.h"
#include "support/temp_dir.h"
#include "support/threads.h"
#include "support/wait_until.h"

namespace varek {
namespace {

using test::EditorHarness;

// The bridge thread's and its server's names as the kernel keeps them: both
// cut to the same 15 bytes.
constexpr const char* KALIDRAW_THREADS = "varek-kalidraw-";

EditorState& state_of(PluginEditor& editor) {
    return static_cast<VarekEditor&>(editor).with_state([](EditorState& s) -> EditorState& { return s; });
}

// Settings read the way the product reads them, from a settings folder of
// the test's own and an empty credential store, counting the reads.
struct CountedSettings {
    test::TempDir dir;
    test::ScopedEnv appdata{"APPDATA", dir.path().string()};
    int loads = 0;

    EditorServices services() {
        EditorServices s = test::test_editor_services();
        s.load_settings = [this] {
            ++loads;
            MemoryCredentialStore store;
            return ElevenLabsSettings::load(store);
        };
        return s;
    }
    void write(const std::string& text) {
        std::filesystem::create_directories(dir / "varek");
        std::ofstream(dir / "varek" / "elevenlabs_settings.json") << text;
    }
};

TEST(EditorCreation, ANewEditorStateHoldsItsFirstValues) {
    PatchRng kit(3);
    DrumPlugin plugin(kit);
    plugin.engine->current_pattern->store(5);
    CountedSettings settings;  // no settings file
    auto editor = build_editor(plugin, settings.services());
    EditorState& s = state_of(*editor);

    EXPECT_EQ(settings.loads, 1);
    const SoundGeneratorState& g = s.sound_generator;
    EXPECT_EQ(g.settings, ElevenLabsSettings{});
    EXPECT_EQ(g.api_key_input, "");
    EXPECT_EQ(g.base_url_input, "https://api.elevenlabs.io");
    EXPECT_EQ(g.samples_dir_input, "");
    EXPECT_FLOAT_EQ(g.duration, 2.0f);
    EXPECT_FLOAT_EQ(g.prompt_influence, 0.3f);
    EXPECT_EQ(g.format_index, 0u);
    EXPECT_FALSE(g.loop_sound);
    EXPECT_FALSE(g.default_loop_input);
    EXPECT_EQ(g.status.kind, GenerationStatus::Kind::Idle);
    EXPECT_FALSE(g.open);
    EXPECT_EQ(g.tab, 0);
    EXPECT_EQ(g.target_channel, 0u);
    EXPECT_EQ(g.target_slot, 0u);

    for (std::size_t i = 0; i < 8; ++i) {
        EXPECT_EQ(s.channel_names->lock()->names[i], "Ch " + std::to_string(i + 1));
    }
    EXPECT_FLOAT_EQ(*s.ui_scale->lock(), 0.8f);
    EXPECT_EQ(*s.zoom_request->lock(), std::nullopt);
    EXPECT_FALSE(s.auto_scale_off->load());
    EXPECT_EQ(s.export_progress->load(), 0xFFFFFFFFu);
    EXPECT_FALSE(s.export_running->load());
    EXPECT_EQ(*s.export_status->lock(), std::nullopt);
    EXPECT_EQ(s.edited_song_block->load(), ~std::uint64_t(0));
    EXPECT_EQ(s.current_pattern->load(), 5u) << "the pattern the engine plays";
    EXPECT_FLOAT_EQ(*s.host_sample_rate->lock(), 44100.f);
    EXPECT_EQ(s.automation_param, 1) << "Level";
    EXPECT_EQ(s.automation_song_pos, 0u);
    EXPECT_FALSE(s.automation_open);
    EXPECT_FALSE(s.about_open->load());
    EXPECT_FALSE(s.song_dirty->load());
    EXPECT_EQ(*s.layer_clipboard->lock(), std::nullopt);
    EXPECT_EQ(*s.range_clipboard.lock(), std::nullopt);
    EXPECT_EQ(*s.undo_history.lock(), UndoHistory{});
    EXPECT_EQ(*s.pending_snapshot.lock(), std::nullopt);
    EXPECT_TRUE(s.midi_port_names.lock()->names.empty());
    EXPECT_EQ(*s.draw_config.lock(), default_draw_config());
    EXPECT_EQ(*s.slice_markers->lock(), SliceMarkers{});
    {
        std::lock_guard lock(s.sample_overviews->mutex);
        for (const auto& overview : s.sample_overviews->overviews) EXPECT_FALSE(overview.has_value());
    }
    EXPECT_EQ(s.file_results->size_approx(), 0u);

    // The editor object: the tree's window state at 1080 x 664, scale 1.0.
    EXPECT_EQ(&editor->window_state(), &plugin.params->editor_window_state);
    EXPECT_EQ(editor->window_state().width.load(), 1080u);
    EXPECT_EQ(editor->window_state().height.load(), 664u);
    EXPECT_EQ(editor->initial_scale(), 1.0f);
}

TEST(EditorCreation, TheStateSharesThePluginsObjectsAndOwnsItsOwnCells) {
    PatchRng kit(3);
    DrumPlugin plugin(kit);
    SynthEngine& engine = *plugin.engine;
    auto editor = build_editor(plugin, test::test_editor_services());
    EditorState& s = state_of(*editor);

    // The same objects as the plug-in object and its engine hold.
    EXPECT_EQ(s.command_tx, plugin.command_sender);
    EXPECT_EQ(s.params, plugin.params);
    EXPECT_EQ(s.patterns, plugin.params->patterns);
    EXPECT_EQ(s.pattern_input, plugin.pattern_input);
    EXPECT_EQ(s.song, plugin.song_store);
    EXPECT_EQ(s.pattern_chain, plugin.pattern_chain);
    EXPECT_EQ(s.song_input, plugin.song_input);
    EXPECT_EQ(s.kalidraw_metrics, plugin.metrics);
    EXPECT_EQ(s.live_meters, plugin.meters);
    EXPECT_EQ(s.midi_input, plugin.midi_connection);
    EXPECT_EQ(s.midi_cc_learn.cc_map, plugin.midi_cc_learn.cc_map);
    EXPECT_EQ(s.midi_cc_learn.learn_target, plugin.midi_cc_learn.learn_target);
    EXPECT_EQ(s.midi_cc_learn.learned, plugin.midi_cc_learn.learned);
    EXPECT_EQ(s.midi_cc_learn.last_learned_cc, plugin.midi_cc_learn.last_learned_cc);
    EXPECT_EQ(s.midi_cc_learn.cc_values, plugin.midi_cc_learn.cc_values);
    EXPECT_EQ(s.playing_pattern, engine.current_pattern);
    EXPECT_EQ(s.queued_pattern, engine.queued_pattern);
    EXPECT_EQ(s.song_mode, engine.song_mode);
    EXPECT_EQ(s.recording, engine.record_switch);
    EXPECT_EQ(s.song_position, engine.song_index);
    EXPECT_EQ(s.play_position, engine.current_step);
    EXPECT_EQ(s.fill_active, engine.fill);
    EXPECT_EQ(s.channel_mute, engine.mute);
    EXPECT_EQ(s.channel_solo, engine.solo);
    EXPECT_EQ(s.channel_enabled, engine.enable);
    EXPECT_EQ(s.channel_queued, engine.queued_enable);
    // A write on one side is seen on the other.
    (*s.channel_mute)[2].store(true);
    EXPECT_TRUE((*engine.mute)[2].load());

    // The pattern shown for editing starts where the engine plays but is the
    // editor's own.
    EXPECT_NE(s.current_pattern, engine.current_pattern);
    s.current_pattern->store(7);
    EXPECT_EQ(engine.current_pattern->load(), 0u);
}

TEST(EditorCreation, SettingsAreReadOnceWhenTheEditorIsBuiltNotWhenAWindowOpens) {
    CountedSettings settings;
    settings.write(R"({"api_key": "k-123", "base_url": "http://127.0.0.1:9", "default_duration_seconds": 5.5,
                       "default_prompt_influence": 0.7, "output_format": "Pcm44100",
                       "samples_dir_override": "/tmp/s", "default_loop": true})");
    EditorHarness h({.services = settings.services(), .open = false});
    EXPECT_EQ(settings.loads, 1);
    const SoundGeneratorState& g = h.state().sound_generator;
    EXPECT_EQ(g.api_key_input, "k-123");
    EXPECT_EQ(g.base_url_input, "http://127.0.0.1:9");
    EXPECT_EQ(g.samples_dir_input, "/tmp/s");
    EXPECT_FLOAT_EQ(g.duration, 5.5f);
    EXPECT_FLOAT_EQ(g.prompt_influence, 0.7f);
    EXPECT_EQ(g.format_index, 2u);
    EXPECT_TRUE(g.loop_sound);
    EXPECT_TRUE(g.default_loop_input);

    // A changed file is not read again by opening windows and drawing frames.
    settings.write(R"({"api_key": "other"})");
    for (int i = 0; i < 2; ++i) {
        h.open();
        h.frame();
        h.close();
    }
    EXPECT_EQ(settings.loads, 1);
    EXPECT_EQ(h.state().sound_generator.api_key_input, "k-123");
}

TEST(EditorCreation, EachInstanceHasItsOwnStateAndBridgeThreadAndBothEndWithTheEditor) {
    const std::size_t before = test::count_threads_named(KALIDRAW_THREADS);
    ASSERT_EQ(before, 0u) << "another test left a bridge thread behind";
    {
        CountedSettings settings;
        EditorHarness first({.services = settings.services(), .open = false});
        EditorHarness second({.services = settings.services(), .open = false});
        EXPECT_EQ(settings.loads, 2);
        EXPECT_NE(&first.state(), &second.state());
        EXPECT_NE(first.state().channel_names, second.state().channel_names);
        EXPECT_NE(first.state().ui_scale, second.state().ui_scale);
        EXPECT_TRUE(test::wait_until([] { return test::count_threads_named(KALIDRAW_THREADS) == 2; }));

        // One bridge also runs its local server (a thread or more of its
        // own): they end with the rest.
        first.state().kalidraw->send(bridge_request::ShowPanel{0});
        EXPECT_TRUE(
            test::wait_until([&] { return first.state().kalidraw->latest_status().server.has_value(); }));
        EXPECT_GE(test::count_threads_named(KALIDRAW_THREADS), 3u);
    }
    // Dropping the editors joined every thread they started: none is left.
    EXPECT_EQ(test::count_threads_named(KALIDRAW_THREADS), 0u);
}

}  // namespace
}  // namespace varek
