// The knob: what a drag sends to the host, what it shows, and the ring.

#include "widgets/knob.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <numbers>

#include "framework/params/float_param.h"
#include "framework/params/int_param.h"
#include "support/editor/headless_gui.h"
#include "support/editor/headless_shell.h"
#include "support/editor/recording_painter.h"
#include "support/editor/recording_param_setter.h"

namespace varek::knob_test {
namespace {

using test::HeadlessGui;
using test::PaintedShape;
using test::ParamSetterCall;
using test::RecordingPainter;
using Call = ParamSetterCall::Kind;
using Shape = PaintedShape::Kind;

TEST(KnobDrag, HundredPointsUpIsThreeTenthsOrOneTwentiethWithShiftAndEndsClampAtOnce) {
    struct Case {
        float stored;
        float movement_y;  // points, down positive
        bool fine;
        float expected;
    };
    const Case cases[] = {
        {0.5f, -100.f, false, 0.8f},
        {0.5f, -100.f, true, 0.55f},
        {0.5f, 100.f, false, 0.2f},
        {0.95f, -100.f, false, 1.f},
        {0.1f, 100.f, false, 0.f},
        // From the clamped end, the first move back leaves it at once.
        {1.f, 10.f, false, 0.97f},
        {0.f, -10.f, true, 0.005f},
        // Nothing stored yet counts as 0; a pointer gone mad moves nothing.
        {NAN, -10.f, false, 0.03f},
        {0.4f, NAN, false, 0.4f},
    };
    // The 1e-6 tolerance absorbs float rounding in products such as 100 × 0.003. The message names
    // the failing case.
    for (const Case& c : cases) {
        EXPECT_NEAR(knob_drag_value(c.stored, c.movement_y, c.fine), c.expected, 1e-6f)
            << c.stored << " moved " << c.movement_y << (c.fine ? " with Shift" : "");
    }
}

// The strip holds 128 frames, indexed 0..127, and the frame is value × 127 rounded half away from
// zero: 0.5 gives 63.5, so frame 64, and 0.25 gives 31.75, so frame 32. Values outside 0..1 clamp
// to the first or last frame, and NaN lands on frame 0.
TEST(KnobPicture, FilmstripFrameRoundsHalvesAwayFromZeroAndStaysInTheStrip) {
    const std::pair<float, int> cases[] = {{0.f, 0},   {0.5f, 64},  {1.f, 127}, {0.25f, 32},
                                           {-0.3f, 0}, {1.7f, 127}, {NAN, 0},   {3.5f / 127.f, 4}};
    for (const auto& [value, frame] : cases) EXPECT_EQ(knob_filmstrip_frame(value), frame) << value;

    ImVec2 uv_min;
    ImVec2 uv_max;
    // The frames are stacked vertically, each 1/128 of the height, so frame 64 spans v from 64/128
    // = 0.5 to 65/128 and the full width in u.
    knob_filmstrip_uv(64, uv_min, uv_max);
    EXPECT_FLOAT_EQ(uv_min.y, 0.5f);
    EXPECT_FLOAT_EQ(uv_max.y, 65.f / 128.f);
    EXPECT_FLOAT_EQ(uv_min.x, 0.f);
    EXPECT_FLOAT_EQ(uv_max.x, 1.f);
}

// The normalized value is mapped to the plain range and snapped to the parameter's step before
// being printed with two decimals. For Steps (0..100), 0.504 gives 50.4, which snaps to 50. For
// Gain, 0.25 gives −24 + 0.25 × 48 = −12.
TEST(KnobPicture, TooltipShowsNameAndPlainValueWithTwoDecimalsSnappedToTheStep) {
    IntParam steps("Steps", 0, 0, 100);
    EXPECT_EQ(knob_tooltip_text(steps, 0.5f), "Steps: 50.00");
    EXPECT_EQ(knob_tooltip_text(steps, 0.504f), "Steps: 50.00");
    FloatParam gain("Gain", 0.f, FloatRange::linear(-24.f, 24.f));
    EXPECT_EQ(knob_tooltip_text(gain, 0.25f), "Gain: -12.00");
    EXPECT_EQ(knob_tooltip_text(gain, 1.f), "Gain: 24.00");
}

// With a texture, a single image is drawn over the square from (10, 20) to (50, 60), using frame
// 64's uv and a white tint. Without one, three shapes are drawn: a light disc of radius 20 (half
// the diameter), a dark outline, and a 3-point pointer line from the centre (30, 40).
TEST(KnobPicture, WithATextureOneFilmstripFrameFillsTheSquareElseADrawnKnobWithItsPointer) {
    RecordingPainter with_texture;
    // An arbitrary non-null id. The test only checks that the recorded image carries it back.
    const auto texture = reinterpret_cast<ImTextureID>(std::uintptr_t(7));
    draw_knob(with_texture, ImVec2(10, 20), 40.f, texture, ModRing{}, 0.5f);
    ASSERT_EQ(with_texture.shapes.size(), 1u);
    const PaintedShape& image = with_texture.shapes[0];
    EXPECT_EQ(image.kind, Shape::Image);
    EXPECT_EQ(image.texture, texture);
    EXPECT_FLOAT_EQ(image.points[0].x, 10.f);
    EXPECT_FLOAT_EQ(image.points[1].y, 60.f);
    EXPECT_FLOAT_EQ(image.uv_min.y, 64.f / 128.f);
    EXPECT_EQ(image.colour, (Rgba{255, 255, 255, 255}));

    RecordingPainter fallback;
    draw_knob(fallback, ImVec2(10, 20), 40.f, nullptr, ModRing{}, 0.5f);
    ASSERT_EQ(fallback.shapes.size(), 3u);
    EXPECT_EQ(fallback.shapes[0].kind, Shape::CircleFilled);
    EXPECT_EQ(fallback.shapes[0].colour, (Rgba{230, 230, 230}));
    EXPECT_FLOAT_EQ(fallback.shapes[0].radius, 20.f);
    EXPECT_EQ(fallback.shapes[1].kind, Shape::CircleOutline);
    EXPECT_EQ(fallback.shapes[1].colour, (Rgba{19, 22, 31}));
    // At 0.5 the pointer stands straight up, 0.7 of the radius long.
    const PaintedShape& pointer = fallback.shapes[2];
    EXPECT_EQ(pointer.kind, Shape::Line);
    EXPECT_FLOAT_EQ(pointer.width, 3.f);
    EXPECT_NEAR(pointer.points[1].x, 30.f, 1e-4f);
    EXPECT_NEAR(pointer.points[1].y, 40.f - 14.f, 1e-4f);
}

// ---- the ring ----

constexpr Rgba CYAN{52, 228, 234};

// atan2 returns −π..π, but knob angles run from 3π/4 to 9π/4, so angles below the start gain a
// full turn before they are compared with knob_angle. The 1e-3 slack keeps a point sitting exactly
// at the start from being pushed a whole turn away. Example: a point straight above the centre
// gives −π/2, which becomes 3π/2, the angle of the upright pointer at 0.5.
float angle_of(ImVec2 point, ImVec2 centre) {
    float a = std::atan2(point.y - centre.y, point.x - centre.x);
    // Angles on the ring run from 3π/4 up to 9π/4.
    if (a < KNOB_START_ANGLE - 1e-3f) a += 2.f * std::numbers::pi_v<float>;
    return a;
}

// The call asks for 4 segments, so it yields 5 points (segments + 1) spaced evenly from 0 to π on
// a radius-2 circle around (10, 10). Point 0 (angle 0) is (12, 10), point 2 (π/2) has y 12 because
// screen y points down, and point 4 (π) has x 8.
TEST(KnobRing, ArcPointsRunLinearlyFromStartToEnd) {
    const ArcPoints arc = arc_points(4, 0.f, std::numbers::pi_v<float>, ImVec2(10, 10), 2.f);
    ASSERT_EQ(arc.count, 5u);
    EXPECT_NEAR(arc.points[0].x, 12.f, 1e-5f);
    EXPECT_NEAR(arc.points[2].y, 12.f, 1e-5f);
    EXPECT_NEAR(arc.points[4].x, 8.f, 1e-5f);
    EXPECT_EQ(arc_points(48, 0.f, 1.f, ImVec2(), 1.f).count, 49u);
}

// An offset ring with zero depth collapses its range to the value's angle. It is still drawn as a
// 5-point open polyline at radius 20 + 3 = 23, with the ring colour at alpha 50. No active arc is
// drawn because the tip equals the value. The pointer line uses alpha 210 and ends 0.55 × 20 = 11
// points above the centre.
TEST(KnobRing, AnOffsetRingOfNoDepthDrawsFourEmptySegmentsNoActiveArcAndAPointerAtTheValue) {
    RecordingPainter painter;
    const ModRing ring{CYAN, 0.f, 0.f, 0.f, ModRingKind::Offset};
    const ImVec2 centre(50, 50);
    // The true result is the ring's request for further frames.
    EXPECT_TRUE(draw_knob_ring(painter, centre, 20.f, ring, 0.5f)) << "a live ring asks for frames";
    ASSERT_EQ(painter.shapes.size(), 2u);
    const PaintedShape& range = painter.shapes[0];
    EXPECT_EQ(range.kind, Shape::Polyline);
    EXPECT_EQ(range.points.size(), 5u);
    EXPECT_EQ(range.colour, (Rgba{52, 228, 234, 50}));
    EXPECT_FLOAT_EQ(range.width, 1.5f);
    EXPECT_FALSE(range.closed);
    // Radius 23 (three points out), all at the top.
    for (const ImVec2& p : range.points) {
        EXPECT_NEAR(p.x, 50.f, 1e-3f);
        EXPECT_NEAR(p.y, 27.f, 1e-3f);
    }
    const PaintedShape& pointer = painter.shapes[1];
    EXPECT_EQ(pointer.kind, Shape::Line);
    EXPECT_EQ(pointer.colour, (Rgba{52, 228, 234, 210}));
    EXPECT_NEAR(pointer.points[1].y, 50.f - 0.55f * 20.f, 1e-4f);
}

// An offset ring's bounds and tip are relative to the value; an absolute ring's are not. The range
// polyline gets floor(span × 48) segments.
TEST(KnobRing, OffsetAndAbsoluteRingsPlaceTheirArcsAndTip) {
    const ImVec2 centre(0, 0);
    {
        // Offset: range −0.2..+0.4 around the value 0.5.
        RecordingPainter painter;
        draw_knob_ring(painter, centre, 20.f, ModRing{CYAN, 0.25f, -0.2f, 0.4f, ModRingKind::Offset}, 0.5f);
        const auto lines = painter.of(Shape::Polyline);
        ASSERT_EQ(lines.size(), 2u);
        // Range 0.3..0.9: 0.6 × 48 = 28.8 → 28 segments.
        EXPECT_EQ(lines[0].points.size(), 29u);
        EXPECT_NEAR(angle_of(lines[0].points.front(), centre), knob_angle(0.3f), 1e-4f);
        EXPECT_NEAR(angle_of(lines[0].points.back(), centre), knob_angle(0.9f), 1e-4f);
        // Active arc from the value 0.5 to the tip 0.75: 0.25 × 48 = 12 segments, 2 points wide.
        EXPECT_EQ(lines[1].points.size(), 13u);
        EXPECT_EQ(lines[1].colour, CYAN);
        EXPECT_FLOAT_EQ(lines[1].width, 2.f);
        EXPECT_NEAR(angle_of(lines[1].points.front(), centre), knob_angle(0.5f), 1e-4f);
        EXPECT_NEAR(angle_of(lines[1].points.back(), centre), knob_angle(0.75f), 1e-4f);
    }
    {
        // Absolute: the range and tip ignore the value; the active arc still starts at it.
        RecordingPainter painter;
        // The absolute range 0..1.4 is cut to 0..1, giving all 48 segments and 49 points. The
        // active arc's points run from the tip's angle (0.1) to the value's (0.6), so the lower
        // angle comes first, and the pointer stands at the tip.
        draw_knob_ring(painter, centre, 20.f, ModRing{CYAN, 0.1f, 0.f, 1.4f, ModRingKind::Absolute}, 0.6f);
        const auto lines = painter.of(Shape::Polyline);
        ASSERT_EQ(lines.size(), 2u);
        EXPECT_EQ(lines[0].points.size(), 49u);
        EXPECT_NEAR(angle_of(lines[0].points.back(), centre), knob_angle(1.f), 1e-4f);
        EXPECT_NEAR(angle_of(lines[1].points.front(), centre), knob_angle(0.1f), 1e-4f);
        EXPECT_NEAR(angle_of(lines[1].points.back(), centre), knob_angle(0.6f), 1e-4f);
        const PaintedShape pointer = painter.of(Shape::Line).at(0);
        EXPECT_NEAR(angle_of(pointer.points[1], centre), knob_angle(0.1f), 1e-4f);
    }
    {
        // A tip within 0.02 rad of the value, or a transparent colour: no active arc.
        RecordingPainter close_tip;
        // A tip 0.004 away is about 0.019 rad over the 3π/2 sweep, which is under the 0.02 rad
        // threshold. Only the range polyline remains.
        draw_knob_ring(close_tip, centre, 20.f, ModRing{CYAN, 0.004f, 0.f, 0.f, ModRingKind::Offset}, 0.5f);
        EXPECT_EQ(close_tip.of(Shape::Polyline).size(), 1u);
        RecordingPainter clear;
        // Alpha 0 suppresses the active arc even though the tip lies 0.3 away.
        draw_knob_ring(clear, centre, 20.f, ModRing{{1, 2, 3, 0}, 0.3f, 0.f, 0.f, ModRingKind::Offset}, 0.5f);
        EXPECT_EQ(clear.of(Shape::Polyline).size(), 1u);
    }
}

// A highlight colour turns an unmodulated ring into an Outline: one circle at radius 20 + 3, 2
// points wide, in that colour. This ring asks for no further frames. A ring that already carries
// modulation is returned unchanged, and with no highlight the kind stays None, which draws
// nothing.
TEST(KnobRing, HighlightOutlinesOnlyAKnobWithoutModulation) {
    const Rgba orange{255, 153, 0};
    const ModRing outline = knob_ring_to_draw(ModRing{}, &orange);
    EXPECT_EQ(outline.kind, ModRingKind::Outline);
    RecordingPainter painter;
    EXPECT_FALSE(draw_knob_ring(painter, ImVec2(10, 10), 20.f, outline, 0.3f));
    ASSERT_EQ(painter.shapes.size(), 1u);
    EXPECT_EQ(painter.shapes[0].kind, Shape::CircleOutline);
    EXPECT_FLOAT_EQ(painter.shapes[0].radius, 23.f);
    EXPECT_FLOAT_EQ(painter.shapes[0].width, 2.f);
    EXPECT_EQ(painter.shapes[0].colour, orange);

    const ModRing modulated{CYAN, 0.f, 0.f, 0.1f, ModRingKind::Offset};
    EXPECT_EQ(knob_ring_to_draw(modulated, &orange), modulated);
    EXPECT_EQ(knob_ring_to_draw(ModRing{}, nullptr).kind, ModRingKind::None);
    RecordingPainter none;
    EXPECT_FALSE(draw_knob_ring(none, ImVec2(10, 10), 20.f, ModRing{}, 0.3f));
    EXPECT_TRUE(none.shapes.empty());
}

// ---- the widget in headless frames ----

struct KnobScene {
    FloatParam cutoff{"Cutoff", 0.5f, FloatRange::linear(0.f, 1.f)};
    test::RecordingParamSetter setter;
    test::HeadlessShell shell;
    bool show = true;
    bool disabled = false;
    ModRing ring;
    // Stays −1 when the knob adds no vertices, for example when `show` is false.
    int most_opaque_vertex = -1;  // the knob's own vertices, last frame
    float style_alpha = 1.f;      // ImGui's, around the knob

    void draw() {
        ImGui::SetNextWindowPos(ImVec2(0, 0));
        ImGui::SetNextWindowSize(ImVec2(400, 300));
        ImGui::Begin("scene", nullptr, ImGuiWindowFlags_NoDecoration);
        ImGui::SetCursorPos(ImVec2(100, 150));
        ImGui::BeginDisabled(disabled);
        // The style alpha is read inside BeginDisabled, so it carries the dimming that ImGui
        // applies while disabled.
        style_alpha = ImGui::GetStyle().Alpha;
        const ImDrawList& list = *ImGui::GetWindowDrawList();
        // The vertex count is recorded before the knob draws, so the scan below sees only the
        // knob's own vertices.
        const int first = list.VtxBuffer.Size;
        if (show) knob_widget(shell, {.param = cutoff, .setter = setter, .diameter = 40.f, .ring = ring});
        most_opaque_vertex = -1;
        for (int i = first; i < list.VtxBuffer.Size; ++i)
            most_opaque_vertex = std::max(most_opaque_vertex, int(list.VtxBuffer[i].col >> IM_COL32_A_SHIFT));
        ImGui::EndDisabled();
        ImGui::End();
    }
};

// Presses on the knob at `centre` and moves the pointer `up` points: two
// frames, after which the drag has begun.
void press_and_move_up(HeadlessGui& gui, const std::function<void()>& body, ImVec2 centre, float up) {
    // The press frame lets ImGui register the click on the knob. Only the move in the second frame
    // starts the drag and sends Begin.
    gui.move_mouse(centre);
    gui.press();
    gui.frame(body);
    gui.move_mouse(ImVec2(centre.x, centre.y - up));
    gui.frame(body);
}

// Dragging 100 points in 4 steps yields Begin, four Sets, then End. The first Set is 0.5 + 25 ×
// 0.003 = 0.575 because it measures travel from the press point. The last Set reaches 0.8.
TEST(KnobWidget, ADragSendsOneBeginASetPerFrameAndOneEndAndUpRaisesTheValue) {
    KnobScene scene;  // outlives the context, which ends what is still open
    HeadlessGui gui({{400, 300}, nullptr});
    const auto body = [&] { scene.draw(); };
    gui.frame(body);
    const ImVec2 centre = gui.widget("Cutoff").centre();

    gui.drag(centre, ImVec2(centre.x, centre.y - 100.f), 4, body);
    using test::ParamSetterCall;
    const auto& calls = scene.setter.calls;
    ASSERT_EQ(calls.size(), 6u);
    EXPECT_EQ(calls.front().kind, Call::Begin);
    for (std::size_t i = 1; i <= 4; ++i) EXPECT_EQ(calls[i].kind, Call::Set) << i;
    EXPECT_EQ(calls.back().kind, Call::End);
    EXPECT_NEAR(calls[1].normalized, 0.575f, 1e-5f) << "the first frame counts the travel since the press";
    EXPECT_NEAR(calls[4].normalized, 0.8f, 1e-5f);
    EXPECT_NEAR(scene.cutoff.value(), 0.8f, 1e-5f);

    // Shift pressed midway: fine from that frame on, no jump.
    scene.setter.clear();
    // The pointer is moved and a frame runs before the press, so the knob is already hovered when
    // the button goes down.
    gui.move_mouse(centre);
    gui.frame(body);
    gui.press();
    gui.frame(body);
    gui.move_mouse(ImVec2(centre.x, centre.y - 50.f));
    gui.frame(body);
    gui.set_modifiers(false, true, false);
    gui.move_mouse(ImVec2(centre.x, centre.y - 150.f));
    gui.frame(body);
    gui.set_modifiers(false, false, false);
    gui.release();
    gui.frame(body);
    // The second drag starts at 0.8. Fifty points raise it to 0.95, and then, with Shift held, 100
    // points add only 0.05. The press frame itself sends no Set, so only two Sets appear.
    ASSERT_EQ(scene.setter.count(Call::Set), 2u);
    EXPECT_NEAR(scene.setter.calls[1].normalized, 0.95f, 1e-5f);
    EXPECT_NEAR(scene.setter.calls[2].normalized, 1.f, 1e-5f) << "0.95 + 100 × 0.0005";
    EXPECT_EQ(scene.setter.count(Call::End), 1u);
}

// A press and release with no movement never begins a gesture, so the host receives no calls.
TEST(KnobWidget, AClickWithoutADragSendsNothing) {
    KnobScene scene;  // outlives the context, which ends what is still open
    HeadlessGui gui({{400, 300}, nullptr});
    const auto body = [&] { scene.draw(); };
    gui.frame(body);
    gui.click("Cutoff", body);
    gui.click("Cutoff", body);
    EXPECT_TRUE(scene.setter.calls.empty());
    EXPECT_FLOAT_EQ(scene.cutoff.value(), 0.5f);
}

// A ring is set so that its vertices count toward the opacity scan as well. Enabled, some knob
// vertex is fully opaque. Disabled, every vertex stays at or below 255 × style alpha but is still
// visible, and a drag sends nothing.
TEST(KnobWidget, InADisabledBlockTheKnobIsDimmedAndADragSendsNothing) {
    KnobScene scene;
    scene.ring = ModRing{CYAN, 0.1f, 0.f, 0.2f, ModRingKind::Offset};
    HeadlessGui gui({{400, 300}, nullptr});
    const auto body = [&] { scene.draw(); };
    gui.frame(body);
    EXPECT_EQ(scene.most_opaque_vertex, 255);

    scene.disabled = true;
    gui.frame(body);
    ASSERT_LT(scene.style_alpha, 1.f);
    const int dimmed = int(std::lround(255.f * scene.style_alpha));
    EXPECT_GT(scene.most_opaque_vertex, 0) << "still shows its value";
    EXPECT_LE(scene.most_opaque_vertex, dimmed);
    EXPECT_FALSE(gui.widget("Cutoff").enabled);
    const ImVec2 centre = gui.widget("Cutoff").centre();
    gui.drag(centre, ImVec2(centre.x, centre.y - 100.f), 4, body);
    EXPECT_TRUE(scene.setter.calls.empty());
}

// When the knob stops being drawn mid-drag, the next frame sends End. Later movement, the release
// and the knob's return send nothing further.
TEST(KnobWidget, AKnobThatGoesMidDragEndsItsGesture) {
    KnobScene scene;  // outlives the context, which ends what is still open
    HeadlessGui gui({{400, 300}, nullptr});
    const auto body = [&] { scene.draw(); };
    gui.frame(body);
    const ImVec2 centre = gui.widget("Cutoff").centre();
    press_and_move_up(gui, body, centre, 20.f);
    ASSERT_EQ(scene.setter.count(Call::Begin), 1u);

    scene.show = false;  // its tab switched away
    gui.frame(body);
    EXPECT_EQ(scene.setter.count(Call::End), 1u);
    EXPECT_EQ(scene.setter.calls.back().kind, Call::End);
    gui.move_mouse(ImVec2(centre.x, centre.y - 60.f));
    gui.frame(body);
    gui.release();
    gui.frame(body);
    scene.show = true;
    gui.frame(body);
    EXPECT_EQ(scene.setter.count(Call::End), 1u);
    EXPECT_EQ(scene.setter.count(Call::Begin), 1u);
}

// With apply off, the host keeps the parameter at 0.5. The knob shows its own drag value, 0.5 +
// 100 × 0.003 = 0.80, through the release frame, then falls back to the parameter.
TEST(KnobWidget, TheDragShowsItsOwnValueWhileTheHostHoldsItBack) {
    KnobScene scene;  // outlives the context, which ends what is still open
    HeadlessGui gui({{400, 300}, nullptr});
    scene.setter.apply = false;
    const auto body = [&] { scene.draw(); };
    gui.frame(body);
    const ImVec2 centre = gui.widget("Cutoff").centre();
    press_and_move_up(gui, body, centre, 100.f);
    EXPECT_EQ(gui.widget("Cutoff").text, "Cutoff: 0.80");
    gui.release();
    gui.frame(body);
    EXPECT_EQ(gui.widget("Cutoff").text, "Cutoff: 0.80") << "the release frame still shows the drag";
    gui.frame(body);
    EXPECT_EQ(gui.widget("Cutoff").text, "Cutoff: 0.50") << "then the parameter's own value";
}

// The scene is declared outside the block so its setter survives the GUI context. Destroying the
// context with a drag still open must deliver the End.
TEST(KnobWidget, ALiveRingAsksForFramesAndAClosedContextEndsAnOpenGesture) {
    KnobScene scene;
    {
        HeadlessGui gui({{400, 300}, nullptr});
        const auto body = [&] { scene.draw(); };
        gui.frame(body);
        EXPECT_EQ(scene.shell.repaint_requests, 0);
        scene.ring = ModRing{CYAN, 0.1f, 0.f, 0.2f, ModRingKind::Offset};
        gui.frame(body);
        // Frames with no ring request no repaint; a live offset ring requests one.
        EXPECT_EQ(scene.shell.repaint_requests, 1);

        const ImVec2 centre = gui.widget("Cutoff").centre();
        gui.move_mouse(centre);
        gui.press();
        gui.frame(body);
        gui.move_mouse(ImVec2(centre.x, centre.y - 20.f));
        gui.frame(body);
        ASSERT_EQ(scene.setter.count(Call::Begin), 1u);
        ASSERT_EQ(scene.setter.count(Call::End), 0u);
    }
    EXPECT_EQ(scene.setter.count(Call::End), 1u) << "the window went with the drag open";
}

}  // namespace
}  // namespace varek::knob_test
