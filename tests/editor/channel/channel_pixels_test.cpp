// The oscillator's waveform preview and the spectrogram as the window shell
// draws them under Xvfb: probes at places the layout arithmetic gives; and
// the logo, which keeps clear of the spectrogram in the whole editor.

#include <gtest/gtest.h>

#include <cmath>

#include "editor/build_editor.h"
#include "editor/channel/spectrogram_section.h"
#include "editor/channel/waveform_preview_widget.h"
#include "editor/varek_editor.h"
#include "framework/gui/editor_shell.h"
#include "plugin/drum_plugin.h"
#include "randomizer/patch_rng.h"
#include "support/editor/editor_harness.h"
#include "support/editor/recording_param_setter.h"
#include "support/editor/scene_editor.h"
#include "support/pixel_probe.h"
#include "support/xvfb_display.h"

namespace varek {
namespace {

constexpr float PREVIEW_LEFT = 20.f;
constexpr float PREVIEW_TOP = 20.f;
constexpr float SPECTROGRAM_LEFT = 200.f;
constexpr float SPECTROGRAM_TOP = 20.f;
constexpr float SPECTROGRAM_WIDTH = 180.f;

TEST(ChannelPicturePixels, SquarePreviewAndALoudSpectrogramShowTheirColoursWhereTheMathsPutsThem) {
    ASSERT_TRUE(test::XvfbDisplay::shared().ok()) << test::XvfbDisplay::shared().error();
    test::SceneEditor editor(640, 400);
    editor.zoom = 2.f;
    GuiMemory memory;
    WaveformInputs square;
    square.wave = 2;
    square.pwm = 0.25f;
    SpectrogramRow loud;
    loud.fill(1.f);
    float picture_top = 0.f;
    editor.body = [&](EditorFrameContext& frame, ParamSetter&) {
        ImGui::SetCursorPos(ImVec2(PREVIEW_LEFT, PREVIEW_TOP));
        osc_waveform_preview(square);
        ImGui::SetCursorPos(ImVec2(SPECTROGRAM_LEFT, SPECTROGRAM_TOP));
        ImGui::BeginGroup();
        ImGui::PushItemWidth(SPECTROGRAM_WIDTH);
        EditorContext ui{frame, memory};
        draw_spectrogram(ui, loud, 0, 100.f);
        picture_top = ImGui::GetItemRectMin().y;
        ImGui::PopItemWidth();
        ImGui::EndGroup();
    };
    test::RecordingParamSetter setter;
    EditorShell shell(editor, setter);
    std::string error;
    ASSERT_TRUE(shell.open_top_level("channel pictures", error)) << error;
    for (int frame = 0; frame < 12; ++frame) shell.draw_frame();
    const RgbaImage image = shell.capture_frame();
    const float zoom = shell.pixels_per_point();
    const auto at = [&](float x, float y) {
        return image.at(int(std::lround(x * zoom)), int(std::lround(y * zoom)));
    };

    // Two cycles, each high for its first quarter: the curve runs 5 points
    // inside the top edge at an eighth of a cycle, 5 inside the bottom at half.
    const float cycle = WAVEFORM_PREVIEW_WIDTH / 2.f;
    const RgbaPixel high = at(PREVIEW_LEFT + cycle * 0.125f, PREVIEW_TOP + 5.f);
    EXPECT_TRUE(test::near_colour(high, {168, 242, 140, 255}, 40)) << test::colour_text(high);
    const RgbaPixel low = at(PREVIEW_LEFT + cycle * 1.6f, PREVIEW_TOP + WAVEFORM_PREVIEW_HEIGHT - 5.f);
    EXPECT_TRUE(test::near_colour(low, {168, 242, 140, 255}, 40)) << test::colour_text(low);
    // Above the low part only the background and its faint grid remain.
    const RgbaPixel above_low = at(PREVIEW_LEFT + cycle * 1.6f, PREVIEW_TOP + 10.f);
    EXPECT_TRUE(test::near_colour(above_low, {8, 12, 20, 255}, 6)) << test::colour_text(above_low);

    // Every cell of a full, loud picture is the palette's top colour, but
    // for the outline and the LIVE mark.
    const RgbaPixel cell = at(SPECTROGRAM_LEFT + SPECTROGRAM_WIDTH * 0.3f, picture_top + 12.f);
    EXPECT_TRUE(test::near_colour(cell, {254, 255, 255, 255}, 3)) << test::colour_text(cell);
    shell.close();
}

TEST(ChannelLogo, KeepsClearOfTheSpectrogramAndGivesWayOnlyAsFarAsItMust) {
    const ImVec2 panel_max(1000.f, 500.f);  // the logo's corner: (988, 488)
    struct Case {
        const char* what;
        ScreenBox spectrogram;
        std::optional<ScreenBox> logo;
    };
    const Case cases[] = {
        {"far above", {{800.f, 0.f}, {990.f, 200.f}}, ScreenBox{{788.f, 274.f}, {988.f, 488.f}}},
        {"left of it", {{500.f, 0.f}, {788.f, 400.f}}, ScreenBox{{788.f, 274.f}, {988.f, 488.f}}},
        {"right of it", {{988.f, 0.f}, {1200.f, 400.f}}, ScreenBox{{788.f, 274.f}, {988.f, 488.f}}},
        // 178 points of room: the logo at 178 / 214 of its size.
        {"reaching down",
         {{800.f, 0.f}, {990.f, 300.f}},
         ScreenBox{{988.f - 200.f * 178.f / 214.f, 310.f}, {988.f, 488.f}}},
        // 107 points: half its size, the least it is shown at.
        {"half", {{800.f, 0.f}, {990.f, 371.f}}, ScreenBox{{888.f, 381.f}, {988.f, 488.f}}},
        {"less than half", {{800.f, 0.f}, {990.f, 372.f}}, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::optional<ScreenBox> got = channel_logo_place(panel_max, c.spectrogram);
        ASSERT_EQ(got.has_value(), c.logo.has_value());
        if (!got) continue;
        EXPECT_NEAR(got->min.x, c.logo->min.x, 1e-3f);
        EXPECT_NEAR(got->min.y, c.logo->min.y, 1e-3f);
        EXPECT_EQ(got->max.x, c.logo->max.x);
        EXPECT_EQ(got->max.y, c.logo->max.y);
    }
}

// The logo's own cyan: its border, the V and the wave.
bool logo_cyan(RgbaPixel p) {
    return p.r < 140 && p.g > 170 && p.b > 170;
}

// At 1300 x 800 and 100 % the spectrogram's picture is a little taller than
// the room the formula leaves above the logo, so the logo moves down and
// grows smaller: none of its pixels lie on the spectrogram's frame, and it
// still shows below.
TEST(ChannelLogo, AtThirteenHundredByEightHundredTheLogoLiesBelowTheSpectrogram) {
    ASSERT_TRUE(test::XvfbDisplay::shared().ok()) << test::XvfbDisplay::shared().error();
    PatchRng kit_rng(1);
    DrumPlugin plugin(kit_rng);
    std::unique_ptr<PluginEditor> editor = build_editor(plugin, test::test_editor_services());
    plugin.params->editor_window_state.width.store(1300);
    plugin.params->editor_window_state.height.store(800);
    static_cast<VarekEditor&>(*editor).with_state([](EditorState& state) {
        *state.ui_scale->lock() = 1.f;
        state.auto_scale_off->store(true);
    });
    test::RecordingParamSetter setter;
    EditorShell shell(*editor, setter);
    std::string error;
    ASSERT_TRUE(shell.open_top_level("logo", error)) << error;
    shell.show();
    for (int frame = 0; frame < 3; ++frame) shell.draw_frame();
    WidgetRegistry registry;
    RgbaImage image;
    {
        ScopedWidgetRegistry recording(registry);
        image = shell.capture_frame();
    }
    const WidgetRecord* picture = registry.find("spectrogram");
    ASSERT_NE(picture, nullptr);
    const float zoom = shell.pixels_per_point();
    // The frame: 8 points of margin around the picture, its stroke outside that.
    const int left = int(picture->min.x * zoom);
    const int right = std::min(int(picture->max.x * zoom), image.width - 1);
    const int frame_bottom = int((picture->max.y + 9.f) * zoom);
    int on_frame = 0;
    for (int y = int(picture->min.y * zoom); y <= frame_bottom; ++y)
        for (int x = left; x <= right; ++x) on_frame += logo_cyan(image.at(x, y));
    EXPECT_EQ(on_frame, 0);
    int below = 0;
    for (int y = frame_bottom + 1; y < image.height; ++y)
        for (int x = left; x <= right; ++x) below += logo_cyan(image.at(x, y));
    EXPECT_GT(below, 500);
    shell.close();
}

}  // namespace
}  // namespace varek
