// The lane dials (Ofs, Cmp, Rnd) and the auto-randomize settings' numbers.

#include <gtest/gtest.h>

#include <vector>

#include "editor/pattern/auto_rand_settings.h"
#include "editor/pattern/lane_drag_edits.h"
#include "editor/pattern/pattern_body.h"

namespace varek {
namespace {

// Volumes cycle through 0 to 7/8, pitches through −2 to 2 and ratchets through 1 to 3, so a drag
// to a lane's end changes visibly different values. Step 6, for example, has volume 0.75, pitch −1
// and ratchet 1.
ChannelPattern varied() {
    ChannelPattern cp;
    for (std::size_t i = 0; i < cp.steps.size(); ++i) {
        cp.steps[i].volume = float(i % 8) / 8.f;
        cp.steps[i].pitch_offset = float(i % 5) - 2.f;
        cp.steps[i].ratchet_count = std::uint8_t(1 + i % 3);
    }
    return cp;
}

TEST(LaneDials, OffsetAndCompressReachTheEndsOfEachLane) {
    const ChannelPattern start = varied();
    ChannelPattern cp = start;
    // Every drag is computed from `start`, not from the current cp. An Offset of −1 sends each
    // volume within the length to 0.
    apply_lane_drag(cp, start, TransformTarget::Volume, LaneDragTool::Offset, -1.f, {});
    for (std::size_t i = 0; i < 16; ++i) EXPECT_EQ(cp.steps[i].volume, 0.f) << i;
    // At amount 0 every value is what it was when the drag began.
    apply_lane_drag(cp, start, TransformTarget::Volume, LaneDragTool::Offset, 0.f, {});
    for (std::size_t i = 0; i < 16; ++i) EXPECT_EQ(cp.steps[i].volume, start.steps[i].volume) << i;

    // Compress at +1 drives ratchets to their maximum of 4 and pitch to +24, and −1 drives pitch
    // to −24. These are each lane's ends.
    apply_lane_drag(cp, start, TransformTarget::Ratchet, LaneDragTool::Compress, 1.f, {});
    apply_lane_drag(cp, start, TransformTarget::Pitch, LaneDragTool::Compress, 1.f, {});
    for (std::size_t i = 0; i < 16; ++i) {
        EXPECT_EQ(cp.steps[i].ratchet_count, 4) << i;
        EXPECT_EQ(cp.steps[i].pitch_offset, 24.f) << i;
    }
    apply_lane_drag(cp, start, TransformTarget::Pitch, LaneDragTool::Compress, -1.f, {});
    for (std::size_t i = 0; i < 16; ++i) EXPECT_EQ(cp.steps[i].pitch_offset, -24.f) << i;
    // Steps at or past the length are never touched.
    for (std::size_t i = 16; i < 64; ++i) {
        EXPECT_EQ(cp.steps[i], start.steps[i]) << i;
    }
}

TEST(LaneDials, RandomizeMovesTheSameStepsFurtherAsTheAmountGrows) {
    const ChannelPattern start = varied();
    std::vector<float> noise(16);
    // The noise is 0 at i = 0, −0.25 at i = 1 and +0.5 at i = 2, and this repeats with its sign
    // alternating. That gives steps that stay put and steps that move either way.
    for (std::size_t i = 0; i < noise.size(); ++i)
        noise[i] = (i % 2 == 0 ? 0.5f : -0.5f) * float(i % 3) / 2.f;
    ChannelPattern small = start, large = start;
    // Starting every volume at 0.5 leaves room on both sides, so no step is cut short at 0 or 1,
    // which would break the threefold ratio.
    for (Step& s : small.steps) s.volume = 0.5f;
    const ChannelPattern middle = small;
    large = middle;
    apply_lane_drag(small, middle, TransformTarget::Volume, LaneDragTool::Randomize, 0.2f, noise);
    apply_lane_drag(large, middle, TransformTarget::Volume, LaneDragTool::Randomize, 0.6f, noise);
    for (std::size_t i = 0; i < 16; ++i) {
        const float d_small = small.steps[i].volume - 0.5f;
        const float d_large = large.steps[i].volume - 0.5f;
        // Randomize moves a step by amount times noise, so 0.6, three times 0.2, moves each step
        // three times as far in the same direction.
        EXPECT_NEAR(d_large, 3.f * d_small, 1e-6f) << i;
    }
}

TEST(LaneDials, TheAmountFollowsThePointerAndAGateDragLeavesEveryStepAGate) {
    // A pointer moving up, a negative delta, raises the amount by 0.01 per point: −100 gives 1 and
    // +30 gives −0.3. The result is capped at 1, so 0.9 + 0.5 becomes 1.
    EXPECT_FLOAT_EQ(drag_amount_after(0.f, -100.f), 1.f);
    EXPECT_FLOAT_EQ(drag_amount_after(0.f, 30.f), -0.3f);
    EXPECT_FLOAT_EQ(drag_amount_after(0.9f, -50.f), 1.f);
    const ChannelPattern start;
    ChannelPattern cp = start;
    // Even at amount 0, a Gate drag gives a gate value to every step within the length, though
    // default steps carry none. Step 16, past the length, stays without one.
    apply_lane_drag(cp, start, TransformTarget::Gate, LaneDragTool::Offset, 0.f, {});
    for (std::size_t i = 0; i < 16; ++i) ASSERT_TRUE(cp.steps[i].gate.has_value()) << i;
    EXPECT_FALSE(cp.steps[16].gate.has_value());
}

TEST(AutoRandSettings, PercentsClampRangesOrderAndSlicesMapToFractions) {
    // Percents are clamped into 0 to 1.
    EXPECT_EQ(fraction_from_percent(150.f), 1.f);
    EXPECT_EQ(fraction_from_percent(-5.f), 0.f);
    EXPECT_FLOAT_EQ(fraction_from_percent(25.f), 0.25f);
    AutoRandLaneConfig config;
    config.range_lo = 0.8f;
    config.range_hi = 0.3f;
    // order_range swaps inverted bounds so that lo ≤ hi.
    order_range(config);
    EXPECT_EQ(config.range_lo, 0.3f);
    EXPECT_EQ(config.range_hi, 0.8f);

    // Three slices with the top at 1.0 show 3; entering 3 stores 2 / 3.
    EXPECT_EQ(slice_from_fraction(1.f, 3), 3);
    EXPECT_NEAR(fraction_from_slice(3, 3), 0.6667f, 1e-4f);
    // Both checked mappings fit a fraction of (n − 1) / N: slice 3 of 3 gives 2/3 and slice 2 of 4
    // gives 1/4. A fraction of 0.25 with 4 slices maps back to 2.
    EXPECT_EQ(fraction_from_slice(2, 4), 0.25f);
    EXPECT_EQ(slice_from_fraction(0.25f, 4), 2);
}

TEST(AutoRandSettings, SwitchingALaneOffResetsAllHeldSteps) {
    ChannelPattern cp;
    for (Step& s : cp.steps) {
        s.volume = 0.3f;
        s.trigger = true;
        s.slice_index = 2;
        s.sample_start_override = 10.f;
    }
    // Resetting covers all 64 held steps, not only those within the length. Volume returns to 1,
    // triggers are set on, and slices go back to 0 with their start override removed.
    reset_lane_steps(cp, LaneMode::Vol);
    for (const Step& s : cp.steps) EXPECT_EQ(s.volume, 1.f);
    reset_lane_steps(cp, LaneMode::Trig);
    for (const Step& s : cp.steps) EXPECT_TRUE(s.trigger);
    reset_lane_steps(cp, LaneMode::Slice);
    for (const Step& s : cp.steps) {
        EXPECT_EQ(s.slice_index, 0);
        EXPECT_FALSE(s.sample_start_override.has_value());
    }
}

}  // namespace
}  // namespace varek
