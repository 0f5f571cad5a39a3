// Escape closes the innermost popup or menu, whichever opened it: the
// sidebar's channel menu, the song block menu, a drop-down list, the
// pattern editor's "+ Add" menu and its step popups; and the click after it
// acts at once instead of only closing the menu.

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "editor/frame_selection.h"
#include "editor/pattern/step_popups.h"
#include "support/editor/editor_harness.h"

namespace varek::popup_escape_test {
namespace {

using test::EditorHarness;

void press_at(EditorHarness& h, ImVec2 at, int button) {
    h.gui().move_mouse(at);
    h.frame();
    h.gui().press(button);
    h.frame();
    h.gui().release(button);
    h.frame(3);  // a new popup measures itself in a hidden frame
}

void right_click(EditorHarness& h, const std::string& label) {
    press_at(h, h.widget(label).centre(), 1);
}

bool shown(EditorHarness& h, const std::string& label) {
    return h.gui().widgets().find(label) != nullptr;
}

TEST(PopupEscape, EscapeClosesEveryKindOfPopupAndMenu) {
    struct Case {
        const char* what;
        std::function<void(EditorHarness&)> open;
        std::string inside;  // a widget the popup shows
    };
    const Case cases[] = {
        {"the channel menu", [](EditorHarness& h) { right_click(h, "Ch 2###channel_name2"); },
         "Load Preset..."},
        {"the song block menu",
         [](EditorHarness& h) {
             h.state().song->lock()->patterns = {0, 1};
             h.state().song->lock()->has_automation_blocks = {false, false};
             h.state().song_mode->store(true);
             h.frame(2);
             right_click(h, "B##song_block1");
         },
         "Remove from Song"},
        {"the rate list", [](EditorHarness& h) { h.click("##rate"); }, "1/32"},
        {"the add-lane menu", [](EditorHarness& h) { h.click("+ Add"); }, "Filter Freq"},
        {"a step's condition chooser",
         [](EditorHarness& h) {
             h.state().patterns->lock()->patterns[0].channels[0].steps[1].trigger = true;
             h.frame();
             const WidgetRecord cell = h.widget("step 2");
             press_at(h, ImVec2(cell.min.x + (cell.max.x - cell.min.x) * 0.25f, cell.min.y + 12.f), 1);
         },
         std::string(trig_condition_choices()[3].label)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EditorHarness h;
        h.frame(2);
        c.open(h);
        ASSERT_TRUE(shown(h, c.inside));
        EXPECT_FALSE(h.key_press(test::key_code(ImGuiKey_Escape)));
        h.frame(2);
        EXPECT_FALSE(shown(h, c.inside));
    }
}

TEST(PopupEscape, AfterEscapeTheNextClickActs) {
    EditorHarness h;
    h.frame(2);
    right_click(h, "Ch 2###channel_name2");
    ASSERT_TRUE(shown(h, "Load Preset..."));
    h.key_press(test::key_code(ImGuiKey_Escape));
    h.frame();
    h.click("Ch 3###channel_name3");
    h.frame();
    EXPECT_EQ(read_frame_selection(h.memory()).channel, 2u);
}

}  // namespace
}  // namespace varek::popup_escape_test
