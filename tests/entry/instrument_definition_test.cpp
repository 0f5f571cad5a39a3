// The definition both plug-in formats present: every instance gets the
// instrument's editor, built on the instance's own plug-in object.

#include "entry/instrument_definition.h"

#include <gtest/gtest.h>

#include "editor/varek_editor.h"
#include "framework/plugin_instance.h"
#include "framework/plugin_state.h"
#include "plugin/drum_plugin_body.h"
#include "support/song_state.h"
#include "support/threads.h"
#include "support/wait_until.h"

namespace varek {
namespace {

// Threads whose names start with this prefix must be absent before, number two while both
// instances live, and be gone once they are destroyed. wait_until allows for the threads starting
// after create returns.
TEST(InstrumentDefinition, EachInstanceGetsAnEditorOnItsOwnPluginObject) {
    ASSERT_EQ(test::count_threads_named("varek-kalidraw-"), 0u);
    {
        auto first = PluginInstance::create(instrument_definition());
        auto second = PluginInstance::create(instrument_definition());
        ASSERT_TRUE(first && second);
        for (auto* instance : {first->get(), second->get()}) {
            auto* editor = dynamic_cast<VarekEditor*>(instance->editor());
            ASSERT_NE(editor, nullptr);
            // The editor must share the plug-in's params object, and its window state must be the
            // one held in those params, not a copy.
            const auto params = instance->with_plugin(
                [](Plugin& body) { return static_cast<DrumPluginBody&>(body).drum_plugin().params; });
            EXPECT_EQ(editor->with_state([](EditorState& s) { return s.params; }), params);
            EXPECT_EQ(&editor->window_state(), &params->editor_window_state);
        }
        EXPECT_TRUE(test::wait_until([] { return test::count_threads_named("varek-kalidraw-") == 2; }));
    }
    EXPECT_EQ(test::count_threads_named("varek-kalidraw-"), 0u);
}

// The store handle is copied out of the editor's state, so it stays usable after with_state
// returns. lock() is taken for each read or write.
SliceMarkerStore slice_markers_of(PluginInstance& instance) {
    auto* editor = dynamic_cast<VarekEditor*>(instance.editor());
    return editor->with_state([](EditorState& s) { return s.slice_markers; });
}

TEST(InstrumentDefinition, SliceMarkersTravelWithTheHostStateAndAnOlderStateLoadsWithoutThem) {
    auto first = PluginInstance::create(instrument_definition());
    auto second = PluginInstance::create(instrument_definition());
    ASSERT_TRUE(first && second);
    slice_markers_of(*first->get())->lock()->slots[5] = {0.25f, 0.5f};
    slice_markers_of(*first->get())->lock()->slots[14] = {0.125f};
    const std::string saved = first->get()->save_state();

    // The marker set here before loading must not survive the load: loading replaces the markers
    // rather than merging them.
    slice_markers_of(*second->get())->lock()->slots[1] = {0.9f};
    ASSERT_TRUE(second->get()->load_state(saved));
    EXPECT_EQ(*slice_markers_of(*second->get())->lock(), *slice_markers_of(*first->get())->lock());

    // A state saved before the markers were kept: it loads, and leaves no markers.
    auto state = read_plugin_state(saved);
    ASSERT_TRUE(state) << state.error();
    // Exactly one field is removed, so this checks that the markers really were saved.
    ASSERT_EQ(state->fields.erase("slice_markers"), 1u);
    ASSERT_TRUE(second->get()->load_state(write_plugin_state(*state)));
    EXPECT_EQ(*slice_markers_of(*second->get())->lock(), SliceMarkers{});

    // Markers that are no positions are dropped, the rest clamped.
    state->fields["slice_markers"] = "[[0.5,2,-1,1e60],[0.75]]";
    ASSERT_TRUE(second->get()->load_state(write_plugin_state(*state)));
    const auto markers = slice_markers_of(*second->get())->lock();
    // 2 is clamped to 1 and -1 to 0, while 1e60, which lies beyond any float, is dropped.
    EXPECT_EQ(markers->slots[0], (std::vector<float>{0.5f, 1.f, 0.f}));
    EXPECT_EQ(markers->slots[1], std::vector<float>{0.75f});
}

// The cast to DrumPluginBody holds for instances built from this definition.
DrumPlugin& drum_of(PluginInstance& instance) {
    return instance.with_plugin(
        [](Plugin& body) -> DrumPlugin& { return static_cast<DrumPluginBody&>(body).drum_plugin(); });
}

ChannelNameStore channel_names_of(PluginInstance& instance) {
    auto* editor = dynamic_cast<VarekEditor*>(instance.editor());
    return editor->with_state([](EditorState& s) { return s.channel_names; });
}

void expect_song_parts(PluginInstance& instance, const test::SongStateParts& parts, const char* what) {
    DrumPlugin& drum = drum_of(instance);
    EXPECT_EQ(*drum.song_store->lock(), parts.song) << what;
    EXPECT_EQ(*drum.pattern_chain->lock(), parts.chain) << what;
    EXPECT_EQ(*channel_names_of(instance)->lock(), parts.names) << what;
}

TEST(InstrumentDefinition, TheSongChainAndNamesTravelWithTheHostStateAndReachTheEngine) {
    auto first = PluginInstance::create(instrument_definition());
    auto second = PluginInstance::create(instrument_definition());
    ASSERT_TRUE(first && second);
    PluginInstance& source = *first->get();
    PluginInstance& target = *second->get();
    // The seed fixes the song, chain and names, so a failure repeats.
    const test::SongStateParts parts = test::random_song_state_parts(5);
    *drum_of(source).song_store->lock() = parts.song;
    *drum_of(source).pattern_chain->lock() = parts.chain;
    *channel_names_of(source)->lock() = parts.names;
    const std::string saved = source.save_state();

    ASSERT_TRUE(target.load_state(saved));
    expect_song_parts(target, parts, "restored");
    // The engine plays the restored song and chain from its next block.
    const SongSnapshot& heard = drum_of(target).engine->song_input.read();
    EXPECT_EQ(heard.song, parts.song);
    EXPECT_EQ(heard.pattern_chain, parts.chain);

    // A state without the song field leaves all three stores as they were.
    ASSERT_TRUE(target.load_state(std::string(test::OLDER_STATE)));
    expect_song_parts(target, parts, "a state without the song leaves it");

    // Names as a song file gives them: an empty one is its channel's
    // default, past the 8th none; a field with names only leaves the song.
    auto state = read_plugin_state(saved);
    ASSERT_TRUE(state) << state.error();
    // With nine names given, the empty first becomes "Ch 1" and the ninth, "spare", is dropped.
    // The unknown "future" key is ignored, and because the field holds names only, the song store
    // keeps its song.
    state->fields["song"] =
        R"({"channel_names":["","Rim","a","b","c","d","e","f","spare"],"future":{"x":[1]}})";
    ASSERT_TRUE(target.load_state(write_plugin_state(*state)));
    const ChannelNames names = *channel_names_of(target)->lock();
    EXPECT_EQ(names.names, (std::array<std::string, 8>{"Ch 1", "Rim", "a", "b", "c", "d", "e", "f"}));
    EXPECT_EQ(*drum_of(target).song_store->lock(), parts.song);

    // A field that does not read changes none of the three.
    for (const char* bad : {R"({"song":3,"channel_names":["x"]})", "[]", R"({"pattern_chain":[1]} x)"}) {
        state->fields["song"] = bad;
        ASSERT_TRUE(target.load_state(write_plugin_state(*state))) << bad;
        EXPECT_EQ(*channel_names_of(target)->lock(), names) << bad;
        EXPECT_EQ(*drum_of(target).pattern_chain->lock(), parts.chain) << bad;
    }
}

}  // namespace
}  // namespace varek
