// The modulation pages' pictures as the window shell draws them under Xvfb:
// probes where the picture maths puts the curve, the dot, the envelope's
// faint area and the bare background.

#include <gtest/gtest.h>

#include <cmath>

#include "editor/channel/mod_pictures.h"
#include "editor/channel/mod_source_pages.h"
#include "framework/gui/editor_shell.h"
#include "support/editor/recording_param_setter.h"
#include "support/editor/scene_editor.h"
#include "support/pixel_probe.h"
#include "support/xvfb_display.h"
#include "widgets/widget_registry.h"

namespace varek {
namespace {

constexpr float PAGE_WIDTH = 150.f;

TEST(ModulationPicturePixels, SquareLfoAndAFullSustainEnvelopeShowWhereTheMathsPutsThem) {
    ASSERT_TRUE(test::XvfbDisplay::shared().ok()) << test::XvfbDisplay::shared().error();
    test::SceneEditor editor(760, 400);
    editor.zoom = 2.f;
    GuiMemory memory;
    VoiceLayerParams layer;
    layer.lfo1.wave.set_index(3);  // Square
    layer.me1.attack.set_plain_value(0.f);
    layer.me1.decay.set_plain_value(0.f);
    layer.me1.sustain.set_plain_value(1.f);
    layer.me1.release.set_plain_value(0.f);
    ChannelMeters meters;
    meters.lfo1[0].store(0.25f);
    ModRingContext rings;
    rings.layer = &layer;
    WidgetRegistry registry;
    editor.body = [&](EditorFrameContext& frame, ParamSetter& setter) {
        registry.clear();
        ScopedWidgetRegistry recording(registry);
        EditorContext ui{frame, memory};
        const ModulationInputs in{0, false, layer, setter, rings, meters};
        ImGui::SetCursorPos(ImVec2(20.f, 20.f));
        ImGui::BeginGroup();
        ImGui::PushItemWidth(PAGE_WIDTH);
        lfo_page(ui, in, 1);
        ImGui::PopItemWidth();
        ImGui::EndGroup();
        ImGui::SetCursorPos(ImVec2(200.f, 20.f));
        ImGui::BeginGroup();
        ImGui::PushItemWidth(PAGE_WIDTH);
        env_page(ui, in, 1);
        ImGui::PopItemWidth();
        ImGui::EndGroup();
    };
    test::RecordingParamSetter setter;
    EditorShell shell(editor, setter);
    std::string error;
    ASSERT_TRUE(shell.open_top_level("modulation pictures", error)) << error;
    for (int frame = 0; frame < 12; ++frame) shell.draw_frame();
    const RgbaImage image = shell.capture_frame();
    const float zoom = shell.pixels_per_point();
    const auto at = [&](float x, float y) {
        return image.at(int(std::lround(x * zoom)), int(std::lround(y * zoom)));
    };

    const WidgetRecord* lfo = registry.find("lfo1_picture");
    const WidgetRecord* env = registry.find("env1_picture");
    ASSERT_NE(lfo, nullptr);
    ASSERT_NE(env, nullptr);
    EXPECT_FLOAT_EQ(lfo->max.x - lfo->min.x, PAGE_WIDTH);
    EXPECT_FLOAT_EQ(lfo->max.y - lfo->min.y, MOD_PICTURE_HEIGHT);

    // Square: high for the first half, low for the second; the dot at a
    // quarter of the cycle on the high line, white in its middle.
    const float mid = (lfo->min.y + lfo->max.y) * 0.5f;
    const float amp = MOD_PICTURE_HEIGHT * 0.44f;
    const float width = lfo->max.x - lfo->min.x;
    const RgbaPixel dot = at(lfo->min.x + 0.25f * width, mid - amp);
    EXPECT_TRUE(test::near_colour(dot, {255, 255, 255, 255}, 20)) << test::colour_text(dot);
    const RgbaPixel low = at(lfo->min.x + 0.75f * width, mid + amp);
    EXPECT_TRUE(test::near_colour(low, {60, 160, 240, 255}, 40)) << test::colour_text(low);
    const RgbaPixel above_low = at(lfo->min.x + 0.75f * width, mid - amp);
    EXPECT_TRUE(test::near_colour(above_low, {8, 12, 20, 255}, 6)) << test::colour_text(above_low);

    // Full sustain, no times: the hold runs along the top across the width,
    // the faint green area fills below it.
    const float env_width = env->max.x - env->min.x;
    const RgbaPixel hold = at(env->min.x + 0.6f * env_width, env->min.y + 2.f);
    EXPECT_TRUE(test::near_colour(hold, {100, 220, 140, 255}, 40)) << test::colour_text(hold);
    const RgbaPixel area = at(env->min.x + 0.6f * env_width, (env->min.y + env->max.y) * 0.5f);
    // 20 / 255 of the green over the background.
    EXPECT_TRUE(test::near_colour(area, {15, 28, 29, 255}, 5)) << test::colour_text(area);
    if (::testing::Test::HasFailure()) write_png(image, "/tmp/modulation_pixels.png");
    shell.close();
}

}  // namespace
}  // namespace varek
