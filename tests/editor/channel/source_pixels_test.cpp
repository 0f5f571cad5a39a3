// The overview strip as the window shell draws it under Xvfb: with the
// start at half the sample only its second half fills the strip.

#include <gtest/gtest.h>

#include <cmath>

#include "editor/channel/overview_strip.h"
#include "framework/gui/editor_shell.h"
#include "support/editor/recording_param_setter.h"
#include "support/editor/scene_editor.h"
#include "support/pixel_probe.h"
#include "support/xvfb_display.h"

namespace varek {
namespace {

constexpr float STRIP_LEFT = 20.f;
constexpr float STRIP_TOP = 30.f;
constexpr float STRIP_WIDTH = 200.f;

TEST(OverviewStripPixels, TheSecondHalfOfTheSampleFillsTheStripAndTheMarkerSitsOnTheWholeSample) {
    ASSERT_TRUE(test::XvfbDisplay::shared().ok()) << test::XvfbDisplay::shared().error();
    test::SceneEditor editor(640, 320);
    editor.zoom = 2.f;
    SampleOverview overview{};
    std::fill(overview.begin() + 128, overview.end(), 1.f);
    const float markers[] = {0.75f};
    editor.body = [&](EditorFrameContext&, ParamSetter&) {
        ImGui::SetCursorPos(ImVec2(STRIP_LEFT, STRIP_TOP));
        ImGui::BeginChild("strip", ImVec2(STRIP_WIDTH, OVERVIEW_STRIP_HEIGHT), false,
                          ImGuiWindowFlags_NoBackground);
        overview_strip(STRIP_WIDTH, overview, overview_strip_range(50.f, 100.f), markers);
        ImGui::EndChild();
    };
    test::RecordingParamSetter setter;
    EditorShell shell(editor, setter);
    std::string error;
    ASSERT_TRUE(shell.open_top_level("overview strip", error)) << error;
    for (int frame = 0; frame < 6; ++frame) shell.draw_frame();
    const RgbaImage image = shell.capture_frame();
    const float zoom = shell.pixels_per_point();
    const auto at = [&](float x, float y) {
        return image.at(int(std::lround(x * zoom)), int(std::lround(y * zoom)));
    };

    const float mid = STRIP_TOP + OVERVIEW_STRIP_HEIGHT * 0.5f;
    // The centre of shown bar 38 (value 166), each bar 200 / 128 points wide.
    const RgbaPixel bar = at(STRIP_LEFT + STRIP_WIDTH / 128.f * 38.5f, mid - OVERVIEW_STRIP_HEIGHT * 0.3f);
    EXPECT_TRUE(test::near_colour(bar, {50, 130, 200, 255}, 24)) << test::colour_text(bar);
    // Outside the bars' reach only the strip's own fill shows.
    const RgbaPixel edge = at(STRIP_LEFT + STRIP_WIDTH * 0.3f, STRIP_TOP + 1.f);
    EXPECT_TRUE(test::near_colour(edge, {12, 18, 26, 255}, 12)) << test::colour_text(edge);
    const RgbaPixel marker = at(STRIP_LEFT + STRIP_WIDTH * 0.75f, STRIP_TOP + 1.f);
    EXPECT_TRUE(test::near_colour(marker, {255, 220, 50, 255}, 40)) << test::colour_text(marker);
    shell.close();
}

}  // namespace
}  // namespace varek
