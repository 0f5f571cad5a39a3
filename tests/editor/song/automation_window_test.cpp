// The automation window: the drawing area's arithmetic and picture, where a
// drawn step lands in the song, the parameter arrows and menu, the window
// drawn headless with the pointer on it, and the engine playing what was
// drawn.

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <optional>
#include <set>
#include <vector>

#include "editor/pattern/lane_param_names.h"
#include "editor/song/automation_canvas_edits.h"
#include "editor/song/automation_canvas_picture.h"
#include "editor/song/automation_categories.h"
#include "editor/song/automation_window_body.h"
#include "support/abandon.h"
#include "support/editor/editor_harness.h"
#include "support/editor/recording_painter.h"
#include "support/engine_harness.h"

namespace varek {
namespace {

using test::EditorHarness;
using test::RecordingPainter;
using Kind = test::PaintedShape::Kind;

constexpr std::uint8_t LEVEL = std::uint8_t(LaneParam::Level);
constexpr std::uint8_t PITCH = std::uint8_t(LaneParam::Pitch);
constexpr std::uint8_t FILTER = std::uint8_t(LaneParam::Filter);
constexpr std::uint8_t CHORUS_DEPTH = std::uint8_t(LaneParam::ChorusDepth);
constexpr AutomationArea AREA{100.f, 50.f, 900.f, 250.f};  // 800 x 200 points

TEST(AutomationCanvas, SixteenStepsOnEightHundredPointsAreFiftyWideWithSeventeenLines) {
    RecordingPainter painter;
    const AutomationPoint points[] = {{2, 0.5f}};
    automation_canvas_picture(painter, AREA, 16, points, LaneParamRange{0.f, 1.f});
    EXPECT_EQ(automation_step_width(AREA, 16), 50.f);
    const auto lines = painter.of(Kind::Line);
    ASSERT_EQ(lines.size(), 17u);
    EXPECT_EQ(lines[1].points[0].x, 150.f);
    EXPECT_EQ(lines[16].points[0].x, 900.f);
    const auto rects = painter.of(Kind::RectFilled);
    ASSERT_EQ(rects.size(), 2u);  // the field and one bar
    EXPECT_EQ(rects[1].points[0].x, 200.f);
    EXPECT_EQ(rects[1].points[1].x - rects[1].points[0].x, 49.f);
    EXPECT_EQ(rects[1].points[0].y, 150.f);  // half way up
    EXPECT_EQ(rects[1].colour, (Rgba{0, 200, 255, 100}));
    const auto dots = painter.of(Kind::CircleFilled);
    ASSERT_EQ(dots.size(), 1u);
    EXPECT_EQ(dots[0].points[0].x, 225.f);
}

TEST(AutomationCanvas, ABlockWithoutStepsDrawsAndWritesNothingAndHugeBlocksKeepTheGridSparse) {
    RecordingPainter empty;
    const AutomationPoint points[] = {{0, 1.f}};
    automation_canvas_picture(empty, AREA, 0, points, LaneParamRange{});
    EXPECT_EQ(empty.shapes.size(), 1u);  // the field only
    EXPECT_FALSE(automation_step_at(AREA, 0, 500.f, 100.f));

    for (const std::uint64_t length : {801ull, 1'000'000'000'000ull, ~0ull}) {
        RecordingPainter huge;
        automation_canvas_picture(huge, AREA, length, {}, LaneParamRange{});
        EXPECT_LE(huge.of(Kind::Line).size(), 801u) << length;
        EXPECT_GE(huge.of(Kind::Line).size(), 400u) << length;
    }
}

TEST(AutomationCanvas, PointerPositionsGiveAStepAndTheValueALaneAtThatHeightSets) {
    struct Case {
        float x, y;
        std::optional<std::uint64_t> step;
    };
    const Case steps[] = {
        {100.f, 50.f, 0},   {149.9f, 250.f, 2 - 2}, {150.f, 100.f, 1},
        {899.f, 100.f, 15}, {900.f, 100.f, {}},  // the right edge is past the last step
        {99.f, 100.f, {}},  {500.f, 251.f, {}},
    };
    for (const Case& c : steps)
        EXPECT_EQ(automation_step_at(AREA, 16, c.x, c.y), c.step) << c.x << "," << c.y;

    // The bottom edge is the knob's bottom and the top edge its top; in
    // between a height sets what its knob sets at the same travel (Level
    // linear, Pitch skewed), and the filter keeps its linear lane.
    struct Height {
        std::uint8_t param;
        float y;
        float value;
    };
    const Height heights[] = {
        {LEVEL, 250.f, -60.f},     {LEVEL, 150.f, -27.f},    {LEVEL, 50.f, 6.f},
        {PITCH, 250.f, 10.f},      {PITCH, 150.f, 946.875f}, {PITCH, 50.f, 15000.f},
        {PITCH, -1000.f, 15000.f}, {FILTER, 150.f, 10010.f}, {FILTER, 400.f, 20.f},
    };
    for (const Height& c : heights)
        EXPECT_EQ(automation_value_at(AREA, c.y, automation_param_range(c.param)), c.value)
            << automation_param_label(c.param) << " at " << c.y;
}

// What one frame of a stroke writes: with no way (its first frame, or a
// pointer that did not move) the step under the pointer; else every step
// whose column the way crosses inside the area, in the way's order, at the
// height where it leaves the column. A range of 0..200 over the area's 200
// points makes the value 250 - y.
TEST(AutomationCanvas, AStrokeWritesEveryStepItsWayCrossesAtTheHeightItLeavesIt) {
    struct Case {
        const char* name;
        std::optional<ImVec2> from;
        ImVec2 to;
        std::vector<AutomationPoint> written;
    };
    const Case cases[] = {
        {"first frame", std::nullopt, {325, 150}, {{4, 100}}},
        {"did not move", ImVec2(325, 150), {325, 150}, {{4, 100}}},
        {"rising across five steps",
         ImVec2(125, 250),
         {325, 50},
         {{0, 25}, {1, 75}, {2, 125}, {3, 175}, {4, 200}}},
        {"leftwards", ImVec2(325, 150), {125, 150}, {{4, 100}, {3, 100}, {2, 100}, {1, 100}, {0, 100}}},
        {"out through the top", ImVec2(125, 150), {325, -50}, {{0, 125}, {1, 175}, {2, 200}}},
        {"out through the right edge", ImVec2(825, 150), {1000, 150}, {{14, 100}, {15, 100}}},
        {"in from the left", ImVec2(0, 150), {175, 150}, {{0, 100}, {1, 100}}},
        {"past the area", ImVec2(0, 0), {50, 300}, {}},
        {"to no position", ImVec2(325, 150), {-FLT_MAX, -FLT_MAX}, {}},
    };
    const LaneParamRange range{0.f, 200.f};
    for (const Case& c : cases)
        EXPECT_EQ(automation_stroke(AREA, 16, range, c.from, c.to), c.written) << c.name;

    // The longest loop a pattern makes, 1024 steps, crossed whole in one
    // frame writes every one of them; a longer block from a file, at most
    // that many.
    const auto whole = automation_stroke(AREA, 1024, range, ImVec2(100, 150), {900, 150});
    ASSERT_EQ(whole.size(), 1024u);
    for (std::uint64_t i = 0; i < whole.size(); ++i) EXPECT_EQ(whole[i].step, i);
    EXPECT_LE(automation_stroke(AREA, ~0ull, range, ImVec2(100, 150), {900, 150}).size(),
              AUTOMATION_STROKE_MAX_STEPS);
}

// Values recorded from a knob are stored in the parameter's own unit and
// drawn at the height that sets them.
TEST(AutomationCanvas, ARecordedValueIsDrawnAtTheHeightThatSetsIt) {
    struct Case {
        std::uint8_t param;
        float value;
    };
    for (const Case c : {Case{LEVEL, -20.f}, Case{PITCH, 946.875f}, Case{PITCH, 4000.f}}) {
        const LaneParamRange range = automation_param_range(c.param);
        RecordingPainter painter;
        const AutomationPoint points[] = {{2, c.value}};
        automation_canvas_picture(painter, AREA, 16, points, range);
        const auto rects = painter.of(Kind::RectFilled);
        ASSERT_EQ(rects.size(), 2u);
        const float y = rects[1].points[0].y;
        EXPECT_GT(y, AREA.top) << c.value;
        EXPECT_LT(y, AREA.bottom) << c.value;
        EXPECT_NEAR(automation_value_at(AREA, y, range), c.value, 1e-4f * std::fabs(c.value)) << c.value;
    }
}

TEST(AutomationCanvas, ArrowsWalkTheLaneListAndWrapAtBothEnds) {
    EXPECT_EQ(previous_automation_param(LEVEL), CHORUS_DEPTH);
    EXPECT_EQ(next_automation_param(CHORUS_DEPTH), LEVEL);
    EXPECT_EQ(next_automation_param(LEVEL), std::uint8_t(LaneParam::Pan));
    // An id without a row stays, shows "Unknown" and is drawn over 0..1.
    EXPECT_EQ(previous_automation_param(84), 84);
    EXPECT_EQ(next_automation_param(84), 84);
    EXPECT_EQ(automation_param_label(84), "Unknown");
    EXPECT_EQ(automation_param_range(200), (LaneParamRange{0.f, 1.f}));
    EXPECT_EQ(automation_param_label(PITCH), "Pitch");
    // Every parameter the menu offers has a name.
    std::size_t offered = 0;
    for (const AutomationCategory& category : automation_categories())
        for (const std::uint8_t id : category.params) {
            EXPECT_NE(automation_param_label(id), "Unknown") << int(id);
            ++offered;
        }
    EXPECT_EQ(offered, 33u);
}

// Chain A, B, A of 16-step patterns, the window on the third slot.
struct AbaSong {
    EditorHarness h{{.open = false}};
    EditorState& state = h.state();

    AbaSong() {
        state.song->lock()->patterns = {0, 1, 0};
        state.automation_song_pos = 2;
        state.automation_channel = 4;
        state.automation_param = PITCH;
    }
};

TEST(AutomationCanvas, ADrawnStepLandsInEverySlotOfTheSamePatternButShowsOnlyInTheEditedOne) {
    AbaSong s;
    EXPECT_EQ(automation_targets(std::vector<std::uint64_t>{0, 1, 0}, PatternSet{}, 2, 3),
              (std::vector<std::uint64_t>{3, 35}));
    s.state.song_dirty->store(false);
    write_automation_step(s.state, 3, 10010.f);
    EXPECT_TRUE(s.state.song_dirty->load());
    {
        const auto song = s.state.song->lock();
        EXPECT_EQ(song->automation.size(), 2u);
        for (const std::uint64_t key : {3, 35})
            EXPECT_EQ(song->automation.at(key).channels[4]->params.at(LaneParam::Pitch), 10010.f) << key;
        EXPECT_TRUE(song->has_automation[4]);
        EXPECT_FALSE(song->automation.at(3).channels[4]->mute.has_value());
    }
    // The first slot's value is not the third's to show.
    s.state.song->lock()->set_channel_automation(5, 4, std::nullopt, std::nullopt, PITCH, 99.f);
    EXPECT_EQ(read_automation_points(s.state, 32, 16), (std::vector<AutomationPoint>{{3, 10010.f}}));
    s.state.automation_channel = 3;
    EXPECT_TRUE(read_automation_points(s.state, 32, 16).empty());
}

TEST(AutomationCanvas, ASlotPastTheChainOrAnUnreadableStoreWritesNothing) {
    AbaSong s;
    s.state.automation_song_pos = 3;
    write_automation_step(s.state, 3, 1.f);
    EXPECT_TRUE(s.state.song->lock()->automation.empty());

    s.state.automation_song_pos = 2;
    test::abandon(*s.state.patterns);
    s.state.song_dirty->store(false);
    write_automation_step(s.state, 3, 1.f);
    EXPECT_TRUE(s.state.song->lock()->automation.empty());
    EXPECT_TRUE(s.state.song_dirty->load());
}

struct AutomationPanel {
    EditorHarness h;
    std::uint64_t first_step = 32;
    std::uint64_t length = 16;
    std::function<void()> body = h.panel_body(
        [this](EditorContext& ui) { automation_window_body(ui, h.state(), first_step, length); });

    AutomationPanel() {
        h.state().song->lock()->patterns = {0, 1, 0};
        h.state().automation_song_pos = 2;
        h.gui().frame(body);
    }
    void click(std::string_view label) { h.gui().click(label, body); }
    const WidgetRecord& canvas() { return h.gui().widget("automation_canvas"); }
    // The middle of step `step` at `height` (0 bottom .. 1 top) of the area.
    ImVec2 at(std::uint64_t step, float height) {
        const WidgetRecord& c = canvas();
        const float width = (c.max.x - c.min.x) / float(length);
        return ImVec2(c.min.x + width * (float(step) + 0.5f), c.max.y - height * (c.max.y - c.min.y));
    }
};

TEST(AutomationPanel, ChannelButtonsArrowsAndTheMenuPickWhatIsDrawn) {
    AutomationPanel p;
    EXPECT_EQ(p.h.gui().widget(" Level ###automation_param_button").text, " Level ");
    p.click("3##automation_channel");
    EXPECT_EQ(p.h.state().automation_channel, 2u);
    p.click("<##automation_param_previous");
    EXPECT_EQ(p.h.state().automation_param, CHORUS_DEPTH);
    p.click(">##automation_param_next");
    EXPECT_EQ(p.h.state().automation_param, LEVEL);
    p.h.gui().frame(p.body);  // the name shown is the one from before the click

    p.click(" Level ###automation_param_button");
    p.h.gui().frame(p.body);
    p.click("Pitch##automation_param10");
    EXPECT_EQ(p.h.state().automation_param, PITCH);
    p.h.gui().frame(p.body);
    EXPECT_EQ(p.h.gui().widgets().find("Pitch##automation_param10"), nullptr);  // the menu closed
    EXPECT_EQ(p.h.gui().widget(" Pitch ###automation_param_button").text, " Pitch ");
}

// Clicks on one spot step through every row, whatever the width of the
// name between the arrows; then the other arrow walks back the same way.
TEST(AutomationPanel, TheArrowsStayPutSoClicksOnOneSpotStepThroughEveryParameter) {
    const std::size_t rows = lane_param_display_names().size();
    for (const char* arrow : {">##automation_param_next", "<##automation_param_previous"}) {
        SCOPED_TRACE(arrow);
        AutomationPanel p;
        const WidgetRecord first = p.h.gui().widget(arrow);
        const WidgetRecord other =
            p.h.gui().widget(arrow[0] == '>' ? "<##automation_param_previous" : ">##automation_param_next");
        std::set<std::uint8_t> seen{p.h.state().automation_param};
        for (std::size_t i = 0; i < rows; ++i) {
            p.h.gui().click_at(first.centre(), p.body);
            seen.insert(p.h.state().automation_param);
            const WidgetRecord& now = p.h.gui().widget(arrow);
            ASSERT_EQ(now.min.x, first.min.x)
                << "after " << automation_param_label(p.h.state().automation_param);
            ASSERT_EQ(now.max.x, first.max.x);
            ASSERT_EQ(p.h.gui().widget(other.label).min.x, other.min.x);
        }
        EXPECT_EQ(seen.size(), rows);
        EXPECT_EQ(p.h.state().automation_param, LEVEL);  // round the list once
    }
}

TEST(AutomationPanel, DrawingWithTheMouseWritesTheStepsUnderThePointerAndTheEngineHearsThem) {
    AutomationPanel p;
    EditorState& state = p.h.state();
    state.automation_channel = 1;
    state.automation_param = PITCH;
    p.h.gui().click_at(p.at(3, 0.5f), p.body);
    // A quick drag with the secondary button writes too, once the pointer
    // has moved (its press alone is no click): from step 6 to step 12 in two
    // frames, every step its way crosses, the one it was pressed on included.
    p.h.gui().drag(p.at(5, 1.f), p.at(11, 1.f), 2, p.body, 1);

    const Song song = *state.song->lock();
    auto pitch_at = [&](std::uint64_t key) {
        return song.automation.at(key).channels[1]->params.at(LaneParam::Pitch);
    };
    EXPECT_NEAR(pitch_at(3), 946.875f, 20.f);  // the knob at half its travel
    EXPECT_EQ(pitch_at(35), pitch_at(3));
    for (std::uint64_t step = 5; step <= 11; ++step) {
        EXPECT_EQ(pitch_at(step), 15000.f) << "step " << step + 1;
        EXPECT_EQ(pitch_at(32 + step), 15000.f) << "step " << step + 1;
    }
    for (const std::uint64_t key : {4, 12, 36, 44}) EXPECT_FALSE(song.automation.contains(key)) << key;

    // The engine playing the song sets channel 2's pitch at those keys and
    // nowhere else: the tree's 200 Hz holds between them.
    test::EngineHarness engine;
    engine.publish(PatternSet{});
    engine.publish_song(song);
    engine.song_mode->store(true);
    constexpr std::size_t SIXTEENTH = 6000;  // 120 BPM at 48 kHz
    std::vector<std::uint64_t> moved_at;
    for (int tick = 0; tick < 48; ++tick) {
        engine.play(SIXTEENTH);
        // The key the engine applies for the stretch after the tick it played.
        const std::uint64_t key = engine.engine().song_tick;
        const float pitch = engine.engine().voices[1].params.osc.freq;
        if (pitch == 200.f) continue;
        moved_at.push_back(key);
        EXPECT_EQ(pitch, pitch_at(key)) << key;
    }
    EXPECT_EQ(moved_at,
              (std::vector<std::uint64_t>{3, 5, 6, 7, 8, 9, 10, 11, 35, 37, 38, 39, 40, 41, 42, 43}));
}

}  // namespace
}  // namespace varek
