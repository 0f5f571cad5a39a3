// Lane names and groups, custom lanes, parameter locks and their popup rows,
// the trig-condition chooser, the grid's geometry and the pattern clipboard.

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "editor/pattern/custom_lane_edits.h"
#include "editor/pattern/lane_param_names.h"
#include "editor/pattern/pattern_copy_popup.h"
#include "editor/pattern/popup_below.h"
#include "editor/pattern/step_grid.h"
#include "editor/pattern/step_grid_edits.h"
#include "editor/pattern/step_popups.h"
#include "engine/sequencer/lane_param_range.h"
#include "support/allocation_count.h"

namespace varek {
namespace {

// The display-name table has 107 rows with 107 distinct ids, and ids 0 and 84 are not among them.
// The 15 group lists together offer 105 ids, two fewer than are named, and 31 and 107 are among
// the ids they leave out.
TEST(LaneNames, AHundredAndSevenIdsNamedFifteenGroupsAndTwoNeverOffered) {
    std::set<std::uint8_t> named;
    for (const LaneParamName& row : lane_param_display_names()) named.insert(row.id);
    EXPECT_EQ(lane_param_display_names().size(), 107u);
    EXPECT_EQ(named.size(), 107u);
    EXPECT_EQ(named.count(84), 0u);
    EXPECT_EQ(named.count(0), 0u);
    EXPECT_EQ(lane_param_display_name(83), "Feedback Amt");

    std::set<std::uint8_t> offered;
    for (const LaneParamGroup& group : lane_param_groups())
        offered.insert(group.ids.begin(), group.ids.end());
    EXPECT_EQ(lane_param_groups().size(), 15u);
    EXPECT_EQ(lane_param_groups()[1].name, "Oscillator");
    EXPECT_EQ(offered.size(), 105u);
    EXPECT_EQ(offered.count(31), 0u);
    EXPECT_EQ(offered.count(107), 0u);
}

// Names sort byte by byte, so capitals come before lower case. "FM Amt" sorts before "Feedback
// Amt" because 'M' (0x4D) is below 'e' (0x65).
TEST(CustomLanes, AreListedByNameByteByByteAndAddedFromTheKnob) {
    ChannelPattern cp;
    for (LaneParam p :
         {LaneParam::FeedbackAmt, LaneParam::FmAmount, LaneParam::Osc2Pitch, LaneParam::OscAttack})
        cp.param_lanes[p] = std::vector<float>(64, 0.5f);
    std::vector<std::uint8_t> ids;
    custom_lanes_by_name(cp, ids);
    std::vector<std::string> names;
    for (std::uint8_t id : ids) names.emplace_back(lane_param_display_name(id));
    EXPECT_EQ(names, (std::vector<std::string>{"FM Amt", "Feedback Amt", "Osc Attack", "Osc2 Pitch"}));

    // Lane 28 starts as layer A's cutoff on the lane's scale, in all 64 steps.
    ChannelParams channel;
    channel.layer_a.filter.cutoff.set_value(5000.f);
    // Layer B's cutoff is set to something else so that a lane seeded from the wrong layer fails
    // the check.
    channel.layer_b.filter.cutoff.set_value(100.f);
    const LaneParamRange range = lane_param_range(28);
    // The knob value is mapped onto the lane's 0..1 scale linearly between the range's min and
    // max.
    const float expected = (5000.f - range.min) / (range.max - range.min);
    ChannelPattern fresh;
    add_custom_lane(fresh, 28, channel);
    ASSERT_EQ(fresh.param_lanes[LaneParam::Filter].size(), 64u);
    for (float v : fresh.param_lanes[LaneParam::Filter]) EXPECT_FLOAT_EQ(v, expected);
    // A new lane also gets 64 randomize flags, all cleared.
    EXPECT_EQ(fresh.param_lanes_rnd[LaneParam::Filter], std::vector<bool>(64, false));

    // Adding it again keeps its values; deleting removes all three entries.
    fresh.param_lanes[LaneParam::Filter][3] = 0.9f;
    fresh.param_lane_auto_rand[LaneParam::Filter].enabled = true;
    // Adding a lane that already exists leaves its values alone, so step 3 keeps 0.9 instead of
    // going back to the knob's value.
    add_custom_lane(fresh, 28, channel);
    EXPECT_EQ(fresh.param_lanes[LaneParam::Filter][3], 0.9f);
    // Deleting takes out the values, the randomize flags and the auto-random setting together,
    // leaving all three maps empty.
    delete_custom_lane(fresh, 28);
    EXPECT_TRUE(fresh.param_lanes.empty());
    EXPECT_TRUE(fresh.param_lanes_rnd.empty());
    EXPECT_TRUE(fresh.param_lane_auto_rand.empty());
}

// A new custom lane starts at its knob's value: played back, each step sets
// what the knob is set to now.
TEST(CustomLanes, ANewLanePlaysBackWhatItsKnobIsSetTo) {
    ChannelParams channel;
    VoiceLayerParams& a = channel.layer_a;
    struct Case {
        LaneParam target;
        // The knob is held by reference, so set_value in the loop changes the knob inside channel
        // that add_custom_lane reads.
        FloatParam& knob;
        float value;
    };
    const Case cases[] = {
        {LaneParam::Level, a.level, -20.f},
        {LaneParam::Pan, a.pan, -0.3f},
        {LaneParam::Pitch, a.osc.freq, 200.f},
        {LaneParam::FilterRes, a.filter.res, 0.7f},
        {LaneParam::FilterDrive, a.filter.drive, 9.f},
        {LaneParam::ClickTune, a.fx.click_tune, 2500.f},
        {LaneParam::Filter, a.filter.cutoff, 5000.f},
    };
    for (const Case& c : cases) {
        c.knob.set_value(c.value);
        ChannelPattern fresh;
        add_custom_lane(fresh, lane_param_id(c.target), channel);
        const float lane = fresh.param_lanes.at(c.target)[0];
        const LaneParamRange range = lane_param_range(lane_param_id(c.target));
        // The check goes back through value_at, so the lane's scaling is tested in both
        // directions. The tolerance is 1e-5 of each range's span, which makes a range in Hz and a
        // range of 0..1 equally strict.
        EXPECT_NEAR(range.value_at(lane), c.value, 1e-5f * (range.max - range.min))
            << lane_param_name(c.target);
    }
}

TEST(ParameterLocks, TheGridAndThePopupDrawTheLineAtDifferentPlaces) {
    ChannelPattern cp;
    std::vector<float> level(64, 0.5f), pitch(64, 0.5f);
    // A lane value counts as a lock when it differs from 0.5. The grid already sees a difference
    // of 5e-6 but the popup does not; a difference of 2e-5 shows in both.
    level[2] = 0.500005f;  // a lock for the grid, none for the popup
    pitch[2] = 0.50002f;   // a lock for both
    cp.param_lanes[LaneParam::Level] = level;
    LaneCopies copies;
    // copy_lanes takes a snapshot, so it runs again after the pitch lane is added before the popup
    // rows can include it.
    copy_lanes(cp, copies);
    std::vector<std::uint8_t> flags;
    lock_flags(copies, 64, flags);
    EXPECT_EQ(flags[2], 1);
    EXPECT_EQ(flags[3], 0);
    std::vector<PlockRow> rows;
    plock_rows(copies, 2, rows);
    EXPECT_TRUE(rows.empty());

    cp.param_lanes[LaneParam::Pitch] = pitch;
    copy_lanes(cp, copies);
    plock_rows(copies, 2, rows);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].name, "Pitch");
    // Asking about step 70 on lanes only 64 steps long gives no rows.
    plock_rows(copies, 70, rows);  // past every lane's end
    EXPECT_TRUE(rows.empty());
}

TEST(ParameterLocks, EditsSnapToTheMiddleAndTheLastClearedLockTakesTheLane) {
    ChannelPattern cp;
    cp.param_lanes_rnd[LaneParam::Level] = std::vector<bool>(64, true);
    cp.param_lane_auto_rand[LaneParam::Level].enabled = true;
    StepCellEdits edits;
    // Each plock edit gives a step, a lane id and a value. 0.500004 is close enough to 0.5 that it
    // is stored as exactly 0.5.
    edits.plocks.push_back({5, lane_param_id(LaneParam::Level), 0.8f});
    edits.plocks.push_back({6, lane_param_id(LaneParam::Level), 0.500004f});
    apply_cell_edits(cp, LANE_PARAM_NONE_ID, edits);
    ASSERT_EQ(cp.param_lanes.count(LaneParam::Level), 1u);
    EXPECT_EQ(cp.param_lanes[LaneParam::Level][5], 0.8f);
    EXPECT_EQ(cp.param_lanes[LaneParam::Level][6], 0.5f);

    // Clearing the last lock takes the lane.
    edits.clear();
    edits.plocks.push_back({5, lane_param_id(LaneParam::Level), 0.5f});
    // Setting step 5 back to 0.5 leaves no step off the middle, so the value lane goes. The
    // randomize flags and the auto-random entry are kept, unlike delete_custom_lane, which removes
    // them too.
    apply_cell_edits(cp, LANE_PARAM_NONE_ID, edits);
    EXPECT_EQ(cp.param_lanes.count(LaneParam::Level), 0u);
    EXPECT_EQ(cp.param_lanes_rnd.count(LaneParam::Level), 1u);
    EXPECT_TRUE(cp.param_lane_auto_rand[LaneParam::Level].enabled);

    // Custom-lane edits: a later edit of a step wins, a short flag list grows to 64.
    cp.param_lanes_rnd[LaneParam::Pan] = std::vector<bool>(16, false);
    edits.clear();
    // Edits to one step are applied in order, so the later 0.7 overwrites 0.2. The Pan lane did
    // not exist and is created with 0.5 at its other steps.
    edits.custom_values = {{3, 0.2f}, {3, 0.7f}, {90, 0.1f}};
    edits.custom_rnd = {{20, true}};
    apply_cell_edits(cp, lane_param_id(LaneParam::Pan), edits);
    EXPECT_EQ(cp.param_lanes[LaneParam::Pan][3], 0.7f);
    EXPECT_EQ(cp.param_lanes[LaneParam::Pan][4], 0.5f);
    // The 16-entry flag list is lengthened to 64 entries, which is what lets index 20 be set.
    ASSERT_EQ(cp.param_lanes_rnd[LaneParam::Pan].size(), 64u);
    EXPECT_TRUE(cp.param_lanes_rnd[LaneParam::Pan][20]);
}

TEST(TrigConditions, OnlyTheSameKindAndNumbersMatchAChoice) {
    std::vector<std::string_view> lit;
    // A choice matches only when its kind and both numbers are the same. Exactly one of the 14
    // choices is 2:3, and none of them is 1:8.
    for (const TrigConditionChoice& c : trig_condition_choices())
        if (same_trig_condition(c.condition, TrigCondition::ratio(2, 3))) lit.push_back(c.label);
    EXPECT_EQ(lit, (std::vector<std::string_view>{"2:3 \xE2\x80\x94 2nd of every 3"}));
    for (const TrigConditionChoice& c : trig_condition_choices())
        EXPECT_FALSE(same_trig_condition(c.condition, TrigCondition::ratio(1, 8))) << c.label;
    EXPECT_EQ(trig_condition_choices().size(), 14u);
}

TEST(PopupPlace, BelowWhenItFitsElseAboveElseCutToTheLargerRoom) {
    // A window area of 0..400 x 0..300 and an anchor 40 wide, 20 high.
    const ImVec2 area_min(0.f, 0.f), area_max(400.f, 300.f);
    struct Case {
        const char* what;
        ImVec2 anchor_min;
        ImVec2 size;
        ImVec2 position;
        float max_height;
    } cases[] = {
        {"room below", {50.f, 100.f}, {100.f, 150.f}, {50.f, 120.f}, 180.f},
        {"exactly the room below", {50.f, 100.f}, {100.f, 180.f}, {50.f, 120.f}, 180.f},
        {"room above only", {50.f, 240.f}, {100.f, 200.f}, {50.f, 40.f}, 240.f},
        {"neither, more above", {50.f, 200.f}, {100.f, 290.f}, {50.f, 0.f}, 200.f},
        {"neither, more below", {50.f, 60.f}, {100.f, 290.f}, {50.f, 80.f}, 220.f},
        {"moved left to end inside", {350.f, 100.f}, {100.f, 50.f}, {300.f, 120.f}, 180.f},
        {"wider than the area", {350.f, 100.f}, {500.f, 50.f}, {0.f, 120.f}, 180.f},
    };
    for (const Case& c : cases) {
        // Every anchor is 40 by 20, so the popup's room below starts at anchor_min.y + 20.
        const ImVec2 anchor_max(c.anchor_min.x + 40.f, c.anchor_min.y + 20.f);
        const PopupPlace place = place_popup(c.anchor_min, anchor_max, c.size, area_min, area_max);
        EXPECT_EQ(place.position.x, c.position.x) << c.what;
        EXPECT_EQ(place.position.y, c.position.y) << c.what;
        EXPECT_EQ(place.max_height, c.max_height) << c.what;
    }
}

TEST(StepGridGeometry, CellsShareTheWidthDownToEighteenPoints) {
    // 16 cells share 970 of the 1000 points, 60.625 each. 64 cells in 600 points are held at the
    // 18-point minimum width.
    EXPECT_FLOAT_EQ(step_grid_geometry(1000.f, 16, 64).cell_width, 60.625f);
    EXPECT_FLOAT_EQ(step_grid_geometry(600.f, 64, 64).cell_width, 18.f);
    // A cell count of 0 is raised to 1, and a count of 300 is cut to the 64 given as the third
    // argument.
    EXPECT_EQ(step_grid_geometry(600.f, 0, 64).cells, 1u);
    EXPECT_EQ(step_grid_geometry(600.f, 300, 64).cells, 64u);
    EXPECT_EQ(ticks_per_step(StepRate::s32), 1u);
    EXPECT_EQ(ticks_per_step(StepRate::s8), 2u);
    EXPECT_EQ(ticks_per_step(StepRate::s1), 16u);
}

TEST(PatternClipboard, APasteIsACopyAndIsPublishedAtOnce) {
    GuiMemory memory;
    PatternSet set;
    auto [input, output] = make_pattern_buffer();
    // With nothing copied, paste reports failure and publishes no new set.
    EXPECT_FALSE(paste_pattern_slot(memory, set, 1, input));
    EXPECT_FALSE(output.update());

    set.patterns[0].channels[2].steps[7].trigger = true;
    set.patterns[0].channels[2].length = 12;
    copy_pattern_slot(memory, set, 0);
    ASSERT_TRUE(paste_pattern_slot(memory, set, 1, input));
    // A successful paste publishes the whole set, so the next update on the output side already
    // sees slot 1's trigger.
    EXPECT_TRUE(output.update());
    EXPECT_TRUE(output.output_buffer().patterns[1].channels[2].steps[7].trigger);
    // Changing slot 0 after the paste leaves slot 1 as it was, so the paste copied the pattern and
    // does not point at slot 0.
    set.patterns[0].channels[2].steps[7].trigger = false;
    EXPECT_TRUE(set.patterns[1].channels[2].steps[7].trigger);
    EXPECT_EQ(set.patterns[1].channels[2].length, 12u);
    // The clipboard holds the state of the copy, for further pastes.
    paste_pattern_slot(memory, set, 2, input);
    EXPECT_TRUE(set.patterns[2].channels[2].steps[7].trigger);
}

TEST(ParameterLocks, TheGridsLaneCopiesReuseTheirStorageFrameAfterFrame) {
    ChannelPattern cp;
    for (const LaneParamGroup& group : lane_param_groups())
        for (std::uint8_t id : group.ids) cp.param_lanes[LaneParam(id)] = std::vector<float>(64, 0.5f);
    LaneCopies copies;
    std::vector<std::uint8_t> flags;
    copy_lanes(cp, copies);
    // The first pass sizes the copies and the flag vector. The second pass, with the same set of
    // lanes, is expected to make no allocations.
    lock_flags(copies, 64, flags);
    // A value changes between the passes, so the second pass has to bring in new data. Flags[9]
    // shows that it did.
    cp.param_lanes[LaneParam::Level][9] = 0.25f;
    test::AllocationCount count;
    copy_lanes(cp, copies);
    lock_flags(copies, 64, flags);
    EXPECT_EQ(count.count(), 0u);
    // 105 is the number of ids the group lists offer, so every offered lane was copied.
    EXPECT_EQ(copies.values_count, 105u);
    EXPECT_EQ(flags[9], 1);
}

}  // namespace
}  // namespace varek
