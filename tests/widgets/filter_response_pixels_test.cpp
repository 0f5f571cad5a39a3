// The filter's response picture as the window shell draws it under Xvfb,
// beside the logo.

#include <gtest/gtest.h>

#include <array>
#include <cmath>

#include "dsp/advanced_filter.h"
#include "framework/gui/editor_shell.h"
#include "support/editor/recording_param_setter.h"
#include "support/editor/scene_editor.h"
#include "support/pixel_probe.h"
#include "support/xvfb_display.h"
#include "widgets/filter_response.h"
#include "widgets/logo_texture.h"

namespace varek {
namespace {

struct Graph {
    int mode;
    int model;
    float cutoff;
    float resonance;
};
// LP Clean SVF, HP Ladder, BP Moog, Notch Comb: one below the other.
constexpr std::array<Graph, 4> GRAPHS = {Graph{0, 0, 1000.f, 0.5f}, Graph{1, 7, 300.f, 0.9f},
                                         Graph{2, 2, 2500.f, 0.3f}, Graph{6, 6, 800.f, 0.f}};
constexpr float LEFT = 20.f;
constexpr float TOP = 20.f;
constexpr float ROW = 60.f;

TEST(FilterResponsePixels, BackgroundCurveAndCutoffMarkerAreWhereTheAxisPutsThem) {
    ASSERT_TRUE(test::XvfbDisplay::shared().ok()) << test::XvfbDisplay::shared().error();
    test::SceneEditor editor(912, 564);
    editor.zoom = 2.f;
    std::uintptr_t logo = 0;
    editor.body = [&](EditorFrameContext& frame, ParamSetter&) {
        for (std::size_t i = 0; i < GRAPHS.size(); ++i) {
            ImGui::SetCursorPos(ImVec2(LEFT, TOP + ROW * float(i)));
            const Graph& g = GRAPHS[i];
            draw_filter_response(g.mode, g.model, g.cutoff, g.resonance);
        }
        logo = logo_texture(frame);
        ImGui::SetCursorPos(ImVec2(220, 20));
        if (logo != 0) ImGui::Image(reinterpret_cast<ImTextureID>(logo), ImVec2(100, 107));
    };
    test::RecordingParamSetter setter;
    EditorShell shell(editor, setter);
    std::string error;
    ASSERT_TRUE(shell.open_top_level("filter", error)) << error;
    shell.draw_frame();
    const RgbaImage image = shell.capture_frame();
    ASSERT_NE(logo, 0u) << "the embedded logo decodes";
    EXPECT_EQ(shell.texture(LOGO_TEXTURE), logo);
    const float zoom = shell.pixels_per_point();
    const auto at = [&](float x, float y) {
        return image.at(int(std::lround(x * zoom)), int(std::lround(y * zoom)));
    };

    // The low-pass at 1 kHz: top right is empty background, the marker's
    // core sits at the cutoff two thirds along, at the engine's magnitude.
    const RgbaPixel empty = at(LEFT + FILTER_RESPONSE_WIDTH - 8.f, TOP + 6.f);
    EXPECT_TRUE(test::near_colour(empty, {8, 12, 20, 255}, 3)) << test::colour_text(empty);
    const float marker_x = filter_response_x(1000.f, LEFT, FILTER_RESPONSE_WIDTH);
    const float m = filter_response_magnitude(FilterMode::LowPass, FilterModel::Standard, 1000.f, 0.5f,
                                              1000.f, FILTER_RESPONSE_RATE);
    const RgbaPixel core = at(marker_x, TOP + FILTER_RESPONSE_HEIGHT * (1.f - m));
    EXPECT_TRUE(test::near_colour(core, {255, 215, 120, 255}, 30)) << test::colour_text(core);
    // Far below the cutoff the low-pass passes everything: the curve runs along the top edge region,
    // and under it the area is tinted blue over the background.
    const float low_m = filter_response_magnitude(FilterMode::LowPass, FilterModel::Standard, 1000.f, 0.5f,
                                                  filter_response_frequency(10), FILTER_RESPONSE_RATE);
    const float line_x = LEFT + FILTER_RESPONSE_WIDTH * 10.f / 79.f;
    const RgbaPixel line = at(line_x, TOP + FILTER_RESPONSE_HEIGHT * (1.f - low_m));
    EXPECT_TRUE(test::near_colour(line, {160, 220, 255, 255}, 40)) << test::colour_text(line);
    const RgbaPixel area = at(line_x, TOP + FILTER_RESPONSE_HEIGHT - 4.f);
    EXPECT_GT(int(area.b) - int(area.r), 20) << test::colour_text(area);
    shell.close();
}

}  // namespace
}  // namespace varek
