// The definition both plug-in formats present: every instance gets the
// instrument's editor, built on the instance's own plug-in object.

#include "entry/instrument_definition.h"

#include <gtest/gtest.h>

#include "editor/varek_editor.h"
#include "framework/plugin_instance.h"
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

}  // namespace
}  // namespace varek
