// A lock set at the exact middle of its range, by each gesture of the
// editor that sets a lock, stays a lock: the step keeps its row in the
// p-lock popup, and a host that loads the pattern hears the middle. With the
// channel's Pan knob hard right, a hit whose Pan is locked to the centre
// plays as the knob at its centre plays it.

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <functional>
#include <optional>
#include <string>

#include "editor/pattern/custom_lane_edits.h"
#include "editor/pattern/lane_mode.h"
#include "editor/pattern/pattern_memory.h"
#include "loaded_plugin.h"
#include "models/plock.h"
#include "support/busy_patterns.h"
#include "support/editor/editor_harness.h"
#include "widgets/widgets.h"

namespace varek::test::middle_lock_test {
namespace {

constexpr double RATE = 48000.0;
constexpr std::uint32_t BLOCK = 256;
constexpr std::size_t HIT = 1;            // the locked hit: step 2
constexpr double STEP_SECONDS = 0.125;    // a 16th at 120 BPM
constexpr double MEASURED_SECONDS = 0.1;  // of the hit, before the next step
constexpr float VALUE_AREA_TOP = 26.f;    // below a cell's top band

// The whole editor of an instance; each gesture starts from a pattern
// whose channel 1 hits step 2 and holds no lane, the Trig lane shown.
struct LockEditor {
    EditorHarness h;

    void start_afresh() {
        {
            auto set = h.state().patterns->lock();
            *set = PatternSet{};
            set->patterns[0].channels[0].steps[HIT].trigger = true;
        }
        h.memory().set(pattern_ids::lane_mode, std::uint32_t(LaneMode::Trig));
        h.memory().remove(pattern_ids::custom_lane);
        h.memory().set(pattern_ids::draw_mode, std::uint32_t(LaneDrawMode::Free));
        escape();
        h.frame(2);
    }
    PatternSet patterns() { return *h.state().patterns->lock(); }
    std::optional<float> pan_at_hit() {
        const ChannelPattern cp = patterns().patterns[0].channels[0];
        const auto lane = cp.param_lanes.find(LaneParam::Pan);
        if (lane == cp.param_lanes.end()) return std::nullopt;
        return lane->second[HIT];
    }
    // A Pan lock at `value` on the hit's step.
    void lock_pan(float value) {
        {
            auto set = h.state().patterns->lock();
            std::vector<float> lane(64, 0.5f);
            lane[HIT] = value;
            set->patterns[0].channels[0].param_lanes[LaneParam::Pan] = lane;
        }
        h.frame();
    }
    // A Pan lane added as "+ Add" adds it (at the knob's centre: no lock
    // anywhere), shown for painting free-hand or as lines.
    void show_pan_lane(LaneDrawMode draw) {
        {
            auto set = h.state().patterns->lock();
            add_custom_lane(set->patterns[0].channels[0], lane_param_id(LaneParam::Pan),
                            h.state().params->channels[0]);
        }
        h.memory().set(pattern_ids::lane_mode, std::uint32_t(LaneMode::Custom));
        h.memory().set(pattern_ids::custom_lane, lane_param_id(LaneParam::Pan));
        h.memory().set(pattern_ids::draw_mode, std::uint32_t(draw));
        h.frame();
    }
    const WidgetRecord& cell(std::size_t index) { return h.widget("step " + std::to_string(index + 1)); }
    // The point of step `index`'s value area `below` points under its top
    // (the pointer moves by whole points: ImGui floors its position). The
    // area is 74 points high: 37 is the middle, 18 and 56 lie as far above
    // and below it.
    ImVec2 value_point(std::size_t index, float below) {
        const WidgetRecord& c = cell(index);
        return ImVec2(c.centre().x, c.min.y + VALUE_AREA_TOP + below);
    }
    // Escape, which closes an open popup.
    void escape() {
        h.gui().set_key(ImGuiKey_Escape, true);
        h.frame();
        h.gui().set_key(ImGuiKey_Escape, false);
        h.frame();
    }
    // Shift with a click on the hit's trigger square.
    void open_lock_popup() {
        const WidgetRecord& c = cell(HIT);
        const ImVec2 square(c.min.x + (c.max.x - c.min.x) * 0.25f, c.min.y + 12.f);
        h.gui().set_modifiers(false, true, false);
        h.click_at(square);
        h.gui().set_modifiers(false, false, false);
        h.frame(2);
    }
    // Pointer down at `from`, through `to` in a few frames, and up there.
    void drag(ImVec2 from, ImVec2 to) {
        HeadlessGui& gui = h.gui();
        gui.move_mouse(from);
        h.frame();
        gui.press();
        h.frame();
        for (int i = 1; i <= 4; ++i) {
            const float t = float(i) / 4.f;
            gui.move_mouse(ImVec2(from.x + t * (to.x - from.x), from.y + t * (to.y - from.y)));
            h.frame();
        }
        h.frame();
        gui.release();
        h.frame(2);
    }
};

constexpr const char* PAN_SLIDER = "##lock_Pan";

struct Gesture {
    const char* name;
    std::function<void(LockEditor&)> lock_the_middle;
};

const Gesture GESTURES[] = {
    {"the p-lock slider dragged to its centre",
     [](LockEditor& e) {
         e.lock_pan(0.8f);
         e.open_lock_popup();
         const WidgetRecord slider = e.h.widget(PAN_SLIDER);
         const float width = slider.max.x - slider.min.x;
         e.drag(ImVec2(slider.centre().x + 0.3f * width, slider.centre().y), slider.centre());
     }},
    {"0.5 typed into the p-lock slider",
     [](LockEditor& e) {
         e.lock_pan(0.8f);
         e.open_lock_popup();
         e.h.ctrl_click(PAN_SLIDER);
         ASSERT_TRUE(widget::text_field_has_keyboard());
         e.h.type_keys("0.5");
         e.h.key_press(key_code(ImGuiKey_Enter));
         e.h.frame(2);
     }},
    {"the Pan lane painted at its middle row",
     [](LockEditor& e) {
         e.show_pan_lane(LaneDrawMode::Free);
         const ImVec2 middle = e.value_point(HIT, 37.f);
         e.drag(middle, middle);
     }},
    {"the middle step of a line between mirrored values",
     [](LockEditor& e) {
         e.show_pan_lane(LaneDrawMode::Line);
         e.drag(e.value_point(HIT - 1, 56.f), e.value_point(HIT + 1, 18.f));
     }},
};

constexpr std::size_t GESTURE_COUNT = std::size(GESTURES);
// The channels measured: one per gesture, and after them one whose hit no
// lane locks.
constexpr std::size_t CHANNELS = GESTURE_COUNT + 1;
constexpr std::size_t UNLOCKED = GESTURE_COUNT;

struct SideLevels {
    double left = 0.0;  // RMS of a channel's own output over its hit's first 100 ms
    double right = 0.0;
};
using ChannelLevels = std::array<SideLevels, CHANNELS>;

double decibels(double ratio) {
    return 20.0 * std::log10(ratio);
}

// Plays `set` on `kit` through the hit, measuring channels 1 to 5.
ChannelLevels hit_levels(const std::string& kit, const PatternSet& set) {
    LoadedInstance instance;
    EXPECT_TRUE(instance.load_state(state_with_patterns(kit, set)));
    EXPECT_TRUE(instance.start(RATE, BLOCK));
    const auto first = std::size_t(HIT * STEP_SECONDS * RATE);
    const auto end = first + std::size_t(MEASURED_SECONDS * RATE);
    double beats = 0.0;
    ChannelLevels sums{};
    for (std::size_t done = 0; done < end; done += BLOCK) {
        const auto transport = clap_transport(true, 120.0, beats);
        EXPECT_EQ(instance.run(BLOCK, &transport), CLAP_PROCESS_CONTINUE);
        beats += BLOCK / RATE * 2.0;
        for (std::size_t c = 0; c < CHANNELS; ++c) {
            const float* l = instance.audio().output(std::uint32_t(1 + c), 0);
            const float* r = instance.audio().output(std::uint32_t(1 + c), 1);
            for (std::uint32_t i = 0; i < BLOCK; ++i) {
                if (done + i < first || done + i >= end) continue;
                sums[c].left += double(l[i]) * l[i];
                sums[c].right += double(r[i]) * r[i];
            }
        }
    }
    const double frames = double(end - first);
    for (SideLevels& levels : sums)
        levels = {std::sqrt(levels.left / frames), std::sqrt(levels.right / frames)};
    return sums;
}

// Each gesture locks the hit of a channel of its own (1 to 4), whose Pan
// knob is hard right, as is channel 5's, whose hit no lane locks; the same
// kit with those knobs at the centre and no lane is what the locked hits
// must sound like.
TEST(MiddleLocks, EveryGestureKeepsALockAtTheMiddleAndItPlaysCentred) {
    std::string centred_kit, right_kit;
    {
        LoadedInstance reference;
        reference.set_param("host_sync", 1.0);  // the sequencer follows the host's transport
        // The Pan knob in both layers, whatever the morph: at the centre
        // (the drawn kit's may lean), then hard right.
        auto set_pans = [&](double value) {
            for (std::size_t c = 1; c <= CHANNELS; ++c) {
                reference.set_param("_pan_" + std::to_string(c), value);
                reference.set_param("b__pan_" + std::to_string(c), value);
            }
        };
        set_pans(0.5);
        centred_kit = reference.save_state();
        set_pans(1.0);
        right_kit = reference.save_state();
    }

    LockEditor editor;
    PatternSet hits, locked;
    for (std::size_t c = 0; c < CHANNELS; ++c) hits.patterns[0].channels[c].steps[HIT].trigger = true;
    locked = hits;
    for (std::size_t c = 0; c < GESTURE_COUNT; ++c) {
        const Gesture& gesture = GESTURES[c];
        SCOPED_TRACE(gesture.name);
        editor.start_afresh();
        gesture.lock_the_middle(editor);
        if (testing::Test::HasFatalFailure()) return;
        const std::optional<float> stored = editor.pan_at_hit();
        EXPECT_TRUE(stored.has_value()) << "the lane is gone";
        if (stored) {
            EXPECT_TRUE(is_plock(*stored)) << "stored " << *stored;
            EXPECT_EQ(lock_position(*stored), 0.5f) << "stored " << *stored;
        }

        editor.escape();
        editor.open_lock_popup();
        EXPECT_NE(editor.h.gui().widgets().find(PAN_SLIDER), nullptr) << "the popup lists the lock";
        locked.patterns[0].channels[c] = editor.patterns().patterns[0].channels[0];
    }

    const ChannelLevels centre = hit_levels(centred_kit, hits);
    const ChannelLevels played = hit_levels(right_kit, locked);
    for (std::size_t c = 0; c < CHANNELS; ++c) {
        ASSERT_GT(centre[c].left, 1e-3) << c;
        ASSERT_GT(centre[c].right, 1e-3) << c;
    }
    ASSERT_LT(decibels(played[UNLOCKED].left / centre[UNLOCKED].left), -30.0)
        << "the Pan knob sends a hit right";
    for (std::size_t c = 0; c < GESTURE_COUNT; ++c) {
        SCOPED_TRACE(GESTURES[c].name);
        EXPECT_NEAR(decibels(played[c].left / centre[c].left), 0.0, 0.01);
        EXPECT_NEAR(decibels(played[c].right / centre[c].right), 0.0, 0.01);
    }
}

}  // namespace
}  // namespace varek::test::middle_lock_test
