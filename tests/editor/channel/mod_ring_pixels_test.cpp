// Channel knob cells under Xvfb: each draws the ring its destination's
// modulation gives it, in that modulation's colour, and a knob nothing
// modulates draws none.

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <memory>

#include "editor/channel/channel_knob.h"
#include "editor/channel/mod_ring.h"
#include "framework/gui/editor_shell.h"
#include "framework/params/float_param.h"
#include "support/editor/recording_param_setter.h"
#include "support/editor/scene_editor.h"
#include "support/pixel_probe.h"
#include "support/xvfb_display.h"
#include "widgets/knob.h"

namespace varek {
namespace {

// Knob diameter in points; the ring's radius is half of it plus KNOB_RING_GAP, which the probe
// uses to land on the stroke.
constexpr float DIAMETER = 50.f;
constexpr float TOP = 60.f;
// Every knob rests at 0.2, so each cell's probe value lies between the knob and the far end of its
// modulation, e.g. 0.2 and 0.2 + 0.6 = 0.8 for the envelope.
constexpr float KNOB_VALUE = 0.2f;

// One knob cell: where it stands, which destination its ring reads, the colour expected there, and
// the knob value whose angle the probe samples.
struct Cell {
    float left;
    LaneParam destination;
    Rgba colour;
    float probe_at;  // a value on the active arc
};

// An envelope at its peak (depth 0.6), LFO 2 at +0.5, a lane at 0.9, nothing.
constexpr std::array<Cell, 4> CELLS = {Cell{40.f, LaneParam::Filter, MOD_RING_ENVELOPE, 0.5f},
                                       Cell{140.f, LaneParam::Pitch, MOD_RING_LFO2, 0.45f},
                                       Cell{240.f, LaneParam::Pan, MOD_RING_LANE, 0.55f},
                                       Cell{340.f, LaneParam::Level, {}, 0.5f}};

TEST(ModRingPixels, EachKnobCellDrawsItsDestinationsRingInItsColour) {
    // Every pixel check needs a real X display; without Xvfb the test stops here with its error.
    ASSERT_TRUE(test::XvfbDisplay::shared().ok()) << test::XvfbDisplay::shared().error();
    auto layer = std::make_unique<VoiceLayerParams>();
    // Free running, so env_clock.now alone places the envelope: with a 0.5 s attack and now = 0.5
    // it is at its peak, and an amount of 60 gives the 0.6 depth.
    layer->me1.retrig.set_value(false);
    layer->me1.attack.set_value(0.5f);
    layer->me1.slots[0].dest.set_index(lane_param_id(LaneParam::Filter));
    layer->me1.slots[0].amt.set_value(60.f);
    // A square at phase 0.2 sits at its top, so amount 50 puts LFO 2's ring at +0.5.
    layer->lfo2.wave.set_index(int(LfoWave::Square));
    layer->lfo2.slots[7].dest.set_index(lane_param_id(LaneParam::Pitch));
    layer->lfo2.slots[7].amt.set_value(50.f);
    ModRingContext rings;
    rings.layer = layer.get();
    rings.env_clock.now = 0.5f;  // the end of the attack
    rings.lfo2_phase = 0.2f;
    // Pan's lane is {0.9, 0.1}, read as absolute knob values, so the ring spans 0.1 to 0.9 and the
    // probe at 0.55 falls inside it.
    rings.lanes[LaneParam::Pan] = {0.9f, 0.1f};

    // Linear 0..1 ranges make each knob's normalized value equal to its plain 0.2.
    std::array<FloatParam, 4> params{FloatParam("A", KNOB_VALUE, FloatRange::linear(0.f, 1.f)),
                                     FloatParam("B", KNOB_VALUE, FloatRange::linear(0.f, 1.f)),
                                     FloatParam("C", KNOB_VALUE, FloatRange::linear(0.f, 1.f)),
                                     FloatParam("D", KNOB_VALUE, FloatRange::linear(0.f, 1.f))};
    GuiMemory memory;
    test::SceneEditor editor(912, 564);
    editor.zoom = 2.f;
    editor.body = [&](EditorFrameContext& frame, ParamSetter& setter) {
        EditorContext ui{frame, memory};
        for (std::size_t i = 0; i < CELLS.size(); ++i) {
            ImGui::SetCursorPos(ImVec2(CELLS[i].left, TOP));
            channel_knob_cell(ui, OscKnobCell{{}, &params[i], CELLS[i].destination, DIAMETER}, setter, rings);
        }
    };
    test::RecordingParamSetter setter;
    EditorShell shell(editor, setter);
    std::string error;
    ASSERT_TRUE(shell.open_top_level("ring cells", error)) << error;
    const RgbaImage image = shell.capture_frame();
    const float zoom = shell.pixels_per_point();
    const float ring_radius = DIAMETER * 0.5f + KNOB_RING_GAP;
    const auto probe = [&](const Cell& cell) {
        const float angle = knob_angle(cell.probe_at);
        const float x = cell.left + DIAMETER * 0.5f + ring_radius * std::cos(angle);
        const float y = TOP + DIAMETER * 0.5f + ring_radius * std::sin(angle);
        // Points are scaled by the shell's pixels per point and rounded to the nearest pixel
        // before reading the image.
        return image.at(int(std::lround(x * zoom)), int(std::lround(y * zoom)));
    };
    // All cells but the last are modulated, and each must show its own colour within 40 of the
    // expected one.
    for (std::size_t i = 0; i + 1 < CELLS.size(); ++i) {
        const RgbaPixel arc = probe(CELLS[i]);
        const Rgba want = CELLS[i].colour;
        EXPECT_TRUE(test::near_colour(arc, {want.r, want.g, want.b, 255}, 40))
            << "cell " << i << " " << test::colour_text(arc);
    }
    // Nothing routes to Level, so this cell's arc point must show only the background.
    const RgbaPixel bare = probe(CELLS.back());
    EXPECT_TRUE(test::near_colour(bare, {11, 13, 18, 255})) << test::colour_text(bare);
    shell.close();
}

}  // namespace
}  // namespace varek
