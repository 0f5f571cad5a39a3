// The lane transform row's trigger shift and range, and the shapes of the
// Insert menu as they land in a lane.

#include <gtest/gtest.h>

#include <vector>

#include "editor/pattern/lane_transform_edits.h"
#include "editor/pattern/lane_transform_toolbar.h"
#include "editor/pattern/shape_palette.h"

namespace varek {
namespace {

// `from` and `to` are 1-based inclusive step numbers, as the lane row shows them, so `from` must
// be at least 1 or `from − 1` wraps around.
std::vector<bool> triggers(const ChannelPattern& cp, std::size_t from, std::size_t to) {
    std::vector<bool> on;
    for (std::size_t i = from - 1; i < to; ++i) on.push_back(cp.steps[i].trigger);
    return on;
}

TEST(LaneTransforms, ShiftingTheTrigLaneMovesOnlyTriggersInsideTheRange) {
    ChannelPattern cp;
    for (std::size_t i : {4u, 7u, 1u, 9u}) cp.steps[i].trigger = true;  // steps 5, 8, 2, 10
    cp.steps[4].accent = true;
    // The typed 5 to 8 becomes the 0-based half-open range [4, 8).
    const LaneRange range = lane_range(false, 5, 8, cp.length);
    EXPECT_EQ(range.start, 4u);
    EXPECT_EQ(range.end, 8u);

    ChannelPattern left = cp;
    // Shifting rotates the triggers within the range. The range 5–8 holds on, off, off, on; moving
    // left wraps step 5 to the end, giving off, off, on, on. The accent stays on step 5 because
    // only the trigger field moves.
    shift_lane(left, LaneMode::Trig, true, range.start, range.end);
    EXPECT_EQ(triggers(left, 5, 8), (std::vector<bool>{false, false, true, true}));
    EXPECT_TRUE(left.steps[4].accent);
    EXPECT_EQ(triggers(left, 1, 4), triggers(cp, 1, 4));
    EXPECT_EQ(triggers(left, 9, 16), triggers(cp, 9, 16));

    ChannelPattern right = cp;
    shift_lane(right, LaneMode::Trig, false, range.start, range.end);
    EXPECT_EQ(triggers(right, 5, 8), (std::vector<bool>{true, true, false, false}));

    // One step, and the lanes without a field, change nothing.
    ChannelPattern one = cp;
    // Rotating a one-step range leaves it as it was. Custom and Slice have no step field to shift.
    const LaneRange single = lane_range(false, 5, 5, cp.length);
    shift_lane(one, LaneMode::Trig, true, single.start, single.end);
    shift_lane(one, LaneMode::Custom, true, 0, 16);
    shift_lane(one, LaneMode::Slice, false, 0, 16);
    EXPECT_EQ(one, cp);
}

TEST(LaneTransforms, TheRangeIsHeldToTheLengthAndAllCoversIt) {
    struct Case {
        bool all;
        std::size_t from, to;
        std::uint64_t length;
        LaneRange expected;
    };
    const Case cases[] = {
        {true, 5, 8, 16, {5, 8, 0, 16}},    {false, 0, 0, 16, {1, 1, 0, 1}},
        {false, 9, 3, 16, {9, 9, 8, 9}},     // To follows a raised Fr
        {false, 5, 30, 12, {5, 12, 4, 12}},  // a shorter pattern clamps To
        {false, 3, 4, 0, {1, 1, 0, 1}},      // a file's length of 0 counts as 1
    };
    for (const Case& c : cases) {
        const LaneRange r = lane_range(c.all, c.from, c.to, c.length);
        EXPECT_EQ(r.from, c.expected.from);
        EXPECT_EQ(r.to, c.expected.to);
        EXPECT_EQ(r.start, c.expected.start);
        EXPECT_EQ(r.end, c.expected.end);
    }
}

TEST(ShapePalette, ShapesLandInTheLaneOverTheLength) {
    ChannelPattern vol;
    // RampUp runs i / 15 over 16 steps, so the first step is exactly 0 and the last exactly 1.
    ASSERT_TRUE(insert_lane_shape(vol, LaneMode::Vol, LaneShape::RampUp));
    for (std::size_t i = 0; i < 16; ++i) EXPECT_NEAR(vol.steps[i].volume, float(i) / 15.f, 1e-6f) << i;
    EXPECT_EQ(vol.steps[16].volume, 1.f);  // past the length: untouched default

    ChannelPattern roll;
    roll.steps[1].ratchet_count = 2;
    // Indices 0, 2, 4 and so on take the ratchet maximum of 4. The rest keep what they held: index
    // 1 its 2, the others the default 1.
    ASSERT_TRUE(insert_lane_shape(roll, LaneMode::Roll, LaneShape::EvenMax));
    for (std::size_t i = 0; i < 16; ++i)
        EXPECT_EQ(roll.steps[i].ratchet_count, i % 2 == 0 ? 4 : (i == 1 ? 2 : 1)) << i;

    ChannelPattern pitch, pan;
    insert_lane_shape(pitch, LaneMode::Pitch, LaneShape::Max);
    insert_lane_shape(pan, LaneMode::Pan, LaneShape::Min);
    // The Max of the pitch lane is +24 and the Min of the pan lane is −1.
    EXPECT_EQ(pitch.steps[7].pitch_offset, 24.f);
    EXPECT_EQ(pan.steps[7].pan, -1.f);

    // The lanes without a step field only show the hint.
    for (LaneMode mode : {LaneMode::Trig, LaneMode::Custom, LaneMode::Slice}) {
        ChannelPattern cp;
        EXPECT_FALSE(insert_lane_shape(cp, mode, LaneShape::Max));
        EXPECT_EQ(cp, ChannelPattern{});
    }

    // A length past the held steps writes only the 64 held.
    ChannelPattern big;
    big.length = 500;
    // The write stops at steps.size(), so a length of 500 neither grows the array nor writes out
    // of bounds, and step 63 takes the Min of 0.
    insert_lane_shape(big, LaneMode::Vol, LaneShape::Min);
    EXPECT_EQ(big.steps.size(), 64u);
    EXPECT_EQ(big.steps[63].volume, 0.f);
}

TEST(ShapePalette, MenuItemsAreInMenuOrderWithTheirMaskHints) {
    std::vector<std::string_view> sections, masks;
    for (const ShapeSection& s : shape_sections()) sections.push_back(s.name);
    EXPECT_EQ(sections, (std::vector<std::string_view>{"Standard", "Ramp / Wave", "Curves", "Steps / Mask"}));
    // Index 3 is the "Steps / Mask" section.
    const ShapeSection& mask = shape_sections()[3];
    EXPECT_EQ(mask.items[1].label, "Even -> Max");
    EXPECT_EQ(mask.items[1].shape, LaneShape::EvenMax);
    EXPECT_EQ(mask.items[1].hover, "Set steps 2,4,6... to Max. Keeps others.");
    // No menu item in any section offers LaneShape::Cosine.
    for (const ShapeSection& s : shape_sections())
        for (const ShapeItem& item : s.items) EXPECT_NE(item.shape, LaneShape::Cosine);
}

}  // namespace
}  // namespace varek
