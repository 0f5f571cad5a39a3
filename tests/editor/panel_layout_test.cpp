/*
 * Tests how panel_layout splits the editor window into left, bottom, right and central rectangles.
 * It checks the plain arithmetic at the 1520×940 design size and at sizes too small, even NaN, to
 * fit the panels. It then checks those rectangles against the ImGui windows that a headless
 * EditorHarness frame creates, along with the theme colours and the back-to-front order of the
 * windows. Each frame-based test makes the harness's ImGui context current before reading windows
 * through ImGui internals, and sets the current context back to null before the harness is
 * destroyed.
 */
#include "editor/panel_layout.h"

#include <gtest/gtest.h>
#include <imgui_internal.h>

#include <limits>
#include <string>

#include "editor/editor_frame.h"
#include "editor/editor_windows.h"
#include "editor/theme.h"
#include "support/editor/editor_harness.h"

namespace varek {
namespace {

using test::EditorHarness;

// Needs a current ImGui context. A missing window returns {-1, -1, -1, -1}, which can never equal
// a layout rectangle because those never go below zero, so the comparison fails instead of the
// test crashing on a null pointer.
PanelRect window_rect(const char* name) {
    const ImGuiWindow* window = ImGui::FindWindowByName(name);
    if (window == nullptr) return {-1, -1, -1, -1};
    return {window->Pos.x, window->Pos.y, window->Size.x, window->Size.y};
}

// A child region of the bottom panel, found by the name it was begun with.
const ImGuiWindow* child_window(std::string_view name) {
    // ImGui names a child window from its parent's name plus its own, so an exact lookup by the
    // name it was begun with would miss; the first window whose name contains it is taken.
    for (const ImGuiWindow* window : GImGui->Windows) {
        if (std::string_view(window->Name).find(name) != std::string_view::npos) return window;
    }
    return nullptr;
}

TEST(PanelLayout, TheDesignSizeGivesTheFourPanelsTheirPlaces) {
    // Worked at 1520×940: the left panel takes 145 of the width over the full height, and the
    // bottom panel starts at y 940 − 390 = 550 with width 1520 − 145 = 1375. The right panel is
    // 100 wide at x 1420 and only 550 high, above the bottom panel. The central panel fills 1420 −
    // 145 = 1275 by 550.
    const PanelLayout layout = panel_layout(1520, 940);
    // The bottom panel is as high as its content: 300 + 6 + 80 and 2 + 2 of margins.
    EXPECT_FLOAT_EQ(bottom_panel_height(), 390.f);
    EXPECT_EQ(layout.left, (PanelRect{0, 0, 145, 940}));
    EXPECT_EQ(layout.bottom, (PanelRect{145, 550, 1375, 390}));
    EXPECT_EQ(layout.right, (PanelRect{1420, 0, 100, 550}));
    EXPECT_EQ(layout.central, (PanelRect{145, 0, 1275, 550}));
}

TEST(PanelLayout, ASmallWindowShrinksPanelsButNeverBelowZero) {
    struct Case {
        float width, height;
    };
    const float NaN = std::numeric_limits<float>::quiet_NaN();
    // A NaN coordinate fails every EXPECT_GE, so zero, negative and NaN sizes all have to come out
    // as non-negative numbers.
    for (const Case c : {Case{200, 300}, Case{100, 50}, Case{0, 0}, Case{-5, 940}, Case{NaN, NaN}}) {
        const PanelLayout layout = panel_layout(c.width, c.height);
        for (const PanelRect& r : {layout.left, layout.bottom, layout.right, layout.central}) {
            EXPECT_GE(r.width, 0.f) << c.width << "x" << c.height;
            EXPECT_GE(r.height, 0.f) << c.width << "x" << c.height;
            EXPECT_GE(r.x, 0.f);
            EXPECT_GE(r.y, 0.f);
        }
    }
    // At 200×300, left keeps its 145 and leaves 55. The bottom panel wants 390 but only 300 exist,
    // so it takes the whole height from y 0. That leaves right and central no height. Right takes
    // the remaining 55 at x 200 − 55 = 145, less than its usual 100, and central gets width 0.
    const PanelLayout narrow = panel_layout(200, 300);
    EXPECT_EQ(narrow.left, (PanelRect{0, 0, 145, 300}));
    EXPECT_EQ(narrow.bottom, (PanelRect{145, 0, 55, 300}));
    EXPECT_EQ(narrow.right, (PanelRect{145, 0, 55, 0}));
    EXPECT_EQ(narrow.central, (PanelRect{145, 0, 0, 0}));
}

TEST(PanelLayout, AFrameAtTheDesignSizePlacesThePanelWindowsAndRegions) {
    EditorHarness h;
    h.frame(2);
    // ImGui lookups act on the current context, so the harness's own context must be made current
    // before reading windows.
    ImGui::SetCurrentContext(h.gui().context());
    const PanelLayout layout = panel_layout(1520, 940);
    EXPECT_EQ(window_rect(LEFT_PANEL_ID), layout.left);
    EXPECT_EQ(window_rect(BOTTOM_PANEL_ID), layout.bottom);
    EXPECT_EQ(window_rect(RIGHT_PANEL_ID), layout.right);
    EXPECT_EQ(window_rect(CENTRAL_PANEL_ID), layout.central);

    // Inside the bottom panel: the pattern editor's 300 points, 6 of
    // separator, the header's 80, each the panel's width less its margins.
    const ImGuiWindow* pattern = child_window("pattern_editor_region");
    const ImGuiWindow* header = child_window("header_strip_region");
    ASSERT_NE(pattern, nullptr);
    ASSERT_NE(header, nullptr);
    // The pattern region starts at the bottom panel's corner moved in by the margins. The header
    // follows 306 below it, which is 300 of pattern plus 6 of separator.
    EXPECT_FLOAT_EQ(pattern->Pos.x, 145 + PANEL_MARGIN_X);
    EXPECT_FLOAT_EQ(pattern->Pos.y, 550 + PANEL_MARGIN_Y);
    EXPECT_FLOAT_EQ(pattern->Size.x, 1375 - 2 * PANEL_MARGIN_X);
    EXPECT_FLOAT_EQ(pattern->Size.y, 300);
    EXPECT_FLOAT_EQ(header->Pos.y, pattern->Pos.y + 306);
    EXPECT_FLOAT_EQ(header->Size.y, 80);
    EXPECT_FLOAT_EQ(header->Size.x, pattern->Size.x);
    // With the 2-point margins counted into the 390, the header ends at 550 + 2 + 306 + 80 = 938,
    // inside the 940-high window.
    EXPECT_LE(header->Pos.y + header->Size.y, 940.f);
    // Resetting to null keeps later code from using this context after the harness that owns it is
    // gone.
    ImGui::SetCurrentContext(nullptr);
}

TEST(PanelLayout, PanelsAreFilledWithTheirColoursAndTheThemeIsApplied) {
    EditorHarness h;
    h.frame();
    ImGui::SetCurrentContext(h.gui().context());
    // A window's first vertex is its background's.
    auto background = [](const char* name) {
        const ImGuiWindow* window = ImGui::FindWindowByName(name);
        return window->DrawList->VtxBuffer[0].col;
    };
    EXPECT_EQ(background(LEFT_PANEL_ID), im_colour(PANEL_FILL));
    EXPECT_EQ(background(BOTTOM_PANEL_ID), im_colour(PANEL_FILL));
    EXPECT_EQ(background(RIGHT_PANEL_ID), im_colour(PANEL_FILL));
    // Only the central panel uses the window fill; the three side panels share the panel fill.
    EXPECT_EQ(background(CENTRAL_PANEL_ID), im_colour(WINDOW_FILL));

    const ImGuiStyle& style = ImGui::GetStyle();
    // Reading the style's colours shows the theme was applied to this context's ImGuiStyle, not
    // just drawn into the panels.
    EXPECT_EQ(ImGui::ColorConvertFloat4ToU32(style.Colors[ImGuiCol_WindowBg]), im_colour(WINDOW_FILL));
    EXPECT_EQ(ImGui::ColorConvertFloat4ToU32(style.Colors[ImGuiCol_FrameBg]), im_colour(WIDGET_FILL));
    EXPECT_EQ(ImGui::ColorConvertFloat4ToU32(style.Colors[ImGuiCol_FrameBgHovered]),
              im_colour(WIDGET_HOVERED_FILL));
    EXPECT_EQ(ImGui::ColorConvertFloat4ToU32(style.Colors[ImGuiCol_FrameBgActive]),
              im_colour(WIDGET_ACTIVE_FILL));
    ImGui::SetCurrentContext(nullptr);
}

TEST(PanelLayout, PanelsAndTheDimLayerStayBehindEveryFloatingWindow) {
    EditorHarness h;
    // The automation window opens before the first frame and the about window after it, so the
    // about window is the later one. The expected order puts it frontmost.
    h.state().automation_open = true;
    h.frame();
    h.state().about_open->store(true);
    h.frame(2);
    ImGui::SetCurrentContext(h.gui().context());
    std::vector<std::string> order;
    // GImGui->Windows is kept in display order from back to front, so the collected names give the
    // stacking order.
    for (const ImGuiWindow* window : GImGui->Windows) {
        // ImGui's own fallback window is not the editor's.
        const bool fallback = std::string_view(window->Name).starts_with("Debug##");
        // Child regions are skipped because they stack with their parent panel. Inactive windows
        // are skipped because they were not submitted this frame.
        if (!(window->Flags & ImGuiWindowFlags_ChildWindow) && window->Active && !fallback)
            order.push_back(window->Name);
    }
    ImGui::SetCurrentContext(nullptr);
    const std::vector<std::string> expected = {LEFT_PANEL_ID,       BOTTOM_PANEL_ID,
                                               RIGHT_PANEL_ID,      CENTRAL_PANEL_ID,
                                               ABOUT_DIM_WINDOW_ID, "Pattern Automation Editor",
                                               "about_window"};
    EXPECT_EQ(order, expected);
}

}  // namespace
}  // namespace varek
