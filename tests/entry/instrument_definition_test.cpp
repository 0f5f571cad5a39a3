// The definition both plug-in formats present: every instance gets the
// instrument's editor, built on the instance's own plug-in object.

#include "entry/instrument_definition.h"

#include <gtest/gtest.h>

#include "editor/varek_editor.h"
#include "framework/plugin_instance.h"
#include "framework/plugin_state.h"
#include "plugin/drum_plugin_body.h"
#include "support/threads.h"
#include "support/wait_until.h"

namespace varek {
namespace {

TEST(InstrumentDefinition, EachInstanceGetsAnEditorOnItsOwnPluginObject) {
    ASSERT_EQ(test::count_threads_named("varek-kalidraw-"), 0u);
    {
        auto first = PluginInstance::create(instrument_definition());
        auto second = PluginInstance::create(instrument_definition());
        ASSERT_TRUE(first && second);
        for (auto* instance : {first->get(), second->get()}) {
            auto* editor = dynamic_cast<VarekEditor*>(instance->editor());
            ASSERT_NE(editor, nullptr);
            const auto params = instance->with_plugin(
                [](Plugin& body) { return static_cast<DrumPluginBody&>(body).drum_plugin().params; });
            EXPECT_EQ(editor->with_state([](EditorState& s) { return s.params; }), params);
            EXPECT_EQ(&editor->window_state(), &params->editor_window_state);
        }
        EXPECT_TRUE(test::wait_until([] { return test::count_threads_named("varek-kalidraw-") == 2; }));
    }
    EXPECT_EQ(test::count_threads_named("varek-kalidraw-"), 0u);
}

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

    slice_markers_of(*second->get())->lock()->slots[1] = {0.9f};
    ASSERT_TRUE(second->get()->load_state(saved));
    EXPECT_EQ(*slice_markers_of(*second->get())->lock(), *slice_markers_of(*first->get())->lock());

    // A state saved before the markers were kept: it loads, and leaves no markers.
    auto state = read_plugin_state(saved);
    ASSERT_TRUE(state) << state.error();
    ASSERT_EQ(state->fields.erase("slice_markers"), 1u);
    ASSERT_TRUE(second->get()->load_state(write_plugin_state(*state)));
    EXPECT_EQ(*slice_markers_of(*second->get())->lock(), SliceMarkers{});

    // Markers that are no positions are dropped, the rest clamped.
    state->fields["slice_markers"] = "[[0.5,2,-1,1e60],[0.75]]";
    ASSERT_TRUE(second->get()->load_state(write_plugin_state(*state)));
    const auto markers = slice_markers_of(*second->get())->lock();
    EXPECT_EQ(markers->slots[0], (std::vector<float>{0.5f, 1.f, 0.f}));
    EXPECT_EQ(markers->slots[1], std::vector<float>{0.75f});
}

}  // namespace
}  // namespace varek
