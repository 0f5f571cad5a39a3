// What presses, drags and clicks on step cells do to the steps, driven through
// the same per-cell decision the grid calls, on cells laid out as the grid
// lays them out (100 points high, the value area from 26 points down).

#include "editor/pattern/step_cell_edits.h"

#include <gtest/gtest.h>

#include <array>
#include <cfloat>
#include <limits>
#include <optional>
#include <vector>

namespace varek {
namespace {

constexpr float CELL_W = 40.f;
constexpr float GAP = 2.f;

StepCellLayout cell(std::size_t i) {
    const float x = float(i) * (CELL_W + GAP);
    return step_cell_layout(ImVec2(x, 0.f), ImVec2(x + CELL_W, 100.f));
}

ImVec2 trigger_point(std::size_t i) {
    const StepCellLayout c = cell(i);
    return ImVec2((c.trigger_min.x + c.trigger_max.x) / 2.f, 12.f);
}

ImVec2 random_point(std::size_t i) {
    const StepCellLayout c = cell(i);
    return ImVec2((c.random_min.x + c.random_max.x) / 2.f, 12.f);
}

// The pointer at `n` (0 bottom .. 1 top) of cell i's value area.
ImVec2 value_point(std::size_t i, float n) {
    const StepCellLayout c = cell(i);
    return ImVec2(c.centre_x, c.max.y - n * c.value_height());
}

// One frame of the whole row, as the grid runs it: every cell sees the same
// pointer, left to right.
struct Row {
    std::vector<Step> steps = std::vector<Step>(8);
    CellPaintState paint;
    CellInputContext context;
    std::vector<CellInputResult> results = std::vector<CellInputResult>(8);

    void frame(const CellPointer& pointer) {
        for (std::size_t i = 0; i < steps.size(); ++i)
            results[i] = step_cell_input(steps[i], i, cell(i), pointer, context, paint);
    }
    // The grid forgets the drag when a button is released.
    void release() { paint = CellPaintState{}; }
};

CellPointer press_at(ImVec2 p, int button = 0) {
    CellPointer pointer;
    pointer.position = p;
    pointer.press_position[button] = p;
    pointer.pressed[button] = true;
    pointer.down[button] = true;
    return pointer;
}

CellPointer held_at(ImVec2 p, ImVec2 pressed_at, int button = 0) {
    CellPointer pointer;
    pointer.position = p;
    pointer.press_position[button] = pressed_at;
    pointer.down[button] = true;
    return pointer;
}

TEST(StepCells, PressingAnEmptyTriggerMakesAFreshStepAndPressingAgainKeepsItsValues) {
    Row row;
    row.steps[2].volume = 0.3f;
    row.steps[2].probability = 0.2f;
    row.steps[2].ratchet_count = 3;
    row.steps[2].gate = 40.f;
    row.frame(press_at(trigger_point(2)));
    const Step fresh = row.steps[2];
    EXPECT_TRUE(fresh.trigger);
    EXPECT_EQ(fresh.probability, 1.f);
    EXPECT_EQ(fresh.volume, 1.f);
    EXPECT_EQ(fresh.ratchet_count, 1);
    EXPECT_FALSE(fresh.gate.has_value());
    row.release();

    row.steps[2].volume = 0.6f;
    row.frame(press_at(trigger_point(2)));
    EXPECT_FALSE(row.steps[2].trigger);
    EXPECT_EQ(row.steps[2].volume, 0.6f);
}

TEST(StepCells, ADragPaintsTheStateOfItsFirstCellAcrossTheOthers) {
    Row row;
    row.frame(press_at(trigger_point(1)));
    for (std::size_t i = 2; i <= 4; ++i) row.frame(held_at(trigger_point(i), trigger_point(1)));
    for (std::size_t i = 0; i < 8; ++i) EXPECT_EQ(row.steps[i].trigger, i >= 1 && i <= 4) << i;
    row.release();

    // Starting on a step that is on switches them all off.
    row.frame(press_at(trigger_point(1)));
    for (std::size_t i = 2; i <= 4; ++i) row.frame(held_at(trigger_point(i), trigger_point(1)));
    for (const Step& s : row.steps) EXPECT_FALSE(s.trigger);
    row.release();

    // Without a press of its own nothing paints (a drag begun elsewhere).
    row.frame(held_at(trigger_point(3), ImVec2(-100.f, -100.f)));
    EXPECT_FALSE(row.steps[3].trigger);
}

// A frame that finds the pointer cells away from where the last one left it
// acts on every square the straight way between the two crossed, in either
// direction, as the stroke's first square decided; a way that leaves the top
// band acts only on the squares it crossed inside it.
TEST(StepCells, AFrameThatFindsThePointerCellsOnActsOnEverySquareItsWayCrossed) {
    struct Case {
        const char* name;
        bool Step::*field;
        int button;
        bool on;  // every step's trigger and flag before the stroke
        ImVec2 from, to;
        std::size_t first, last;  // the steps acted on
    };
    const Case cases[] = {
        {"lights triggers", &Step::trigger, 0, false, trigger_point(0), trigger_point(4), 0, 4},
        {"clears triggers from a lit one", &Step::trigger, 0, true, trigger_point(0), trigger_point(4), 0, 4},
        {"lights triggers leftwards", &Step::trigger, 0, false, trigger_point(6), trigger_point(2), 2, 6},
        {"erases triggers", &Step::trigger, 1, true, trigger_point(1), trigger_point(5), 1, 5},
        {"sets flags", &Step::rnd_trigger, 0, false, random_point(0), random_point(4), 0, 4},
        {"erases flags", &Step::rnd_trigger, 1, true, random_point(0), random_point(4), 0, 4},
        // Down from step 1's square to step 5's value area: the way leaves
        // the band above step 2's square.
        {"leaves the band", &Step::trigger, 0, false, trigger_point(0), value_point(4, 0.5f), 0, 1},
    };
    for (const Case& c : cases) {
        Row row;
        for (Step& step : row.steps) step.trigger = step.rnd_trigger = c.on;
        row.frame(press_at(c.from, c.button));
        CellPointer jump = held_at(c.to, c.from, c.button);
        jump.previous = c.from;
        jump.moved[c.button] = true;
        row.frame(jump);
        for (std::size_t i = 0; i < row.steps.size(); ++i) {
            const bool acted = i >= c.first && i <= c.last;
            EXPECT_EQ(row.steps[i].*c.field, acted ? !c.on : c.on) << c.name << ", step " << i + 1;
        }
        for (const CellInputResult& r : row.results) EXPECT_FALSE(r.open_trig_condition_popup) << c.name;
    }
}

TEST(StepCells, ShiftPressOpensTheLockPopupAndRightPressTheConditionPopupOnlyInTheTrigLane) {
    Row row;
    CellPointer shift = press_at(trigger_point(0));
    shift.shift = true;
    row.frame(shift);
    EXPECT_TRUE(row.results[0].open_plock_popup);
    EXPECT_FALSE(row.steps[0].trigger);
    row.release();

    // A right press on a step that is on waits; its click that stays opens
    // the condition popup at the release.
    row.steps[1].trigger = true;
    row.frame(press_at(trigger_point(1), 1));
    row.frame(held_at(trigger_point(1), trigger_point(1), 1));
    EXPECT_FALSE(row.results[1].open_trig_condition_popup);
    EXPECT_TRUE(row.steps[1].trigger);
    CellPointer click;
    click.position = click.press_position[1] = trigger_point(1);
    click.clicked[1] = true;
    row.frame(click);
    EXPECT_TRUE(row.results[1].open_trig_condition_popup);
    EXPECT_TRUE(row.steps[1].trigger);
    row.release();

    // One that moves erases every step it crosses, the first included, and
    // opens nothing.
    for (std::size_t i = 1; i <= 4; ++i) row.steps[i].trigger = true;
    row.frame(press_at(trigger_point(1), 1));
    for (std::size_t i = 1; i <= 4; ++i) {
        CellPointer drag = held_at(trigger_point(i), trigger_point(1), 1);
        drag.moved[1] = true;
        row.frame(drag);
        for (const CellInputResult& r : row.results) EXPECT_FALSE(r.open_trig_condition_popup) << i;
    }
    for (std::size_t i = 1; i <= 4; ++i) EXPECT_FALSE(row.steps[i].trigger) << i;
    row.release();

    // Elsewhere a right press erases, and a right drag goes on erasing.
    row.context.mode = LaneMode::Vol;
    row.steps[2].trigger = row.steps[3].trigger = true;
    row.frame(press_at(trigger_point(1), 1));
    EXPECT_FALSE(row.results[1].open_trig_condition_popup);
    EXPECT_FALSE(row.steps[1].trigger);
    row.frame(held_at(trigger_point(2), trigger_point(1), 1));
    row.frame(held_at(trigger_point(3), trigger_point(1), 1));
    EXPECT_FALSE(row.steps[2].trigger);
    EXPECT_FALSE(row.steps[3].trigger);

    // An open popup of the step shields its trigger.
    row.context.popup_open = true;
    row.frame(press_at(trigger_point(4)));
    EXPECT_FALSE(row.steps[4].trigger);
}

TEST(StepCells, FreeDragsWriteTheLaneValueUnderThePointer) {
    struct Case {
        LaneMode mode;
        float n;
        float Step::*field;
        float expected;
    };
    const Case cases[] = {
        {LaneMode::Pitch, 1.f, &Step::pitch_offset, 24.f},
        {LaneMode::Pitch, 0.f, &Step::pitch_offset, -24.f},
        {LaneMode::Pitch, 0.75f, &Step::pitch_offset, 12.f},
        {LaneMode::Pitch, 0.51f, &Step::pitch_offset, 0.f},
        {LaneMode::Vol, 0.25f, &Step::volume, 0.25f},
        {LaneMode::Pan, 0.25f, &Step::pan, -0.5f},
        {LaneMode::Prob, 0.5f, &Step::probability, 0.5f},
        {LaneMode::Nudge, 0.5f, &Step::micro_offset, 50.f},
        {LaneMode::Mut, 1.f, &Step::mutation, 1.f},
    };
    for (const Case& c : cases) {
        Row row;
        row.context.mode = c.mode;
        row.frame(press_at(value_point(0, c.n)));
        EXPECT_NEAR(row.steps[0].*(c.field), c.expected, 1e-4f) << int(c.mode) << " at " << c.n;
    }
    Row gate;
    gate.context.mode = LaneMode::Gate;
    gate.frame(press_at(value_point(0, 0.3f)));
    ASSERT_TRUE(gate.steps[0].gate.has_value());
    EXPECT_NEAR(*gate.steps[0].gate, 30.f, 1e-3f);
}

TEST(StepCells, LineModeDrawsAStraightLineFromThePressedStep) {
    Row row;
    row.context.mode = LaneMode::Vol;
    row.context.draw_mode = LaneDrawMode::Line;
    for (Step& s : row.steps) s.volume = 0.5f;
    row.steps[1].volume = 0.2f;  // step 2
    row.frame(press_at(value_point(1, 0.9f)));
    // The end is stored by the cell under the pointer: a second frame there
    // brings the cells left of it up to date.
    row.frame(held_at(value_point(5, 1.f), value_point(1, 0.9f)));
    row.frame(held_at(value_point(5, 1.f), value_point(1, 0.9f)));
    const std::array<float, 5> expected{0.2f, 0.4f, 0.6f, 0.8f, 1.0f};
    for (std::size_t i = 0; i < expected.size(); ++i)
        EXPECT_NEAR(row.steps[1 + i].volume, expected[i], 1e-5f) << i;
    EXPECT_EQ(row.steps[0].volume, 0.5f);
    EXPECT_EQ(row.steps[6].volume, 0.5f);

    // Clicks do not toggle in Line mode.
    Row acc;
    acc.context.mode = LaneMode::Acc;
    acc.context.draw_mode = LaneDrawMode::Line;
    CellPointer click;
    click.position = value_point(0, 0.5f);
    click.clicked[0] = true;
    acc.frame(click);
    EXPECT_FALSE(acc.steps[0].accent);
}

// The height a value drag gives a cell from the pointer's way in one frame:
// where the way leaves the cell's column, or where it ends inside it, held
// to the value area (cell 1 spans x 42..82, its value area y 26..100).
TEST(StepCells, ADragHoldsTheHeightWhereItsWayLeavesTheColumnWithinTheValueArea) {
    struct Case {
        const char* name;
        ImVec2 from, to;
        std::optional<float> n;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const Case cases[] = {
        {"ends inside", {60, 90}, {62, 63}, 0.5f},
        {"ends far below", {62, 63}, {62, 900}, 0.f},
        {"ends far above", {62, 63}, {62, -900}, 1.f},
        {"leaves through the right side a quarter up", {62, 63}, {102, 100}, 0.25f},
        {"leaves sideways far below", {62, 63}, {200, 1000}, 0.f},
        {"crosses the whole column", {0, 63}, {124, 63}, 0.5f},
        {"passes left of it", {0, 63}, {40, 100}, std::nullopt},
        {"no position", {62, 63}, {-FLT_MAX, -FLT_MAX}, std::nullopt},
        {"not a number is no position either", {62, 63}, {62, nan}, std::nullopt},
    };
    for (const Case& c : cases) {
        const std::optional<float> n = dragged_value(cell(1), c.from, c.to);
        ASSERT_EQ(n.has_value(), c.n.has_value()) << c.name;
        if (n) {
            EXPECT_NEAR(*n, *c.n, 1e-6f) << c.name;
        }
    }
}

TEST(StepCells, ValueClicksToggleCycleAndReset) {
    Step step;
    click_value(step, LaneMode::Acc);
    EXPECT_TRUE(step.accent);
    std::vector<int> counts;
    for (int i = 0; i < 4; ++i) {
        click_value(step, LaneMode::Roll);
        counts.push_back(step.ratchet_count);
    }
    EXPECT_EQ(counts, (std::vector<int>{2, 3, 4, 1}));

    step.gate = 40.f;
    step.volume = 0.3f;
    reset_value(step, LaneMode::Vol);
    EXPECT_EQ(step.volume, 0.3f);
    reset_value(step, LaneMode::Gate);
    EXPECT_FALSE(step.gate.has_value());
}

TEST(StepCells, SliceRowsPickTheSliceAndItsBounds) {
    const std::vector<float> markers{0.2f, 0.5f, 0.8f};
    Step step;
    // Four rows, row 1 (the second from the bottom) is slice 2.
    pick_slice(step, 0.3f, markers);
    EXPECT_EQ(step.slice_index, 2);
    EXPECT_FLOAT_EQ(*step.sample_start_override, 20.f);
    EXPECT_FLOAT_EQ(*step.sample_end_override, 50.f);
    pick_slice(step, 1.f, markers);
    EXPECT_EQ(step.slice_index, 4);
    EXPECT_FLOAT_EQ(*step.sample_end_override, 100.f);

    for (float n : {0.f, 0.5f, 1.f}) {
        pick_slice(step, n, {});
        EXPECT_EQ(step.slice_index, 1);
        EXPECT_EQ(*step.sample_start_override, 0.f);
        EXPECT_EQ(*step.sample_end_override, 100.f);
    }
}

TEST(StepCells, ThePlayHighlightFollowsTheRate) {
    // 1/8: two ticks per step; 1/32 counts one tick per step.
    std::vector<std::uint64_t> eighths, thirty_seconds;
    for (std::uint64_t tick = 0; tick < 6; ++tick) {
        eighths.push_back(playing_step(tick, 2, 16));
        thirty_seconds.push_back(playing_step(tick, 1, 16));
    }
    EXPECT_EQ(eighths, (std::vector<std::uint64_t>{0, 0, 1, 1, 2, 2}));
    EXPECT_EQ(thirty_seconds, (std::vector<std::uint64_t>{0, 1, 2, 3, 4, 5}));
    // A length of 0 from a file plays as one step.
    EXPECT_EQ(playing_step(7, 1, 0), 0u);
    EXPECT_EQ(playing_step(17, 1, 16), 1u);
}

TEST(StepCells, TheRandomizeSquarePaintsTheLaneFlagOrQueuesItForACustomLane) {
    Row row;
    row.context.mode = LaneMode::Pan;
    row.frame(press_at(random_point(0)));
    row.frame(held_at(random_point(1), random_point(0)));
    EXPECT_TRUE(row.steps[0].rnd_pan);
    EXPECT_TRUE(row.steps[1].rnd_pan);
    EXPECT_FALSE(row.steps[0].rnd_volume);
    row.release();

    row.context.mode = LaneMode::Custom;
    row.frame(press_at(random_point(2)));
    ASSERT_TRUE(row.results[2].custom_rnd.has_value());
    EXPECT_TRUE(*row.results[2].custom_rnd);
}

}  // namespace
}  // namespace varek
