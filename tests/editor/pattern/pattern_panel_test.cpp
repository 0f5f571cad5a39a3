// The pattern editor drawn headless inside the editor's harness: pointer and
// keys go in as a user's would, and the pattern set, the editor state, the
// recorded parameter calls and the real engine tell what happened.

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "editor/actions/patch_file_actions.h"
#include "editor/pattern/pattern_body.h"
#include "editor/pattern/pattern_editor_panel.h"
#include "editor/pattern/pattern_memory.h"
#include "editor/pattern/step_popups.h"
#include "engine/sequencer/lane_param_range.h"
#include "support/editor/editor_harness.h"
#include "support/engine_harness.h"
#include "widgets/widgets.h"

namespace varek {
namespace {

using test::EditorHarness;
using test::HeadlessGui;
using test::ParamSetterCall;

struct PatternPanel {
    EditorHarness h;
    std::size_t channel = 0;
    std::function<void()> body =
        h.panel_body([this](EditorContext& ui) { pattern_editor_panel(ui, h.state(), h.setter(), channel); });

    PatternPanel() {
        // A silent set: every test starts from steps that are off.
        *h.state().patterns->lock() = PatternSet{};
        h.gui().frame(body);
    }
    ChannelPattern edited(std::size_t pattern = 0) {
        auto set = h.state().patterns->lock();
        return set->patterns[pattern].channels[channel];
    }
    void edit(const std::function<void(ChannelPattern&)>& change, std::size_t pattern = 0) {
        auto set = h.state().patterns->lock();
        change(set->patterns[pattern].channels[channel]);
    }
    const WidgetRecord& widget(std::string_view label) { return h.gui().widget(label); }
    // The middle of step `n`'s trigger square (the left half of its top band).
    ImVec2 trigger_square(std::size_t n) {
        const WidgetRecord& cell = widget("step " + std::to_string(n));
        return ImVec2(cell.min.x + (cell.max.x - cell.min.x) * 0.25f, cell.min.y + 12.f);
    }
    void click(std::string_view label, int button = 0) { h.gui().click(label, body, button); }
    // Step 3's only lock: the pitch lane at `value` there.
    void lock_pitch_of_step_3(float value) {
        edit([value](ChannelPattern& cp) {
            std::vector<float> pitch(64, 0.5f);
            pitch[2] = value;
            cp.param_lanes[LaneParam::Pitch] = pitch;
        });
    }
    // Shift with a click on step `n`'s trigger square.
    void open_lock_popup(std::size_t n) {
        h.gui().frame(body);
        h.gui().set_modifiers(false, true, false);
        h.gui().click_at(trigger_square(n), body);
        h.gui().set_modifiers(false, false, false);
        h.gui().frame(body);
    }
    std::size_t seq_run_sets() { return h.setter().calls_for(h.state().params->seq_run).size(); }
};

TEST(PatternPanel, PressingATriggerSquareSwitchesTheStepOnAndTheEngineFiresThere) {
    PatternPanel p;
    test::EngineHarness engine;
    p.h.state().pattern_input = engine.patterns_in;
    p.h.gui().click_at(p.trigger_square(5), p.body);
    const ChannelPattern cp = p.edited();
    EXPECT_TRUE(cp.steps[4].trigger);
    EXPECT_EQ(cp.steps[4].volume, 1.f);
    for (std::size_t i = 0; i < 64; ++i) EXPECT_EQ(cp.steps[i].trigger, i == 4) << i;

    // 120 beats a minute at 48 kHz: a sixteenth is 6000 samples, so the
    // channel first sounds at the start of step 5.
    const test::Played played = engine.play(6000 * 8);
    std::size_t onset = played.channel_l[0].size();
    for (std::size_t i = 0; i < played.channel_l[0].size(); ++i)
        if (std::fabs(played.channel_l[0][i]) > 1e-4f) {
            onset = i;
            break;
        }
    EXPECT_NEAR(double(onset), 4 * 6000.0, 64.0);
}

TEST(PatternPanel, SlotClicksSelectWhileStoppedAndQueueWhileRunning) {
    PatternPanel p;
    p.click("C##slot");
    EXPECT_EQ(p.h.state().current_pattern->load(), 2u);
    EXPECT_EQ(p.h.state().playing_pattern->load(), 2u);
    EXPECT_EQ(p.h.state().queued_pattern->load(), 2u);

    p.h.state().params->seq_run.set_value(true);
    p.click("D##slot");
    EXPECT_EQ(p.h.state().current_pattern->load(), 3u);
    EXPECT_EQ(p.h.state().queued_pattern->load(), 3u);
    EXPECT_EQ(p.h.state().playing_pattern->load(), 2u);
    p.h.gui().frame(p.body);
    EXPECT_NE(p.h.gui().widgets().find("-> D"), nullptr);

    // Right clicks build a chain; the label spells it.
    for (const char* slot : {"A##slot", "B##slot", "A##slot"}) p.click(slot, 1);
    p.h.gui().frame(p.body);
    EXPECT_NE(p.h.gui().widgets().find("Chain: B"), nullptr);
    EXPECT_TRUE(p.h.state().song_dirty->load());
}

TEST(PatternPanel, SpaceAndAClickInOneFrameToggleOnceAndSpaceIsTextInATextField) {
    PatternPanel p;
    const ImVec2 play = p.widget("PLAY##run").centre();
    p.h.gui().move_mouse(play);
    p.h.gui().frame(p.body);
    p.h.gui().press();
    p.h.gui().frame(p.body);
    p.h.gui().release();
    p.h.gui().set_key(ImGuiKey_Space, true);
    p.h.gui().frame(p.body);
    p.h.gui().set_key(ImGuiKey_Space, false);
    p.h.gui().frame(p.body);
    const auto calls = p.h.setter().calls_for(p.h.state().params->seq_run);
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[0].kind, ParamSetterCall::Kind::Begin);
    EXPECT_EQ(calls[1].kind, ParamSetterCall::Kind::Set);
    EXPECT_EQ(calls[1].normalized, 1.f);
    EXPECT_EQ(calls[2].kind, ParamSetterCall::Kind::End);
    EXPECT_TRUE(p.h.state().params->seq_run.value());

    // Typing "Big Kick" into a field drawn before the toolbar, or in a window
    // drawn after it: the space lands in the text and the transport stays as
    // it was.
    for (const bool field_first : {true, false}) {
        const bool running = p.h.state().params->seq_run.value();
        const std::size_t sets = p.seq_run_sets();
        std::string text;
        auto with_field = p.h.panel_body([&](EditorContext& ui) {
            if (field_first) widget::input_text("##name", text);
            pattern_editor_panel(ui, p.h.state(), p.h.setter(), p.channel);
            if (field_first) return;
            ImGui::SetNextWindowPos(ImVec2(600.f, 600.f));
            ImGui::Begin("prompt window");
            widget::input_text("##name", text);
            ImGui::End();
        });
        p.h.gui().frame(with_field);
        p.h.gui().click("##name", with_field);
        p.h.gui().type("Big");
        p.h.gui().frame(with_field);
        p.h.gui().set_key(ImGuiKey_Space, true);
        p.h.gui().type(" ");
        p.h.gui().frame(with_field);
        p.h.gui().set_key(ImGuiKey_Space, false);
        p.h.gui().type("Kick");
        p.h.gui().frame(with_field);
        EXPECT_EQ(text, "Big Kick") << (field_first ? "field first" : "field last");
        EXPECT_EQ(p.seq_run_sets(), sets) << (field_first ? "field first" : "field last");

        // Once Enter has left the field, Space plays and stops again.
        p.h.gui().set_key(ImGuiKey_Enter, true);
        p.h.gui().frame(with_field);
        p.h.gui().set_key(ImGuiKey_Enter, false);
        p.h.gui().frame(with_field);
        p.h.gui().set_key(ImGuiKey_Space, true);
        p.h.gui().frame(with_field);
        p.h.gui().set_key(ImGuiKey_Space, false);
        p.h.gui().frame(with_field);
        EXPECT_EQ(p.seq_run_sets(), sets + 3u);
        EXPECT_EQ(p.h.state().params->seq_run.value(), !running);
    }
}

TEST(PatternPanel, TheStepsFieldDragsOneStepPerTenPointsWithinOneToSixtyFour) {
    PatternPanel p;
    const ImVec2 at = p.widget("##steps").centre();
    p.h.gui().drag(at, ImVec2(at.x + 10.f, at.y), 10, p.body);
    EXPECT_EQ(p.edited().length, 17u);
    // A second press at once, at the same place, would be a double-click,
    // which makes the field a text field.
    for (int frame = 0; frame < 20; ++frame) p.h.gui().frame(p.body);
    p.h.gui().drag(at, ImVec2(at.x - 900.f, at.y), 30, p.body);
    EXPECT_EQ(p.edited().length, 1u);

    // A file's length of 0 shows as 1 and stays 0 until edited.
    p.edit([](ChannelPattern& cp) { cp.length = 0; });
    p.h.gui().frame(p.body);
    p.h.gui().frame(p.body);
    EXPECT_EQ(p.widget("##steps").text, "1");
    EXPECT_EQ(p.edited().length, 0u);
}

TEST(PatternPanel, EveryDrawnFramePublishesAndSongModeNone) {
    PatternPanel p;
    auto [input, output] = make_pattern_buffer();
    p.h.state().pattern_input = input;
    p.edit([](ChannelPattern& cp) { cp.steps[9].trigger = true; });
    p.h.gui().frame(p.body);
    ASSERT_TRUE(output.update());
    EXPECT_TRUE(output.output_buffer().patterns[0].channels[0].steps[9].trigger);
    EXPECT_FALSE(output.update());
    p.h.gui().frame(p.body);
    EXPECT_TRUE(output.update());

    p.h.state().song_mode->store(true);
    p.h.gui().frame(p.body);
    EXPECT_FALSE(output.update());
}

TEST(PatternPanel, FillEditsTheFillPatternAndACurrentPatternBeyondElevenEditsEleven) {
    EXPECT_EQ(edited_pattern_index(true, 3), 12u);
    EXPECT_EQ(edited_pattern_index(false, 12), 11u);
    EXPECT_EQ(edited_pattern_index(false, 4), 4u);

    PatternPanel p;
    p.click("FILL");
    EXPECT_TRUE(p.h.state().fill_active->load());
    p.h.gui().frame(p.body);
    p.h.gui().click_at(p.trigger_square(1), p.body);
    EXPECT_TRUE(p.edited(12).steps[0].trigger);
    EXPECT_FALSE(p.edited(0).steps[0].trigger);
    // A plain slot click switches FILL off.
    p.click("B##slot");
    EXPECT_FALSE(p.h.state().fill_active->load());
}

TEST(PatternPanel, EuclideanFollowsALengthChangeInTheSameFrame) {
    PatternPanel p;
    p.click("Euclidean");
    std::vector<std::size_t> on;
    for (std::size_t i = 0; i < 64; ++i)
        if (p.edited().steps[i].trigger) on.push_back(i + 1);
    EXPECT_EQ(on, (std::vector<std::size_t>{1, 5, 8, 11, 14}));
    p.edit([](ChannelPattern& cp) { cp.length = 12; });
    p.h.gui().frame(p.body);
    on.clear();
    for (std::size_t i = 0; i < 64; ++i)
        if (p.edited().steps[i].trigger) on.push_back(i + 1);
    EXPECT_EQ(on, (std::vector<std::size_t>{1, 4, 6, 9, 11}));
}

TEST(PatternPanel, ShiftInTheTrigLaneOverARangeMovesTriggersOnly) {
    PatternPanel p;
    p.edit([](ChannelPattern& cp) {
        cp.steps[4].trigger = true;
        cp.steps[7].trigger = true;
        cp.steps[4].accent = true;
    });
    p.h.memory().set(pattern_ids::transform_all, false);
    p.h.memory().set(pattern_ids::transform_from, std::size_t(5));
    p.h.memory().set(pattern_ids::transform_to, std::size_t(8));
    p.h.gui().frame(p.body);
    p.click("\xE2\x97\x80");
    const ChannelPattern cp = p.edited();
    EXPECT_FALSE(cp.steps[4].trigger);
    EXPECT_FALSE(cp.steps[5].trigger);
    EXPECT_TRUE(cp.steps[6].trigger);
    EXPECT_TRUE(cp.steps[7].trigger);
    EXPECT_TRUE(cp.steps[4].accent);
}

TEST(PatternPanel, SavingAPresetWritesLayerAWhateverLayerIsShown) {
    PatternPanel p;
    ChannelParams& channel = p.h.state().params->channels[0];
    const std::string a = channel_patch_text(p.h.state(), 0);
    // Layer B differs; the text does not follow it.
    channel.layer_b.level.set_value(3.f);
    EXPECT_TRUE(channel_patch_text(p.h.state(), 0) == a);
    channel.layer_a.level.set_value(-7.f);
    EXPECT_FALSE(channel_patch_text(p.h.state(), 0) == a);
}

TEST(PatternPanel, SwitchingVolumesAutoRandomizeOffSetsEveryHeldStepToFull) {
    PatternPanel p;
    p.h.memory().set(pattern_ids::lane_mode, std::uint32_t(LaneMode::Vol));
    p.edit([](ChannelPattern& cp) {
        cp.auto_rand_lanes[std::size_t(LaneMode::Vol)].enabled = true;
        for (Step& s : cp.steps) s.volume = 0.3f;
    });
    p.h.gui().frame(p.body);
    p.click("\xF0\x9F\x94\x81 VOL ON##auto_rand");
    const ChannelPattern cp = p.edited();
    EXPECT_FALSE(cp.auto_rand_lanes[std::size_t(LaneMode::Vol)].enabled);
    for (const Step& s : cp.steps) EXPECT_EQ(s.volume, 1.f);
}

TEST(PatternPanel, DeletingTheSelectedCustomLaneEmptiesItsMapsAndSelectsTrig) {
    PatternPanel p;
    p.h.memory().set(pattern_ids::lane_mode, std::uint32_t(LaneMode::Custom));
    p.h.memory().set(pattern_ids::custom_lane, std::uint8_t(28));
    p.edit([](ChannelPattern& cp) {
        cp.param_lanes[LaneParam::Filter] = std::vector<float>(64, 0.7f);
        cp.param_lanes_rnd[LaneParam::Filter] = std::vector<bool>(64, true);
        cp.param_lane_auto_rand[LaneParam::Filter].enabled = true;
    });
    p.h.gui().frame(p.body);
    EXPECT_EQ(p.widget("##custom_lanes").text, "Filter Freq");
    p.click("\xE2\x9D\x8C##delete_active_lane");
    const ChannelPattern cp = p.edited();
    EXPECT_TRUE(cp.param_lanes.empty());
    EXPECT_TRUE(cp.param_lanes_rnd.empty());
    EXPECT_TRUE(cp.param_lane_auto_rand.empty());
    EXPECT_EQ(p.h.memory().get(pattern_ids::lane_mode, std::uint32_t(99)), std::uint32_t(LaneMode::Trig));
    EXPECT_FALSE(p.h.memory().contains(pattern_ids::custom_lane));
    p.h.gui().frame(p.body);
    EXPECT_EQ(p.h.gui().widgets().find("##custom_lanes"), nullptr);
}

// A lane another channel holds stays the edit mode; a lane no pattern holds
// any more (a new song emptied them all) gives the step mode back.
TEST(PatternPanel, ACustomLaneThatNoPatternHoldsAnyMoreFallsBackToTheSteps) {
    PatternPanel p;
    p.edit([](ChannelPattern& cp) { cp.param_lanes[LaneParam::Filter] = std::vector<float>(64, 0.7f); });
    p.h.memory().set(pattern_ids::lane_mode, std::uint32_t(LaneMode::Custom));
    p.h.memory().set(pattern_ids::custom_lane, lane_param_id(LaneParam::Filter));
    p.channel = 1;
    p.h.gui().frame(p.body);
    EXPECT_EQ(p.h.memory().get(pattern_ids::lane_mode, std::uint32_t(99)), std::uint32_t(LaneMode::Custom));

    *p.h.state().patterns->lock() = PatternSet{};
    p.h.gui().frame(p.body);
    EXPECT_EQ(p.h.memory().get(pattern_ids::lane_mode, std::uint32_t(99)), std::uint32_t(LaneMode::Trig));
    EXPECT_FALSE(p.h.memory().contains(pattern_ids::custom_lane));
}

// Steps 1-4 on, a right press on step 1's trigger dragged to step 4: all
// four are erased and no popup opens; a right click that stays on a step
// that is on opens its condition chooser.
TEST(PatternPanel, ARightDragErasesEveryStepItCrossesAndOnlyARightClickOpensTheChooser) {
    PatternPanel p;
    p.edit([](ChannelPattern& cp) {
        for (std::size_t i = 0; i < 5; ++i) cp.steps[i].trigger = true;
    });
    p.h.gui().frame(p.body);
    const std::string first_choice(trig_condition_choices().front().label);
    p.h.gui().drag(p.trigger_square(1), p.trigger_square(4), 6, p.body, 1);
    p.h.gui().frame(p.body);
    p.h.gui().frame(p.body);
    const ChannelPattern cp = p.edited();
    for (std::size_t i = 0; i < 4; ++i) EXPECT_FALSE(cp.steps[i].trigger) << "step " << i + 1;
    EXPECT_TRUE(cp.steps[4].trigger);
    EXPECT_EQ(p.h.gui().widgets().find(first_choice), nullptr) << "a drag opens no chooser";

    p.h.gui().click_at(p.trigger_square(5), p.body, 1);
    p.h.gui().frame(p.body);
    p.h.gui().frame(p.body);
    EXPECT_TRUE(p.edited().steps[4].trigger);
    EXPECT_NE(p.h.gui().widgets().find(first_choice), nullptr);
}

// The lane the grid shows, and a custom lane's parameter.
void show_lane(PatternPanel& p, LaneMode mode, std::uint8_t custom = LANE_PARAM_NONE_ID) {
    p.h.memory().set(pattern_ids::lane_mode, std::uint32_t(mode));
    if (custom != LANE_PARAM_NONE_ID) p.h.memory().set(pattern_ids::custom_lane, custom);
    p.h.gui().frame(p.body);
}

std::string cell_label(std::size_t n) {
    return "step " + std::to_string(n);
}

// The pointer moved to `at` for one frame.
void frame_at(PatternPanel& p, ImVec2 at) {
    p.h.gui().move_mouse(at);
    p.h.gui().frame(p.body);
}

// A drag pressed in the middle of step 3's value area whose next frame finds
// the pointer far above or below step 6: the pointer's way left steps 3, 4
// and 5 through their top or bottom and ended beyond step 6's, so all four
// hold that end exactly; the steps beside them keep their values.
TEST(PatternPanel, AFastDragPastACellsEdgeHoldsTheEndItLeftThrough) {
    struct Case {
        LaneMode mode;
        bool up;
        float expected;
    };
    for (const Case c : {Case{LaneMode::Custom, false, 0.f}, Case{LaneMode::Custom, true, 1.f},
                         Case{LaneMode::Vol, false, 0.f}, Case{LaneMode::Vol, true, 1.f}}) {
        const std::string name =
            std::string(c.mode == LaneMode::Custom ? "Level" : "Vol") + (c.up ? " up" : " down");
        PatternPanel p;
        {
            auto set = p.h.state().patterns->lock();
            ChannelPattern& cp = set->patterns[0].channels[0];
            cp.param_lanes[LaneParam::Level] = std::vector<float>(64, 0.5f);
            for (Step& step : cp.steps) step.volume = 0.5f;
        }
        show_lane(p, c.mode,
                  c.mode == LaneMode::Custom ? lane_param_id(LaneParam::Level) : LANE_PARAM_NONE_ID);
        const WidgetRecord from = p.widget(cell_label(3));
        const WidgetRecord to = p.widget(cell_label(6));
        const float height = from.max.y - from.min.y;
        frame_at(p, ImVec2((from.min.x + from.max.x) / 2.f, from.max.y - 0.5f * (height - 26.f)));
        p.h.gui().press();
        p.h.gui().frame(p.body);
        frame_at(
            p, ImVec2((to.min.x + to.max.x) / 2.f, c.up ? to.min.y - 4.f * height : to.max.y + 4.f * height));
        p.h.gui().release();
        p.h.gui().frame(p.body);

        const ChannelPattern cp = p.edited();
        for (std::size_t i = 0; i < 8; ++i) {
            const float value =
                c.mode == LaneMode::Custom ? cp.param_lanes.at(LaneParam::Level)[i] : cp.steps[i].volume;
            EXPECT_EQ(value, i >= 2 && i <= 5 ? c.expected : 0.5f) << name << ", step " << i + 1;
        }
    }
    // Level's range: the bottom of its lane is -60 dB.
    EXPECT_EQ(lane_param_range(lane_param_id(LaneParam::Level)).min, -60.f);
}

// Where a stroke runs along the row of cells.
enum class StrokeRow { Trigger, Random, Value };

// The point of step `n` a stroke along `row` passes: the middle of its
// trigger or randomize square, or three quarters up its value area.
ImVec2 stroke_point(PatternPanel& p, StrokeRow row, std::size_t n) {
    const WidgetRecord& cell = p.widget(cell_label(n));
    const float width = cell.max.x - cell.min.x;
    switch (row) {
        case StrokeRow::Trigger:
            return ImVec2(cell.min.x + 0.25f * width, cell.min.y + 12.f);
        case StrokeRow::Random:
            return ImVec2(cell.min.x + 0.75f * width, cell.min.y + 12.f);
        case StrokeRow::Value:
            break;
    }
    return ImVec2(cell.min.x + 0.5f * width, cell.max.y - 0.75f * (cell.max.y - cell.min.y - 26.f));
}

// A quick stroke from step 1 to step 16 in about 0.6 s: 32 pointer moves,
// of which the editor draws only every sixth, so each frame finds the
// pointer about three cells on. Every step the way crosses takes the
// stroke's value, whatever the pointer landed on: the trigger squares light
// or clear after the first one, the right button erases, the randomize
// squares likewise, and a lane or custom lane is painted at the height.
TEST(PatternPanel, AQuickStrokeActsOnEveryStepItsWayCrosses) {
    struct Case {
        const char* name;
        LaneMode mode;
        StrokeRow row;
        int button;
        bool steps_on;  // every step (and its flags) on before the stroke
        float (*read)(const ChannelPattern&, std::size_t);
        float expected;
    };
    const auto trigger = [](const ChannelPattern& cp, std::size_t i) { return float(cp.steps[i].trigger); };
    const auto flag = [](const ChannelPattern& cp, std::size_t i) { return float(cp.steps[i].rnd_trigger); };
    const auto volume = [](const ChannelPattern& cp, std::size_t i) { return cp.steps[i].volume; };
    const auto level = [](const ChannelPattern& cp, std::size_t i) {
        return cp.param_lanes.at(LaneParam::Level)[i];
    };
    const Case cases[] = {
        {"lights the triggers", LaneMode::Trig, StrokeRow::Trigger, 0, false, trigger, 1.f},
        {"clears the triggers from a lit one", LaneMode::Trig, StrokeRow::Trigger, 0, true, trigger, 0.f},
        {"erases the triggers with the right button", LaneMode::Trig, StrokeRow::Trigger, 1, true, trigger,
         0.f},
        {"erases the triggers in a value lane", LaneMode::Vol, StrokeRow::Trigger, 1, true, trigger, 0.f},
        {"sets the randomize flags", LaneMode::Trig, StrokeRow::Random, 0, false, flag, 1.f},
        {"erases the randomize flags", LaneMode::Trig, StrokeRow::Random, 1, true, flag, 0.f},
        {"paints a lane", LaneMode::Vol, StrokeRow::Value, 0, true, volume, 0.75f},
        {"paints a custom lane", LaneMode::Custom, StrokeRow::Value, 0, true, level, 0.75f},
    };
    for (const Case& c : cases) {
        PatternPanel p;
        p.edit([&c](ChannelPattern& cp) {
            cp.param_lanes[LaneParam::Level] = std::vector<float>(64, 0.5f);
            for (Step& step : cp.steps) {
                step.trigger = step.rnd_trigger = c.steps_on;
                step.volume = 0.5f;
            }
        });
        show_lane(p, c.mode,
                  c.mode == LaneMode::Custom ? lane_param_id(LaneParam::Level) : LANE_PARAM_NONE_ID);
        const ImVec2 from = stroke_point(p, c.row, 1);
        const ImVec2 to = stroke_point(p, c.row, 16);
        HeadlessGui& gui = p.h.gui();
        frame_at(p, from);
        gui.press(c.button);
        gui.frame(p.body);
        constexpr int MOVES = 32;
        for (int move = 1; move <= MOVES; ++move) {
            const float t = float(move) / float(MOVES);
            gui.move_mouse(ImVec2(from.x + t * (to.x - from.x), from.y + t * (to.y - from.y)));
            if (move % 6 == 0 || move == MOVES) gui.frame(p.body);
        }
        gui.release(c.button);
        gui.frame(p.body);

        const ChannelPattern cp = p.edited();
        // ImGui holds the pointer to whole points: a point of the value area's 74.
        const float tolerance = c.row == StrokeRow::Value ? 1.f / 74.f : 0.f;
        std::size_t acted = 0;
        for (std::size_t i = 0; i < 16; ++i) acted += std::fabs(c.read(cp, i) - c.expected) <= tolerance;
        EXPECT_EQ(acted, 16u) << c.name;
        EXPECT_EQ(c.read(cp, 16), c.row == StrokeRow::Value ? 0.5f : float(c.steps_on)) << c.name;
    }
}

// A line ends at the cell the pointer is over, however far below it: from
// step 2 (volume 0.5) to past the bottom of step 6 it falls to 0 there.
TEST(PatternPanel, ALineDraggedPastTheBottomEndsAtTheMinimum) {
    PatternPanel p;
    {
        auto set = p.h.state().patterns->lock();
        for (Step& step : set->patterns[0].channels[0].steps) step.volume = 0.5f;
    }
    p.h.memory().set(pattern_ids::draw_mode, std::uint32_t(LaneDrawMode::Line));
    show_lane(p, LaneMode::Vol);
    const WidgetRecord from = p.widget(cell_label(2));
    const WidgetRecord to = p.widget(cell_label(6));
    frame_at(p, ImVec2((from.min.x + from.max.x) / 2.f, from.max.y - 10.f));
    p.h.gui().press();
    p.h.gui().frame(p.body);
    // Two frames there: the cells left of the end take it in the frame after.
    frame_at(p, ImVec2((to.min.x + to.max.x) / 2.f, to.max.y + 300.f));
    p.h.gui().frame(p.body);
    p.h.gui().release();
    p.h.gui().frame(p.body);

    const ChannelPattern cp = p.edited();
    const float expected[] = {0.5f, 0.5f, 0.375f, 0.25f, 0.125f, 0.f, 0.5f};
    for (std::size_t i = 0; i < 7; ++i) EXPECT_FLOAT_EQ(cp.steps[i].volume, expected[i]) << "step " << i + 1;
}

// In the trigger lane Insert has no shapes and shows only its hint; the
// next click, on VOL, selects that lane (and closes the hint).
TEST(PatternPanel, TheHintOfALaneWithoutShapesLetsTheNextClickThrough) {
    PatternPanel p;
    const char* hint = "Select a parameter mode (Vol, Pan, etc.) to insert shapes.";
    p.h.gui().click("\xF0\x9F\x93\xA5 Insert", p.body);  // 📥
    p.h.gui().frame(p.body);
    ASSERT_NE(p.h.gui().widgets().find(hint), nullptr);
    p.h.gui().click("VOL", p.body);
    EXPECT_EQ(p.h.memory().get(pattern_ids::lane_mode, std::uint32_t(99)), std::uint32_t(LaneMode::Vol));
    p.h.gui().frame(p.body);
    EXPECT_EQ(p.h.gui().widgets().find(hint), nullptr);

    // Where there are shapes the menu offers them.
    p.h.gui().click("\xF0\x9F\x93\xA5 Insert", p.body);
    p.h.gui().frame(p.body);
    EXPECT_NE(p.h.gui().widgets().find("Standard"), nullptr);
}

// At the window's opening size the Rate box shows its longest rate whole
// beside its arrow.
TEST(PatternPanel, TheRateBoxShowsEveryRateWholeAtTheOpeningSize) {
    EditorHarness::Options options;
    options.window_width = 1080.f;
    options.window_height = 664.f;
    EditorHarness h(options);
    h.frame(2);
    const WidgetRecord& rate = h.widget("##rate");
    EXPECT_EQ(rate.text, "1/16");
    for (const char* shown : {"1/32", "1/16"})
        EXPECT_GE(rate.max.x - rate.min.x, h.gui().combo_width_showing(shown)) << shown;
}

TEST(PatternPanel, ReleasingTheRightButtonEndsALeftDragsPainting) {
    PatternPanel p;
    HeadlessGui& gui = p.h.gui();
    gui.move_mouse(p.trigger_square(1));
    gui.press(0);
    gui.frame(p.body);
    gui.move_mouse(p.trigger_square(2));
    gui.frame(p.body);
    gui.press(1);
    gui.frame(p.body);
    gui.release(1);
    gui.frame(p.body);
    gui.move_mouse(p.trigger_square(3));
    gui.frame(p.body);
    gui.release(0);
    gui.frame(p.body);
    const ChannelPattern cp = p.edited();
    EXPECT_TRUE(cp.steps[0].trigger);
    EXPECT_TRUE(cp.steps[1].trigger);
    EXPECT_FALSE(cp.steps[2].trigger);
}

TEST(PatternPanel, AShiftPressOpensTheLockPopupBelowTheCellAndEscapeClosesIt) {
    PatternPanel p;
    p.lock_pitch_of_step_3(0.75f);
    p.open_lock_popup(3);
    EXPECT_FALSE(p.edited().steps[2].trigger);
    const WidgetRecord& clear = p.widget("\xC3\x97##clear_Pitch");
    EXPECT_GT(clear.min.y, p.widget("step 3").max.y - 1.f);
    p.h.gui().click("\xC3\x97##clear_Pitch", p.body);
    EXPECT_EQ(p.edited().param_lanes.count(LaneParam::Pitch), 0u);
    p.h.gui().frame(p.body);
    EXPECT_NE(p.h.gui().widgets().find(NO_LOCKS_TEXT), nullptr);
    p.h.gui().set_key(ImGuiKey_Escape, true);
    p.h.gui().frame(p.body);
    p.h.gui().set_key(ImGuiKey_Escape, false);
    p.h.gui().frame(p.body);
    EXPECT_EQ(p.h.gui().widgets().find(NO_LOCKS_TEXT), nullptr);
}

// Each row of the popup shows the value its lock sets, in the parameter's
// unit: the knob's value at the lock's travel (Level and Pan linear, Pitch
// skewed like its knob), the filter's linear lane as it always was, and a
// lock at the middle the middle's value; with its sign, and its unit where it
// has one.
TEST(PatternPanel, TheLockPopupShowsTheValueEachLockSets) {
    PatternPanel p;
    p.edit([](ChannelPattern& cp) {
        // Level -54.65 dB, Pan -0.50.
        const std::pair<LaneParam, float> locks[] = {
            {LaneParam::Level, 5.35f / 66.f},
            {LaneParam::Pan, 0.25f},
            {LaneParam::Pitch, 0.75f},
            {LaneParam::Filter, 0.75f},
            {LaneParam::Osc2Pitch, PLOCK_MIDDLE},
        };
        for (const auto& [target, value] : locks) {
            std::vector<float> lane(64, 0.5f);
            lane[2] = value;
            cp.param_lanes[target] = lane;
        }
    });
    p.open_lock_popup(3);
    for (const char* shown : {"-54.65 dB", "-0.50", "4752.93 Hz", "15005.00 Hz", "946.88 Hz"})
        EXPECT_NE(p.h.gui().widgets().find(shown), nullptr) << shown;
}

// The whole editor in the window it first opens with: the step cells sit
// near its foot, so the chooser of step 5 opens above the cell, every one of
// its fourteen rows inside the window, and a click on the last one lands.
TEST(PatternPanel, TheTrigConditionChooserStaysInsideTheWindowAndEveryRowCanBePicked) {
    EditorHarness::Options options;
    options.window_width = 1080.f;
    options.window_height = 664.f;
    EditorHarness h(options);
    {
        auto set = h.state().patterns->lock();
        set->patterns[0].channels[0].steps[4].trigger = true;
    }
    h.frame(2);
    const WidgetRecord cell = h.widget("step 5");
    h.gui().move_mouse(ImVec2(cell.min.x + (cell.max.x - cell.min.x) * 0.25f, cell.min.y + 12.f));
    h.frame();
    h.gui().press(1);
    h.frame();
    h.gui().release(1);
    h.frame(3);  // a new popup measures itself in a hidden frame
    const float bottom = h.shell().logical_height();
    for (const TrigConditionChoice& choice : trig_condition_choices()) {
        const WidgetRecord& row = h.widget(choice.label);
        EXPECT_GE(row.min.y, 0.f) << choice.label;
        EXPECT_LE(row.max.y, bottom) << choice.label;
    }
    EXPECT_LT(h.widget(trig_condition_choices().back().label).max.y, cell.min.y)
        << "it opened above the cell";
    h.click(trig_condition_choices().back().label);
    auto set = h.state().patterns->lock();
    EXPECT_TRUE(set->patterns[0].channels[0].steps[4].trig_condition == TrigCondition::not_ratio(2, 2));
}

// A lock's slider dragged slowly through the middle: the row stays under
// the pointer and the drag goes on past it; let go at the middle, or with
// the popup closed there by Escape, the step keeps a lock at the middle
// (stored beside the 0.5 that locks nothing). Only the cross clears a lock.
TEST(PatternPanel, ALockSliderPassesThroughTheMiddleAndALetGoThereKeepsALockAtTheMiddle) {
    PatternPanel p;
    p.lock_pitch_of_step_3(0.8f);
    p.open_lock_popup(3);
    const char* slider = "##lock_Pitch";
    const WidgetRecord start = p.widget(slider);
    const float y = start.centre().y;
    const float middle = start.centre().x;
    auto pitch_at_step_3 = [&]() -> std::optional<float> {
        const ChannelPattern cp = p.edited();
        const auto lane = cp.param_lanes.find(LaneParam::Pitch);
        if (lane == cp.param_lanes.end()) return std::nullopt;
        return lane->second[2];
    };

    // Press at 0.8's place, then move left a little at a time: through the
    // middle and on to a quarter.
    HeadlessGui& gui = p.h.gui();
    const float width = start.max.x - start.min.x;
    gui.move_mouse(ImVec2(middle + 0.3f * width, y));
    gui.frame(p.body);
    gui.press();
    gui.frame(p.body);
    for (float x = middle + 0.3f * width; x >= middle - 0.25f * width; x -= 0.05f * width) {
        gui.move_mouse(ImVec2(x, y));
        gui.frame(p.body);
        ASSERT_NE(gui.widgets().find(slider), nullptr) << "the row went away at x " << x;
    }
    gui.move_mouse(ImVec2(middle, y));
    gui.frame(p.body);
    gui.frame(p.body);
    EXPECT_EQ(pitch_at_step_3(), PLOCK_MIDDLE) << "held at the middle, the lock stays";
    ASSERT_NE(gui.widgets().find(slider), nullptr);
    gui.move_mouse(ImVec2(middle - 0.25f * width, y));
    gui.frame(p.body);
    gui.release();
    gui.frame(p.body);
    gui.frame(p.body);
    ASSERT_TRUE(pitch_at_step_3());
    EXPECT_LT(*pitch_at_step_3(), 0.4f);
    EXPECT_NE(gui.widgets().find(slider), nullptr);

    // Dragged back to the middle and let go there: a lock at the middle.
    gui.press();
    gui.frame(p.body);
    gui.move_mouse(ImVec2(middle, y));
    gui.frame(p.body);
    gui.frame(p.body);
    gui.release();
    gui.frame(p.body);
    gui.frame(p.body);
    EXPECT_EQ(pitch_at_step_3(), PLOCK_MIDDLE);
    EXPECT_NE(gui.widgets().find(slider), nullptr);
    EXPECT_EQ(gui.widgets().find(NO_LOCKS_TEXT), nullptr);

    // Escape closes the popup in the middle of a drag at the middle: the
    // lock stays where the slider left it.
    p.lock_pitch_of_step_3(0.8f);
    gui.frame(p.body);
    gui.move_mouse(ImVec2(middle + 0.3f * width, y));
    gui.frame(p.body);
    gui.press();
    gui.frame(p.body);
    gui.move_mouse(ImVec2(middle, y));
    gui.frame(p.body);
    gui.set_key(ImGuiKey_Escape, true);
    gui.frame(p.body);
    gui.set_key(ImGuiKey_Escape, false);
    gui.frame(p.body);
    gui.release();
    gui.frame(p.body);
    EXPECT_EQ(gui.widgets().find(slider), nullptr) << "the popup closed";
    EXPECT_EQ(pitch_at_step_3(), PLOCK_MIDDLE);
}

// Shift+right-click on a slot opens its copy popup under the resting
// pointer; the slot's hint stays away while a copy popup is open, so it
// never lies over it, and comes back once the popup closed.
TEST(PatternPanel, ASlotsHintStaysAwayWhileItsCopyPopupIsOpen) {
    PatternPanel p;
    HeadlessGui& gui = p.h.gui();
    const char* tooltip = "##Tooltip_00";
    gui.move_mouse(p.widget("B##slot").centre());
    gui.frame(p.body);
    gui.frame(p.body);
    ASSERT_TRUE(gui.window_shown(tooltip));

    gui.set_modifiers(false, true, false);
    gui.press(1);
    gui.frame(p.body);
    gui.release(1);
    gui.set_modifiers(false, false, false);
    for (int i = 0; i < 3; ++i) {
        gui.frame(p.body);
        EXPECT_FALSE(gui.window_shown(tooltip)) << "frame " << i;
    }
    ASSERT_NE(gui.widgets().find("\xF0\x9F\x93\x8B Copy Pattern"), nullptr);  // 📋
    gui.move_mouse(p.widget("C##slot").centre());
    gui.frame(p.body);
    EXPECT_FALSE(gui.window_shown(tooltip));

    gui.set_key(ImGuiKey_Escape, true);
    gui.frame(p.body);
    gui.set_key(ImGuiKey_Escape, false);
    gui.frame(p.body);
    EXPECT_EQ(gui.widgets().find("\xF0\x9F\x93\x8B Copy Pattern"), nullptr);
    EXPECT_TRUE(gui.window_shown(tooltip));
}

}  // namespace
}  // namespace varek
