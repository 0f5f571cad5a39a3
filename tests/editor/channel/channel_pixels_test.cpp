// The oscillator's waveform preview and the spectrogram as the window shell
// draws them under Xvfb: probes at places the layout arithmetic gives.

#include <gtest/gtest.h>

#include <cmath>

#include "editor/channel/spectrogram_section.h"
#include "editor/channel/waveform_preview_widget.h"
#include "framework/gui/editor_shell.h"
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
    for (int frame = 0; frame < 12; ++frame) shell.capture_frame();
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

}  // namespace
}  // namespace varek
