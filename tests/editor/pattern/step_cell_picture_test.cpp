// What a step cell draws, recorded through the painter.

#include "editor/pattern/step_cell_picture.h"

#include <gtest/gtest.h>

#include "editor/pattern/step_cell_layout.h"
#include "models/plock.h"
#include "support/editor/recording_painter.h"

namespace varek {
namespace {

using test::PaintedShape;
using Kind = PaintedShape::Kind;
using test::RecordingPainter;

// A cell at the origin, 100 points high: the value area runs from y 26 to 100.
constexpr float VALUE_TOP = 26.f;
// 100 minus VALUE_TOP. Every bar height below is a fraction of this value, measured up from y 100.
constexpr float VALUE_H = 74.f;

// Sets only the lane mode. Playing, locked, the custom value and the slice markers keep their
// defaults.
StepCellLook look_of(LaneMode mode) {
    StepCellLook look;
    look.mode = mode;
    return look;
}

// Draws the step as index 4, which the texts show as the number "5". The cell is laid out at the
// origin, `width` wide and 100 high.
RecordingPainter draw(const Step& step, const StepCellLook& look, float width = 40.f) {
    RecordingPainter painter;
    draw_step_cell(painter, step_cell_layout(ImVec2(0.f, 0.f), ImVec2(width, 100.f)), 4, step, look);
    return painter;
}

// The filled rectangle drawn last in `colour`.
const PaintedShape* last_fill(const RecordingPainter& p, Rgba colour) {
    // `found` is overwritten on each match, so the last rectangle drawn in that colour wins. The
    // result is null when there is none.
    const PaintedShape* found = nullptr;
    for (const PaintedShape& shape : p.shapes)
        if (shape.kind == Kind::RectFilled && shape.colour == colour) found = &shape;
    return found;
}

TEST(StepCellPicture, PanBarsRunFromTheMiddleOfTheValueArea) {
    Step step;
    step.pan = -0.5f;
    const RecordingPainter p = draw(step, look_of(LaneMode::Pan));
    const PaintedShape* bar = last_fill(p, Rgba{173, 216, 230});
    ASSERT_NE(bar, nullptr);
    const float middle = VALUE_TOP + VALUE_H / 2.f;
    // A pan of -0.5 runs down from the middle, y 26 + 37 = 63, by a quarter of the value area:
    // 18.5 points, ending at y 81.5.
    EXPECT_FLOAT_EQ(bar->points[0].y, middle);
    EXPECT_FLOAT_EQ(bar->points[1].y, middle + VALUE_H / 4.f);
}

// A custom lane's bar shows the position its value stands for: a lock at
// the middle reaches exactly half way up.
TEST(StepCellPicture, ACustomLaneLockedAtTheMiddleShowsHalfWayUp) {
    StepCellLook look = look_of(LaneMode::Custom);
    // PLOCK_MIDDLE must map to 0.5 of the bar, putting its top at 100 - 37 = 63.
    look.custom_value = PLOCK_MIDDLE;
    const RecordingPainter p = draw(Step{}, look);
    const PaintedShape* bar = last_fill(p, Rgba{180, 80, 255});
    ASSERT_NE(bar, nullptr);
    EXPECT_FLOAT_EQ(bar->points[0].y, 100.f - 0.5f * VALUE_H);
}

TEST(StepCellPicture, VolumePitchAndUnsetGateShowTheirValue) {
    Step step;
    step.volume = 0.5f;
    step.pitch_offset = 12.f;
    const RecordingPainter vol_lane = draw(step, look_of(LaneMode::Vol));
    const PaintedShape* vol = last_fill(vol_lane, Rgba{0, 255, 0});
    ASSERT_NE(vol, nullptr);
    // Volume 0.5 puts the bar top at 100 - 0.5 * 74 = 63. The bar is inset 2 points from each side
    // of the 40-point cell, spanning x 2..38.
    EXPECT_FLOAT_EQ(vol->points[0].y, 100.f - 0.5f * VALUE_H);
    EXPECT_FLOAT_EQ(vol->points[0].x, 2.f);
    EXPECT_FLOAT_EQ(vol->points[1].x, 38.f);

    const RecordingPainter pitch_lane = draw(step, look_of(LaneMode::Pitch));
    const PaintedShape* pitch = last_fill(pitch_lane, Rgba{200, 100, 255});
    ASSERT_NE(pitch, nullptr);
    // Pitch 12 in the range -24..24 is 0.75 of the height, at y 100 - 55.5 = 44.5. It is drawn as
    // a 4-point line from 42.5 to 46.5, centred on that height.
    EXPECT_FLOAT_EQ(pitch->points[0].y, 100.f - 0.75f * VALUE_H - 2.f);
    EXPECT_FLOAT_EQ(pitch->points[1].y - pitch->points[0].y, 4.f);

    // An unset gate is an empty outlined box; a set one a bar.
    const RecordingPainter unset = draw(step, look_of(LaneMode::Gate));
    // Exactly one outline and no gate-coloured fill while the gate is unset.
    ASSERT_EQ(unset.of(Kind::RectOutline).size(), 1u);
    EXPECT_EQ(last_fill(unset, Rgba{100, 255, 100}), nullptr);
    step.gate = 50.f;
    EXPECT_NE(last_fill(draw(step, look_of(LaneMode::Gate)), Rgba{100, 255, 100}), nullptr);
}

TEST(StepCellPicture, NarrowCellsDropTheStepNumberAndTheR) {
    Step step;
    step.trigger = true;
    // At 40 points wide the number and R are drawn. At 20 points no text is drawn at all.
    EXPECT_EQ(draw(step, StepCellLook{}, 40.f).texts(), (std::vector<std::string>{"5", "R"}));
    EXPECT_TRUE(draw(step, StepCellLook{}, 20.f).texts().empty());
}

TEST(StepCellPicture, ATrigConditionSitsUnderTheTriggerSquareClearOfTheNumberAndTheValues) {
    Step step;
    step.trigger = true;
    // A negated 1:2 ratio condition, drawn as the text "!1:2".
    step.trig_condition = TrigCondition::not_ratio(1, 2);
    const RecordingPainter p = draw(step, StepCellLook{});
    ASSERT_EQ(p.texts(), (std::vector<std::string>{"5", "R", "!1:2"}));
    const std::vector<PaintedShape> texts = p.of(Kind::Text);
    const StepCellLayout cell = step_cell_layout(ImVec2(0.f, 0.f), ImVec2(40.f, 100.f));
    const PaintedShape& number = texts[0];
    const PaintedShape& condition = texts[2];
    // For text shapes, points[0] is the top-left corner and radius is the text height. The checks
    // place the condition between the number, the square and the value area.
    EXPECT_GE(condition.points[0].y, number.points[0].y + number.radius) << "below the number";
    EXPECT_GE(condition.points[0].y, cell.trigger_max.y) << "below the square";
    EXPECT_LE(condition.points[0].y + condition.radius, VALUE_TOP) << "above the value area";
    // Centred under the square: "!1:2" is 4 x 3.25 points wide here.
    EXPECT_FLOAT_EQ(condition.points[0].x + 6.5f, (cell.trigger_min.x + cell.trigger_max.x) * 0.5f);
    EXPECT_EQ(condition.colour, (Rgba{255, 215, 0}));
    // The size 6.5 also equals half of 13, the text's width, which is why 6.5 is the offset that
    // centres it.
    EXPECT_EQ(condition.radius, 6.5f);
}

TEST(StepCellPicture, SliceRowsLightTheStepsSlice) {
    Step step;
    step.slice_index = 2;
    StepCellLook look = look_of(LaneMode::Slice);
    // Three markers make four slices, so four rows are drawn in slice order. Only the row for
    // slice 2, drawn second, takes the bright colour.
    look.slice_markers = 3;
    const RecordingPainter p = draw(step, look);
    std::vector<Rgba> rows;
    for (const PaintedShape& prim : p.of(Kind::RectFilled))
        if (prim.colour == Rgba{255, 200, 40} || prim.colour == Rgba{80, 70, 25}) rows.push_back(prim.colour);
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[1], (Rgba{255, 200, 40}));
    EXPECT_EQ(rows[0], (Rgba{80, 70, 25}));
    const std::vector<std::string> texts = p.texts();
    // The last four texts are the slice labels, bottom row first.
    EXPECT_EQ(std::vector<std::string>(texts.end() - 4, texts.end()),
              (std::vector<std::string>{"1", "2", "3", "4"}));
}

TEST(StepCellPicture, ThePlayingCellIsOutlinedAndALockShowsADot) {
    Step step;
    StepCellLook look;
    look.playing = true;
    look.locked = true;
    const RecordingPainter p = draw(step, look);
    // Playing gives a single white outline, and a lock gives a single purple dot.
    ASSERT_EQ(p.of(Kind::RectOutline).size(), 1u);
    EXPECT_EQ(p.of(Kind::RectOutline)[0].colour, (Rgba{255, 255, 255}));
    ASSERT_EQ(p.of(Kind::CircleFilled).size(), 1u);
    EXPECT_EQ(p.of(Kind::CircleFilled)[0].colour, (Rgba{160, 80, 255}));
    // A default look is not playing, so no outline is drawn.
    EXPECT_TRUE(draw(step, StepCellLook{}).of(Kind::RectOutline).empty());
}

}  // namespace
}  // namespace varek
