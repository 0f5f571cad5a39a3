// Numbers typed into the auto-randomize range of the whole editor: a typed
// bound takes when committed, never digit by digit, and each commit is an
// undo step of its own.

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "editor/pattern/pattern_memory.h"
#include "editor/undo/undo_steps.h"
#include "support/editor/editor_harness.h"
#include "widgets/widgets.h"

namespace varek::typed_range_test {
namespace {

using test::EditorHarness;

// The Vol lane's index into a channel's auto_rand_lanes.
constexpr std::size_t VOL = std::size_t(LaneMode::Vol);

// Editor with the lane mode set to Vol, so the auto-randomize range fields shown are those of the
// volume lane.
struct VolumeRange {
    EditorHarness h;

    VolumeRange() {
        h.memory().set(pattern_ids::lane_mode, std::uint32_t(LaneMode::Vol));
        // The frame draws the Vol lane's fields before any test clicks them.
        h.frame();
    }
    AutoRandLaneConfig config() {
        // Returns a copy, taken under the patterns lock, of pattern 0, channel 0's volume config.
        return h.state().patterns->lock()->patterns[0].channels[0].auto_rand_lanes[VOL];
    }
    void set_range(float lo, float hi) {
        // Writes the config directly, then draws a frame so the fields show the new bounds.
        AutoRandLaneConfig& c = h.state().patterns->lock()->patterns[0].channels[0].auto_rand_lanes[VOL];
        c.enabled = true;
        c.range_lo = lo;
        c.range_hi = hi;
        h.frame();
    }
    // Ctrl+click: the field becomes a text field with its text selected.
    void start_typing(std::string_view field) {
        h.ctrl_click(field);
        ASSERT_TRUE(widget::text_field_has_keyboard());
    }
    void type(std::string_view digits) { h.type_keys(digits); }
    void press(ImGuiKey key) {
        // Two frames let the field handle the key and the editor apply its result.
        h.key_press(test::key_code(key));
        h.frame(2);
    }
};

TEST(TypedRange, ABoundTakesOnEnterNeverDigitByDigitAndEscapeKeepsIt) {
    VolumeRange v;
    v.set_range(0.2f, 0.8f);

    v.start_typing("##range_hi");
    v.type("9");
    EXPECT_FLOAT_EQ(v.config().range_lo, 0.2f) << "the \"9\" of \"90\" moves no bound";
    EXPECT_FLOAT_EQ(v.config().range_hi, 0.8f);
    v.type("0");
    EXPECT_FLOAT_EQ(v.config().range_hi, 0.8f) << "not before Enter";
    v.press(ImGuiKey_Enter);
    EXPECT_FALSE(widget::text_field_has_keyboard());
    EXPECT_FLOAT_EQ(v.config().range_lo, 0.2f);
    // The field shows percent: typed "90" becomes 0.9.
    EXPECT_FLOAT_EQ(v.config().range_hi, 0.9f);

    v.start_typing("##range_lo");
    v.type("95");
    v.press(ImGuiKey_Escape);
    EXPECT_FALSE(widget::text_field_has_keyboard());
    EXPECT_FLOAT_EQ(v.config().range_lo, 0.2f) << "Escape keeps the bound";
    EXPECT_FLOAT_EQ(v.config().range_hi, 0.9f);

    // Leaving the field by a click elsewhere commits; a bound typed past
    // the other one then swaps with it, as a drag does.
    v.start_typing("##range_lo");
    v.type("95");
    v.h.click("every");
    // Typed 95 lies above the high bound of 0.9, so the bounds swap: low 0.9, high 0.95.
    EXPECT_FLOAT_EQ(v.config().range_lo, 0.9f);
    EXPECT_FLOAT_EQ(v.config().range_hi, 0.95f);
}

TEST(TypedRange, TurningAutoRandomizeOnAndTypingThreeValuesUndoAsFourSteps) {
    VolumeRange v;
    v.h.click("\xF0\x9F\x94\x81 VOL##auto_rand");
    ASSERT_TRUE(v.config().enabled);
    v.start_typing("##range_lo");
    v.type("20");
    v.press(ImGuiKey_Enter);
    v.start_typing("##range_hi");
    v.type("70");
    v.press(ImGuiKey_Enter);
    v.start_typing("##stride");
    v.type("3");
    v.press(ImGuiKey_Enter);
    ASSERT_FLOAT_EQ(v.config().range_lo, 0.2f);
    ASSERT_FLOAT_EQ(v.config().range_hi, 0.7f);
    ASSERT_EQ(v.config().step_stride, 3u);

    struct Expected {
        float lo, hi;
        std::uint32_t stride;
        bool enabled;
    };
    // Undo runs newest first: the stride goes back to 1, then high goes 0.7→1, then low goes
    // 0.2→0, and the last undo turns auto-randomize off.
    const Expected after_each_undo[] = {
        {0.2f, 0.7f, 1, true},
        {0.2f, 1.f, 1, true},
        {0.f, 1.f, 1, true},
        {0.f, 1.f, 1, false},
    };
    for (const Expected& e : after_each_undo) {
        v.h.key_press('Z', {.ctrl = true});
        v.h.frame();
        const AutoRandLaneConfig c = v.config();
        EXPECT_FLOAT_EQ(c.range_lo, e.lo);
        EXPECT_FLOAT_EQ(c.range_hi, e.hi);
        EXPECT_EQ(c.step_stride, e.stride);
        EXPECT_EQ(c.enabled, e.enabled);
    }
}

}  // namespace
}  // namespace varek::typed_range_test
