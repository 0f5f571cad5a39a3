// The widget wrappers draw ImGui's widgets and, while a registry is active,
// say where they are, so that a headless test can click them.

#include "widgets/widgets.h"

#include <gtest/gtest.h>

#include <array>
#include <string_view>

#include "support/editor/headless_gui.h"
#include "widgets/widget_registry.h"

namespace varek {
namespace {

using test::HeadlessGui;

// Index 0 picks the first entry, which is what the Rate box shows by default.
constexpr std::array<std::string_view, 3> RATES = {"44100 Hz", "48000 Hz", "96000 Hz"};

// Each field is bound to one widget in draw(), so the tests can read back what clicks and typing
// changed.
struct Panel {
    bool loop = false;
    bool locked = false;
    int clicks = 0;
    int locked_clicks = 0;
    int rate = 0;
    float amount = 0.25f;
    std::string name = "Ch 1";

    void draw() {
        ImGui::SetNextWindowPos(ImVec2(0, 0));
        ImGui::SetNextWindowSize(ImVec2(400, 300));
        ImGui::Begin("panel", nullptr, ImGuiWindowFlags_NoDecoration);
        if (widget::button("Play##transport")) ++clicks;
        widget::checkbox("Loop", loop);
        // Only Export sits inside the disabled block, so only its record follows `locked`.
        ImGui::BeginDisabled(locked);
        if (widget::button("Export")) ++locked_clicks;
        ImGui::EndDisabled();
        widget::combo("Rate", rate, RATES);
        widget::slider_float("Amount", amount, 0.f, 1.f, "%.2f");
        widget::input_text("Name", name);
        ImGui::End();
    }
};

// Six widgets give six records. A record can be found by its shown text or by its full label:
// "Play" and "Play##transport" return the same record, whose text drops the ## suffix. The
// checkbox text reads "off" or "on", and an unknown name throws.
TEST(Widgets, EachWrapperRecordsItsKindPlaceStateAndText) {
    HeadlessGui gui({{400, 300}, nullptr});
    Panel panel;
    panel.locked = true;
    gui.frame([&] { panel.draw(); });

    const WidgetRegistry& widgets = gui.widgets();
    ASSERT_EQ(widgets.records().size(), 6u);
    const WidgetRecord& play = gui.widget("Play");
    EXPECT_EQ(play.kind, "button");
    EXPECT_EQ(play.label, "Play##transport");
    EXPECT_EQ(play.text, "Play");
    EXPECT_TRUE(play.enabled);
    EXPECT_GT(play.max.x, play.min.x);
    EXPECT_GT(play.max.y, play.min.y);
    EXPECT_EQ(&gui.widget("Play##transport"), &play);

    EXPECT_EQ(gui.widget("Loop").kind, "checkbox");
    EXPECT_EQ(gui.widget("Loop").text, "off");
    EXPECT_FALSE(gui.widget("Export").enabled);
    EXPECT_EQ(gui.widget("Rate").text, "44100 Hz");
    EXPECT_EQ(gui.widget("Amount").text, "0.25");
    EXPECT_EQ(gui.widget("Name").text, "Ch 1");
    // Rows go down the window in drawing order.
    EXPECT_LT(play.min.y, gui.widget("Loop").min.y);
    EXPECT_THROW(gui.widget("Stop"), std::runtime_error);
}

// ScopedWidgetRegistry activates the registry only for its scope and leaves none active
// afterwards. The frame here is driven through raw ImGui calls rather than gui.frame, so no
// registry is active and the wrappers record nothing.
TEST(Widgets, NothingIsRecordedWithoutAnActiveRegistry) {
    HeadlessGui gui({{400, 300}, nullptr});
    WidgetRegistry registry;
    {
        ScopedWidgetRegistry active(registry);
        EXPECT_EQ(active_widget_registry(), &registry);
    }
    EXPECT_EQ(active_widget_registry(), nullptr);
    Panel panel;
    ImGui::SetCurrentContext(gui.context());
    ImGui::NewFrame();
    panel.draw();
    ImGui::Render();
    ImGui::SetCurrentContext(nullptr);
    EXPECT_TRUE(registry.records().empty());
}

// A click on the disabled Export leaves its counter untouched, while Play and Loop react.
TEST(Widgets, ScriptedClicksReachTheWidgets) {
    HeadlessGui gui({{400, 300}, nullptr});
    Panel panel;
    panel.locked = true;
    const auto body = [&] { panel.draw(); };
    gui.frame(body);

    gui.click("Play", body);
    gui.click("Loop", body);
    gui.click("Export", body);
    EXPECT_EQ(panel.clicks, 1);
    EXPECT_TRUE(panel.loop);
    EXPECT_EQ(gui.widget("Loop").text, "on");
    EXPECT_EQ(panel.locked_clicks, 0) << "a disabled button does not react";

    // A press and release in the same frame is no click in ImGui 1.86.
    gui.move_mouse(gui.widget("Play").centre());
    // This frame lets ImGui see the hover before the press arrives.
    gui.frame(body);
    gui.press();
    gui.release();
    gui.frame(body);
    EXPECT_EQ(panel.clicks, 1);
}

// Clicking Rate opens a popup whose entries are recorded as combo_item. Picking one sets the index
// at once, but the box text and the closed list show only from the next frame.
TEST(Widgets, AComboOpensAndItsItemsCanBePicked) {
    HeadlessGui gui({{400, 300}, nullptr});
    Panel panel;
    const auto body = [&] { panel.draw(); };
    gui.frame(body);
    gui.click("Rate", body);
    ASSERT_NE(gui.widgets().find("96000 Hz"), nullptr);
    EXPECT_EQ(gui.widget("96000 Hz").kind, "combo_item");
    gui.click("96000 Hz", body);
    EXPECT_EQ(panel.rate, 2);
    // The box shows the pick, and the list is gone, from the next frame.
    gui.frame(body);
    EXPECT_EQ(gui.widget("Rate").text, "96000 Hz");
    EXPECT_EQ(gui.widgets().find("44100 Hz"), nullptr) << "the list closed";
}

// The click focuses the field, and End moves the caret after "Ch 1", so the typed text is appended
// to give "Ch 13 kick". Backspace held for one frame removes one character.
TEST(Widgets, TypedTextAndKeysReachAFocusedField) {
    HeadlessGui gui({{400, 300}, nullptr});
    Panel panel;
    const auto body = [&] { panel.draw(); };
    gui.frame(body);
    gui.click("Name", body);
    gui.set_key(ImGuiKey_End, true);
    gui.frame(body);
    gui.set_key(ImGuiKey_End, false);
    gui.type("3 kick");
    gui.frame(body);
    EXPECT_EQ(panel.name, "Ch 13 kick");
    gui.set_key(ImGuiKey_Backspace, true);
    gui.frame(body);
    gui.set_key(ImGuiKey_Backspace, false);
    gui.frame(body);
    EXPECT_EQ(panel.name, "Ch 13 kic");
}

// Dragging 50 points past the slider's left edge clamps the value to the minimum, 0.
TEST(Widgets, ADragMovesASlider) {
    HeadlessGui gui({{400, 300}, nullptr});
    Panel panel;
    const auto body = [&] { panel.draw(); };
    gui.frame(body);
    const WidgetRecord slider = gui.widget("Amount");
    const float y = slider.centre().y;
    gui.drag(slider.centre(), ImVec2(slider.min.x - 50.f, y), 4, body);
    EXPECT_FLOAT_EQ(panel.amount, 0.f);
}

}  // namespace
}  // namespace varek
