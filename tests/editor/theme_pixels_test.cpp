// The editor's theme as the window shell draws it under Xvfb: a list or menu
// hides what lies under it (the lanes' bright bars, a lit button).

#include <gtest/gtest.h>

#include "editor/theme.h"
#include "framework/gui/editor_shell.h"
#include "support/editor/recording_param_setter.h"
#include "support/editor/scene_editor.h"
#include "support/pixel_probe.h"
#include "support/xvfb_display.h"

namespace varek::theme_pixels_test {
namespace {

TEST(ThemePixels, AMenuHidesTheBrightBarsUnderIt) {
    ASSERT_TRUE(test::XvfbDisplay::shared().ok()) << test::XvfbDisplay::shared().error();
    test::SceneEditor editor{456, 282};
    bool opened = false;
    editor.body = [&](EditorFrameContext&, ParamSetter&) {
        apply_editor_theme(ImGui::GetStyle());
        // Fills the whole 456×282 body with green, so any pixel the popup does not cover stays
        // green.
        ImGui::GetWindowDrawList()->AddRectFilled(ImVec2(0.f, 0.f), ImVec2(456.f, 282.f),
                                                  im_colour(Rgba{0, 255, 0}));
        // The flag makes sure OpenPopup is called only in the first frame; after that BeginPopup
        // keeps the popup open.
        if (!opened) ImGui::OpenPopup("menu");
        opened = true;
        // The popup starts at (100, 100) and holds 150×80 of content, so (170, 140) is inside it
        // and (50, 50) lies outside.
        ImGui::SetNextWindowPos(ImVec2(100.f, 100.f));
        if (ImGui::BeginPopup("menu")) {
            ImGui::Dummy(ImVec2(150.f, 80.f));
            ImGui::EndPopup();
        }
    };
    test::RecordingParamSetter setter;
    EditorShell shell(editor, setter);
    std::string error;
    ASSERT_TRUE(shell.open_top_level("theme", error)) << error;
    shell.show();
    shell.draw_frame();
    shell.draw_frame();
    const RgbaImage image = shell.capture_frame();
    const float scale = shell.pixels_per_point();
    // The probe points are in logical units, scaled to device pixels; at a scale of 2 the inside
    // point is read at (340, 280).
    const RgbaPixel inside = image.at(int(170.f * scale), int(140.f * scale));
    const RgbaPixel outside = image.at(int(50.f * scale), int(50.f * scale));
    // Within 2 per channel of the opaque popup fill, meaning none of the green beneath shows
    // through.
    EXPECT_TRUE(test::near_colour(inside, {POPUP_FILL.r, POPUP_FILL.g, POPUP_FILL.b, 255}, 2))
        << test::colour_text(inside);
    EXPECT_TRUE(test::near_colour(outside, {0, 255, 0, 255}, 2)) << test::colour_text(outside);
    shell.close();
}

}  // namespace
}  // namespace varek::theme_pixels_test
