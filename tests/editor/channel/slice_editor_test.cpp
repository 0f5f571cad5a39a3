// The slice editor: the window flags per sample slot.

#include <gtest/gtest.h>

#include "editor/channel/slice_editor_windows.h"
#include "editor/editor_state.h"
#include "support/editor/editor_harness.h"

namespace varek {
namespace {

using test::EditorHarness;

TEST(SliceEditorWindows, EachSlotHasItsOwnFlagAndSlotsBeyondTheSixteenStayClosed) {
    EditorHarness h({.open = false});
    EditorState& state = h.state();
    open_slice_editor(state, 2, 1);
    EXPECT_TRUE(slice_editor_open(state, 2, 1));
    EXPECT_TRUE(state.slice_editor.open[5]);
    EXPECT_FALSE(slice_editor_open(state, 2, 0));
    EXPECT_FALSE(slice_editor_open(state, 3, 1));

    toggle_slice_editor(state, 2, 1);
    EXPECT_FALSE(slice_editor_open(state, 2, 1));
    toggle_slice_editor(state, 7, 0);
    EXPECT_TRUE(state.slice_editor.open[14]);
    close_slice_editor(state, 7, 0);
    EXPECT_FALSE(state.slice_editor.open[14]);

    open_slice_editor(state, 8, 0);
    open_slice_editor(state, 0, 2);
    EXPECT_FALSE(slice_editor_open(state, 8, 0));
    EXPECT_FALSE(slice_editor_open(state, 0, 2));
    for (bool open : state.slice_editor.open) EXPECT_FALSE(open);
}

}  // namespace
}  // namespace varek
