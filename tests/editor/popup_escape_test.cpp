// Escape closes the innermost popup, menu or window, whichever opened it:
// the sidebar's channel menu, the song block menu, a drop-down list, the
// pattern editor's "+ Add" menu and its step popups, a shape sub-menu under
// a resting pointer, and the floating windows, front-most first and each
// after the popups inside it; and the click after it acts at once instead of
// only closing the menu.

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "editor/editor_windows.h"
#include "editor/frame_selection.h"
#include "editor/pattern/lane_mode.h"
#include "editor/pattern/pattern_memory.h"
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

void escape(EditorHarness& h) {
    h.key_press(test::key_code(ImGuiKey_Escape));
    h.frame(2);
}

// The Insert menu of a value lane, with "Ramp / Wave" opened by resting the
// pointer on its heading; the pointer stays there from then on.
TEST(PopupEscape, ASubMenuUnderTheRestingPointerStaysClosedSoTheNextEscapeClosesItsMenu) {
    EditorHarness h;
    h.memory().set(pattern_ids::lane_mode, std::uint32_t(LaneMode::Vol));
    h.frame(2);
    h.click("\xF0\x9F\x93\xA5 Insert");  // 📥
    h.frame(2);
    h.gui().move_mouse(h.widget("Ramp / Wave").centre());
    h.frame(3);
    const std::string sine = "Sine \xE3\x80\xB0";  // 〰
    ASSERT_TRUE(shown(h, sine));

    escape(h);
    EXPECT_FALSE(shown(h, sine));
    EXPECT_TRUE(shown(h, "Ramp / Wave"));
    h.frame(5);
    EXPECT_FALSE(shown(h, sine)) << "the sub-menu opened again under the pointer";

    escape(h);
    EXPECT_FALSE(shown(h, "Ramp / Wave"));
    EXPECT_FALSE(shown(h, sine));

    // Moved, the pointer opens menus as before.
    h.click("\xF0\x9F\x93\xA5 Insert");
    h.frame(2);
    h.gui().move_mouse(h.widget("Curves").centre());
    h.frame(3);
    EXPECT_TRUE(shown(h, "x\xC2\xB2 (Quad)"));
}

TEST(PopupEscape, EscapeClosesEachFloatingWindow) {
    struct Case {
        const char* window;
        std::function<void(EditorHarness&)> open;
        std::function<bool(EditorHarness&)> still_open;  // the window's own record of it
    };
    const Case cases[] = {
        {"Export Audio", [](EditorHarness& h) { h.click("EXP"); },
         [](EditorHarness& h) { return h.memory().get(gui_id("export_window_open"), false); }},
        {"ElevenLabs Sound Generator", [](EditorHarness& h) { h.state().sound_generator.open = true; },
         [](EditorHarness& h) { return h.state().sound_generator.open; }},
        {"Pattern Automation Editor", [](EditorHarness& h) { h.state().automation_open = true; },
         [](EditorHarness& h) { return h.state().automation_open; }},
        {"MIDI CC Learn###midi_cc_learn_window",
         [](EditorHarness& h) { h.memory().set(gui_id(MIDI_CC_WINDOW_OPEN), true); },
         [](EditorHarness& h) { return h.memory().get(gui_id(MIDI_CC_WINDOW_OPEN), false); }},
        {"about_window", [](EditorHarness& h) { h.state().about_open->store(true); },
         [](EditorHarness& h) { return h.state().about_open->load(); }},
        {"Files###dialog_notice",
         [](EditorHarness& h) { h.state().dialogs->set_notice("Not saved: a test"); },
         [](EditorHarness& h) { return h.state().dialogs->notice().has_value(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.window);
        EditorHarness h;
        h.frame(2);
        c.open(h);
        h.frame(3);
        ASSERT_TRUE(h.gui().window_shown(c.window));
        escape(h);
        EXPECT_FALSE(c.still_open(h));
        EXPECT_FALSE(h.gui().window_shown(c.window));
    }
}

TEST(PopupEscape, APopupInsideAWindowClosesBeforeTheWindowAndTheFrontWindowBeforeTheOneBehind) {
    EditorHarness h;
    h.frame(2);
    h.state().sound_generator.open = true;
    h.frame(3);
    h.state().automation_open = true;  // opened last, in front
    h.frame(3);
    h.click(" Level ###automation_param_button");
    h.frame(2);
    ASSERT_TRUE(shown(h, "Pitch##automation_param10"));

    escape(h);
    EXPECT_FALSE(shown(h, "Pitch##automation_param10"));
    EXPECT_TRUE(h.state().automation_open);
    EXPECT_TRUE(h.state().sound_generator.open);

    escape(h);
    EXPECT_FALSE(h.state().automation_open);
    EXPECT_TRUE(h.state().sound_generator.open);

    escape(h);
    EXPECT_FALSE(h.state().sound_generator.open);
}

}  // namespace
}  // namespace varek::popup_escape_test
