// The about window's content: its column, the four links sharing the width,
// where each link goes, and the dimmed editor under it as the window shell
// draws it (pixel probes under Xvfb).

#include "editor/about/about_window_body.h"

#include <gtest/gtest.h>
#include <imgui_internal.h>

#include <cmath>
#include <string>
#include <vector>

#include "editor/theme.h"
#include "framework/gui/editor_shell.h"
#include "support/editor/editor_harness.h"
#include "support/pixel_probe.h"
#include "support/xvfb_display.h"
#include "util/browser_launch.h"

namespace varek {
namespace {

using test::EditorHarness;

struct Opened {
    std::string address;
    bool new_tab = false;
    bool operator==(const Opened&) const = default;
};

struct RecordingOpener final : AddressOpener {
    void open(std::string_view address, bool new_tab) override {
        opened.push_back({std::string(address), new_tab});
    }
    std::vector<Opened> opened;
};

TEST(AboutWindow, TheFourLinksShareTheBodyWidthLessMarginsAndGaps) {
    const std::pair<float, float> cases[] = {{300.f, 53.f}, {388.f, 75.f}, {88.f, 0.f}};
    for (const auto& [width, each] : cases) EXPECT_FLOAT_EQ(about_link_width(width), each) << width;

    // In the editor: a 300-point window, buttons 53 × 24 in one row 8 apart,
    // "Close" 110 × 26, all centred on the window.
    EditorHarness h;
    h.state().about_open->store(true);
    h.frame(2);
    float left = 0.f;
    for (std::size_t i = 0; i < ABOUT_LINKS.size(); ++i) {
        const WidgetRecord& link = h.widget(std::string(ABOUT_LINKS[i].label) + "##about_link");
        EXPECT_FLOAT_EQ(link.max.x - link.min.x, 53.f) << link.label;
        EXPECT_FLOAT_EQ(link.max.y - link.min.y, 24.f) << link.label;
        if (i > 0) {
            EXPECT_FLOAT_EQ(link.min.x - left, 53.f + 8.f) << link.label;
        }
        left = link.min.x;
    }
    const WidgetRecord& close = h.widget("Close");
    EXPECT_FLOAT_EQ(close.max.x - close.min.x, 110.f);
    EXPECT_FLOAT_EQ(close.max.y - close.min.y, 26.f);
    const float middle = h.shell().logical_width() * 0.5f;
    EXPECT_NEAR(close.centre().x, middle, 0.5f);
    const WidgetRecord& first = h.widget("Website##about_link");
    const WidgetRecord& last = h.widget("Donate##about_link");
    EXPECT_NEAR((first.min.x + last.max.x) * 0.5f, middle, 0.5f);
    EXPECT_NEAR(h.widget("VAReK developers").centre().x, middle, 0.5f);
    // Top to bottom: author, links, "Close".
    EXPECT_LT(h.widget("VAReK developers").max.y, first.min.y);
    EXPECT_LT(first.max.y, close.min.y);
}

TEST(AboutWindow, TheAuthorOpensInTheSameTabAndEachLinkInANewOne) {
    EditorHarness h;
    RecordingOpener opener;
    h.addresses = &opener;
    const auto body = h.panel_body([&](EditorContext& ui) { about_window_body(ui, EDITOR_ACCENT); });
    h.gui().frame(body);
    h.gui().click("VAReK developers", body);
    for (const AboutLink& link : ABOUT_LINKS) h.gui().click(std::string(link.label) + "##about_link", body);
    std::vector<Opened> expected = {{std::string(ABOUT_AUTHOR.address), false}};
    for (const AboutLink& link : ABOUT_LINKS) expected.push_back({std::string(link.address), true});
    EXPECT_EQ(opener.opened, expected);
    for (const Opened& opened : opener.opened) EXPECT_TRUE(is_web_address(opened.address)) << opened.address;
}

TEST(AboutWindow, EveryTextFitsTheColumn) {
    EditorHarness h;
    bool close = true;
    float column = 0.f;
    h.panel_frame([&](EditorContext& ui) {
        ImGui::SetNextWindowSize(ImVec2(300, 0));
        ImGui::Begin("about_probe", nullptr, ImGuiWindowFlags_NoDecoration);
        column = ImGui::GetContentRegionAvail().x - 48.f;
        close = about_window_body(ui, EDITOR_ACCENT);
        ImGui::End();
    });
    EXPECT_FALSE(close);
    ImGui::SetCurrentContext(h.gui().context());
    const ImGuiWindow* window = ImGui::FindWindowByName("about_probe");
    ASSERT_NE(window, nullptr);
    // Nothing reached past the window's content (which would widen an
    // auto-sized window or be clipped).
    EXPECT_LE(window->ContentSize.x, 300.f);
    ImGui::SetCurrentContext(nullptr);
    EXPECT_GT(column, 200.f);
}

// ---- under Xvfb ----

TEST(AboutWindowPixels, TheEditorUnderTheWindowIsDimmedToSeventyFiveParts) {
    ASSERT_TRUE(test::XvfbDisplay::shared().ok()) << test::XvfbDisplay::shared().error();
    EditorHarness::Options options;
    options.open = false;
    EditorHarness h(options);
    // The layout's own size, so the editor draws at zoom 1.
    h.editor().window_state().width = 1520;
    h.editor().window_state().height = 940;
    test::RecordingParamSetter setter;
    EditorShell shell(h.editor(), setter);
    std::string error;
    ASSERT_TRUE(shell.open_top_level("about", error)) << error;
    const RgbaImage before = shell.capture_frame();
    h.state().about_open->store(true);
    shell.request_repaint();
    shell.draw_frame();  // the window sizes itself to its content in its first frame
    const RgbaImage after = shell.capture_frame();
    ASSERT_EQ(after.width, before.width);

    // Points well away from the centred window: each channel × 75 / 255.
    const int probes[][2] = {
        {8, 8}, {before.width - 8, before.height - 8}, {before.width / 8, before.height / 2}};
    for (const auto& p : probes) {
        const RgbaPixel was = before.at(p[0], p[1]);
        const RgbaPixel dim = after.at(p[0], p[1]);
        const RgbaPixel expected{std::uint8_t(std::lround(was.r * 75.0 / 255.0)),
                                 std::uint8_t(std::lround(was.g * 75.0 / 255.0)),
                                 std::uint8_t(std::lround(was.b * 75.0 / 255.0)), 255};
        EXPECT_TRUE(test::near_colour(dim, expected, 2))
            << p[0] << "," << p[1] << ": " << test::colour_text(was) << " → " << test::colour_text(dim);
    }
    // The window's accent bar across the middle column, and its dark fill below it.
    const int middle = after.width / 2;
    int bar = -1;
    for (int y = 0; y < after.height && bar < 0; ++y) {
        if (test::near_colour(after.at(middle, y), {52, 228, 234, 255}, 6)) bar = y;
    }
    ASSERT_GE(bar, 0) << "no accent bar";
    const float ppp = shell.pixels_per_point();
    int bar_left = middle;
    while (test::near_colour(after.at(bar_left - 1, bar), {52, 228, 234, 255}, 6)) --bar_left;
    EXPECT_NEAR(float(middle - bar_left), 150.f * ppp, 2.f * ppp) << "the bar spans the 300-point window";
    const RgbaPixel fill = after.at(middle - int(140.f * ppp), bar + int(12.f * ppp));
    EXPECT_TRUE(test::near_colour(fill, {9, 11, 16, 255}, 3)) << test::colour_text(fill);
    shell.close();
}

}  // namespace
}  // namespace varek
