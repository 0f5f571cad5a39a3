// The knob as the window shell draws it under Xvfb: the filmstrip frame for
// the value, the ring around it, and the drawn knob before the filmstrip is
// loaded.

#include <gtest/gtest.h>

#include <array>
#include <cmath>

#include "framework/gui/editor_shell.h"
#include "framework/params/float_param.h"
#include "support/editor/recording_param_setter.h"
#include "support/editor/scene_editor.h"
#include "support/pixel_probe.h"
#include "support/xvfb_display.h"
#include "widgets/knob.h"

namespace varek {
namespace {

constexpr Rgba CYAN{52, 228, 234};
constexpr float DIAMETER = 50.f;
constexpr float TOP = 60.f;
constexpr std::array<float, 3> LEFTS = {60.f, 180.f, 300.f};
constexpr std::array<float, 3> VALUES = {0.f, 0.5f, 1.f};
// Where each knob's modulation sits now, relative to its value.
constexpr std::array<float, 3> OFFSETS = {0.3f, 0.2f, -0.4f};

struct KnobRow {
    std::array<FloatParam, 3> params{FloatParam("Low", VALUES[0], FloatRange::linear(0.f, 1.f)),
                                     FloatParam("Mid", VALUES[1], FloatRange::linear(0.f, 1.f)),
                                     FloatParam("High", VALUES[2], FloatRange::linear(0.f, 1.f))};
    test::RecordingParamSetter setter;
    test::SceneEditor editor{912, 564};  // 456 × 282 points at zoom 2
    bool filmstrip = true;

    KnobRow() {
        editor.zoom = 2.f;
        editor.on_open = [this](EditorFrameContext& frame) {
            if (filmstrip) load_knob_filmstrip(frame);
        };
        editor.body = [this](EditorFrameContext& frame, ParamSetter& host) {
            for (std::size_t i = 0; i < params.size(); ++i) {
                ImGui::SetCursorPos(ImVec2(LEFTS[i], TOP));
                const ModRing ring{CYAN, OFFSETS[i], std::min(OFFSETS[i], 0.f) - 0.1f,
                                   std::max(OFFSETS[i], 0.f) + 0.1f, ModRingKind::Offset};
                knob_widget(frame, {.param = params[i], .setter = host, .diameter = DIAMETER, .ring = ring});
            }
        };
    }

    // The pixel at `fraction` of the knob's radius from the centre of knob i, at value `at`'s angle.
    RgbaPixel probe(const RgbaImage& image, float zoom, std::size_t i, float at, float radius_points) const {
        const float angle = knob_angle(at);
        const float x = LEFTS[i] + DIAMETER * 0.5f + radius_points * std::cos(angle);
        const float y = TOP + DIAMETER * 0.5f + radius_points * std::sin(angle);
        return image.at(int(std::lround(x * zoom)), int(std::lround(y * zoom)));
    }
};

bool bright(RgbaPixel p) {
    return p.r > 180 && p.g > 180 && p.b > 180;
}

class KnobPixels : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(test::XvfbDisplay::shared().ok()) << test::XvfbDisplay::shared().error();
    }
};

TEST_F(KnobPixels, TheFilmstripShowsEachValueAndTheRingItsModulation) {
    KnobRow row;
    EditorShell shell(row.editor, row.setter);
    std::string error;
    ASSERT_TRUE(shell.open_top_level("knobs", error)) << error;
    ASSERT_NE(shell.texture(KNOB_FILMSTRIP_TEXTURE), 0u);
    const RgbaImage image = shell.capture_frame();
    const float zoom = shell.pixels_per_point();
    const float r = DIAMETER * 0.5f;

    for (std::size_t i = 0; i < VALUES.size(); ++i) {
        // The filmstrip's pointer stands at the value, bright on the dark cap;
        // a quarter turn away the cap is dark.
        const RgbaPixel pointer = row.probe(image, zoom, i, VALUES[i], 0.45f * r);
        EXPECT_TRUE(bright(pointer)) << "knob " << i << " pointer " << test::colour_text(pointer);
        const float away = VALUES[i] < 0.5f ? VALUES[i] + 0.33f : VALUES[i] - 0.33f;
        const RgbaPixel cap = row.probe(image, zoom, i, away, 0.45f * r);
        EXPECT_FALSE(bright(cap)) << "knob " << i << " cap " << test::colour_text(cap);
        // The active arc, 3 points outside the knob, halfway from the value to the tip.
        const float tip = std::clamp(VALUES[i] + OFFSETS[i], 0.f, 1.f);
        const RgbaPixel arc = row.probe(image, zoom, i, (VALUES[i] + tip) * 0.5f, r + 3.f);
        EXPECT_TRUE(test::near_colour(arc, {CYAN.r, CYAN.g, CYAN.b, 255}, 40))
            << "knob " << i << " arc " << test::colour_text(arc);
    }
    // Outside the ring: the scene's background.
    const RgbaPixel outside = row.probe(image, zoom, 1, 0.5f, r + 9.f);
    EXPECT_TRUE(test::near_colour(outside, {11, 13, 18, 255})) << test::colour_text(outside);
    shell.close();
}

TEST_F(KnobPixels, BeforeTheFilmstripIsLoadedAKnobIsDrawn) {
    KnobRow row;
    row.filmstrip = false;
    EditorShell shell(row.editor, row.setter);
    std::string error;
    ASSERT_TRUE(shell.open_top_level("knobs", error)) << error;
    const RgbaImage image = shell.capture_frame();
    const float zoom = shell.pixels_per_point();
    const float r = DIAMETER * 0.5f;
    for (std::size_t i = 0; i < VALUES.size(); ++i) {
        // A light disc with a black pointer at the value.
        const RgbaPixel face = row.probe(image, zoom, i, VALUES[i] + 0.5f, 0.8f * r);
        EXPECT_TRUE(test::near_colour(face, {230, 230, 230, 255}, 4)) << test::colour_text(face);
        const RgbaPixel pointer = row.probe(image, zoom, i, VALUES[i], 0.62f * r);
        EXPECT_LT(int(pointer.r) + pointer.g + pointer.b, 60) << test::colour_text(pointer);
    }
    shell.close();
}

}  // namespace
}  // namespace varek
