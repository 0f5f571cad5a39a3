/*
 * Drives the editor harness to show that a notice set on the dialogs brings up an OK button that
 * stays across frames until clicked; the click clears the notice and removes the button.
 */
#include "editor/dialogs/dialog_notice_window.h"

#include <gtest/gtest.h>

#include "support/editor/editor_harness.h"

namespace varek {
namespace {

TEST(DialogNoticeWindow, AFailureStaysOnScreenUntilDismissed) {
    test::EditorHarness h;
    h.frame();
    EXPECT_EQ(h.gui().widgets().find("OK"), nullptr);

    h.state().dialogs->set_notice("Save failed: Permission denied");
    h.frame(2);
    ASSERT_NE(h.gui().widgets().find("OK"), nullptr);
    h.frame(3);
    EXPECT_TRUE(h.state().dialogs->notice());
    h.click("OK");
    h.frame();
    EXPECT_EQ(h.state().dialogs->notice(), std::nullopt);
    EXPECT_EQ(h.gui().widgets().find("OK"), nullptr);
}

}  // namespace
}  // namespace varek
