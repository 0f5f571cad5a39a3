// The slice editor: the window flags per sample slot, the window's editor as
// a user drives it (buttons, clicks on the waveform, handles), and the slices
// it writes into every pattern of its channel.

#include <gtest/gtest.h>
#include <imgui_internal.h>

#include <array>
#include <atomic>
#include <thread>
#include <vector>

#include "editor/channel/noise_source_rules.h"
#include "editor/channel/slice_editor_picture.h"
#include "editor/channel/slice_editor_window.h"
#include "editor/channel/slice_editor_windows.h"
#include "editor/channel/slice_marker_edits.h"
#include "editor/editor_state.h"
#include "support/editor/channel_panel_fixture.h"
#include "support/editor/editor_harness.h"
#include "support/editor/recording_painter.h"
#include "support/wait_until.h"

namespace varek {
namespace {

using test::EditorHarness;

// A slot is channel × 2 + layer: (2, 1) is slot 5 and (7, 0) slot 14; channel 8 or layer 2 is
// refused, so (0, 2) cannot reach slot 2, which belongs to (1, 0).
TEST(SliceEditorWindows, EachSlotHasItsOwnFlagAndSlotsBeyondTheSixteenStayClosed) {
    // The harness starts without opening the editor window.
    EditorHarness h({.open = false});
    EditorState& state = h.state();
    open_slice_editor(state, 2, 1);
    EXPECT_TRUE(slice_editor_open(state, 2, 1));
    EXPECT_TRUE(state.slice_editor.open[5]);
    EXPECT_FALSE(slice_editor_open(state, 2, 0));
    EXPECT_FALSE(slice_editor_open(state, 3, 1));

    toggle_slice_editor(state, 2, 1);
    EXPECT_FALSE(slice_editor_open(state, 2, 1));
    toggle_slice_editor(state, 7, 0);
    EXPECT_TRUE(state.slice_editor.open[14]);
    close_slice_editor(state, 7, 0);
    EXPECT_FALSE(state.slice_editor.open[14]);

    open_slice_editor(state, 8, 0);
    open_slice_editor(state, 0, 2);
    EXPECT_FALSE(slice_editor_open(state, 8, 0));
    EXPECT_FALSE(slice_editor_open(state, 0, 2));
    for (bool open : state.slice_editor.open) EXPECT_FALSE(open);
}

// One boundary from 0 to 100: what the patterns hold when there are no markers.
const std::vector<SliceBoundary> WHOLE_SAMPLE{{0.f, 100.f}};

// The slice window of channel 3's second noise layer (slot 5), drawn alone.
struct SliceWindowFixture {
    static constexpr std::size_t CHANNEL = 2;
    static constexpr std::size_t LAYER = 1;
    // Slot 5 is channel 2 × 2 + layer 1.
    static constexpr std::size_t SLOT = 5;

    EditorHarness h;
    std::array<float, 256> peaks{};

    SliceWindowFixture() {
        // A sawtooth repeating every 32 peaks, from 0 to 1, gives the waveform something to draw.
        for (std::size_t i = 0; i < peaks.size(); ++i) peaks[i] = float(i % 32) / 31.f;
        open_slice_editor(h.state(), CHANNEL, LAYER);
    }
    std::function<void(EditorContext&)> body() {
        return
            [this](EditorContext& ui) { slice_editor_window(ui.memory, h.state(), CHANNEL, LAYER, peaks); };
    }
    void frame(int count = 1) {
        for (int i = 0; i < count; ++i) h.panel_frame(body());
    }
    void click(std::string_view label, int button = 0) { h.gui().click(label, h.panel_body(body()), button); }
    void click_at(ImVec2 at) { h.gui().click_at(at, h.panel_body(body())); }
    // Reads slot 5's markers under their lock.
    std::vector<float> markers() { return h.state().slice_markers->lock()->slots[SLOT]; }
    void set_markers(std::vector<float> markers) {
        h.state().slice_markers->lock()->slots[SLOT] = std::move(markers);
    }
    // The waveform's rectangle: the area less the ruler's strip.
    ImRect waveform() {
        const WidgetRecord& area = h.gui().widget("slice_waveform");
        // The bottom 18 pixels are the ruler strip, outside the clickable waveform.
        return ImRect(area.min, ImVec2(area.max.x, area.max.y - 18.f));
    }
    const WidgetRecord* find(std::string_view label) { return h.gui().widgets().find(label); }
};

// `tolerance`: a pointer lands on whole pixels, 1/700 of the waveform.
void expect_markers(const std::vector<float>& got, const std::vector<float>& want, float tolerance = 1e-4f) {
    ASSERT_EQ(got.size(), want.size());
    for (std::size_t i = 0; i < want.size(); ++i) EXPECT_NEAR(got[i], want[i], tolerance) << "marker " << i;
}

// A little over one pixel of the 700-pixel waveform (1/700 is about 0.0014), for markers placed by
// pointer.
constexpr float PIXEL = 0.002f;

// The picture of two markers and of markers at both ends: each region's
// number is clear of every handle, and a handle at 0 % or 100 % lies whole
// over the waveform.
TEST(SliceEditorPicture, RegionNumbersClearOfTheHandlesAndEndHandlesWhole) {
    // A 400 by 100 waveform at (10, 20).
    const SliceRect w{ImVec2(10.f, 20.f), ImVec2(410.f, 120.f)};
    // Strict comparisons, so shapes that only touch at an edge do not count as overlapping.
    const auto overlaps = [](ImVec2 a_min, ImVec2 a_max, ImVec2 b_min, ImVec2 b_max) {
        return a_min.x < b_max.x && b_min.x < a_max.x && a_min.y < b_max.y && b_min.y < a_max.y;
    };
    for (const std::vector<float>& markers :
         {std::vector<float>{0.25f, 0.5f}, std::vector<float>{0.f, 1.f}}) {
        test::RecordingPainter painter;
        draw_slice_backdrop(painter, w, {}, markers);
        for (std::size_t i = 0; i < markers.size(); ++i) draw_slice_marker(painter, w, i, markers[i], false);
        std::size_t numbers = 0;
        for (const test::PaintedShape& text : painter.of(test::PaintedShape::Kind::Text)) {
            if (text.radius != 12.f) continue;  // the handles' own numbers are 10-point
            ++numbers;
            // The text's end is its position plus its measured size at 12 points.
            const ImVec2 end(text.points[0].x + painter.text_size(text.text, 12.f).x,
                             text.points[0].y + painter.text_size(text.text, 12.f).y);
            for (const float m : markers) {
                const SliceRect handle = slice_handle_rect(w, m);
                EXPECT_FALSE(overlaps(text.points[0], end, handle.min, handle.max))
                    << "region " << text.text << " under the handle at " << m;
            }
        }
        // One region number for each gap between consecutive bounds.
        EXPECT_EQ(numbers, slice_region_bounds(markers).size() - 1);
        for (const float m : markers) {
            const SliceRect handle = slice_handle_rect(w, m);
            // Even markers at 0 and 1 keep their handles inside the waveform.
            EXPECT_GE(handle.min.x, w.min.x) << m;
            EXPECT_LE(handle.max.x, w.max.x) << m;
        }
    }
}

TEST(SliceEditorWindow, TitleNamesChannelAndNoiseLayer) {
    // Channel and layer are shown from 1: (2, 1) reads CH 3 / L2.
    EXPECT_EQ(slice_window_title(2, 1), "✂ Slice Editor — CH 3 / L2");
    EXPECT_EQ(slice_slot_label(0, 0), "CH 1 / L1");

    SliceWindowFixture f;
    f.frame(2);
    // The name before ### is the visible title; the part after it is the window's id.
    const ImGuiWindow* window =
        ImGui::FindWindowByName("✂ Slice Editor — CH 3 / L2###slice_editor_win CH 3 / L2");
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->WasActive);
    EXPECT_GE(window->Size.x, 400.f);
    EXPECT_GE(window->Size.y, 180.f);

    // Closed: no window, and nothing is written.
    close_slice_editor(f.h.state(), 2, 1);
    f.frame(2);
    // After closing, two frames leave the window inactive.
    EXPECT_FALSE(window->WasActive);
}

TEST(SliceEditorWindow, ButtonsAddAtTheCentreClearAndCountTheSlices) {
    SliceWindowFixture f;
    f.frame(2);
    // With no markers, Clear is disabled and the count reads "0 slices".
    EXPECT_EQ(f.h.gui().widget("Clear all slices").enabled, false);
    EXPECT_EQ(f.h.gui().widget("slice_count").text, "0 slices");

    f.click("+ Add slice at center");
    expect_markers(f.markers(), {0.5f});
    f.frame();
    EXPECT_EQ(f.h.gui().widget("slice_count").text, "1 slice");
    EXPECT_TRUE(f.h.gui().widget("Clear all slices").enabled);

    f.set_markers({0.497f});
    // A marker 0.003 from the centre blocks the add; at 0.494, 0.006 away, the new 0.5 is added
    // after it.
    f.click("+ Add slice at center");
    expect_markers(f.markers(), {0.497f});
    f.set_markers({0.494f});
    f.click("+ Add slice at center");
    expect_markers(f.markers(), {0.494f, 0.5f});
    f.frame();
    EXPECT_EQ(f.h.gui().widget("slice_count").text, "2 slices");

    f.click("Clear all slices");
    EXPECT_TRUE(f.markers().empty());

    f.click("✖ Close");
    EXPECT_FALSE(slice_editor_open(f.h.state(), 2, 1));
}

TEST(SliceEditorWindow, ClickDragAndRightClickOnTheWaveform) {
    SliceWindowFixture f;
    f.set_markers({0.5f});
    f.frame(2);
    ImRect w = f.waveform();
    // Below the handles, at 30 % of the width.
    f.click_at(ImVec2(w.Min.x + 0.3f * w.GetWidth(), w.Max.y - 10.f));
    expect_markers(f.markers(), {0.3f, 0.5f}, PIXEL);
    // Near a marker: nothing.
    f.click_at(ImVec2(w.Min.x + 0.302f * w.GetWidth(), w.Max.y - 10.f));
    EXPECT_EQ(f.markers().size(), 2u);

    f.set_markers({0.2f, 0.4f, 0.6f});
    f.frame();
    // A right click (button 1) on handle 2 removes 0.4; handles are numbered from 1, so handle 3
    // is gone afterwards.
    f.click("slice_handle_2", 1);
    expect_markers(f.markers(), {0.2f, 0.6f});
    f.frame();
    EXPECT_EQ(f.find("slice_handle_3"), nullptr);

    // The only marker dragged beyond the right edge stops at the end.
    f.set_markers({0.5f});
    f.frame();
    const ImVec2 from = f.h.gui().widget("slice_handle_1").centre();
    // The drag ends 150 pixels past the right edge, and the marker is held at 1.
    f.h.gui().drag(from, ImVec2(w.Max.x + 150.f, from.y), 5, f.h.panel_body(f.body()));
    expect_markers(f.markers(), {1.f});

    // A drag of 10 % of the width moves the marker by 0.1.
    f.set_markers({0.5f});
    f.frame();
    w = f.waveform();
    const ImVec2 start = f.h.gui().widget("slice_handle_1").centre();
    // A drag of 10 % of the width moves the marker from 0.5 to 0.6.
    f.h.gui().drag(start, ImVec2(start.x + 0.1f * w.GetWidth(), start.y), 4, f.h.panel_body(f.body()));
    expect_markers(f.markers(), {0.6f}, PIXEL);
}

TEST(SliceEditorWindow, EveryFrameTheMarkersAreCleanedAndNormalised) {
    SliceWindowFixture f;
    // NaN is dropped, 7 is held at 1, and 0.502 and 0.503 are pushed to 0.505 and 0.51, each 0.005
    // above the one before.
    f.set_markers({0.5f, std::numeric_limits<float>::quiet_NaN(), 0.502f, 0.503f, 7.f});
    f.frame();
    expect_markers(f.markers(), {0.5f, 0.505f, 0.51f, 1.f});
    f.set_markers({0.998f, 0.999f});
    f.frame();
    // 0.999 ends at 1, the upper end.
    expect_markers(f.markers(), {0.998f, 1.f});
}

TEST(SliceEditorWindow, WhileOpenEveryPatternOfTheChannelGetsTheSlicesOfTheMarkers) {
    SliceWindowFixture f;
    const std::vector<SliceBoundary> other{{0.f, 10.f}, {10.f, 100.f}};
    {
        auto patterns = f.h.state().patterns->lock();
        for (Pattern& p : patterns->patterns) {
            // Channel 2 starts with stale boundaries to be overwritten; channel 3 must keep its
            // own.
            p.channels[2].slice_boundaries = {{5.f, 6.f}};
            p.channels[3].slice_boundaries = other;
        }
    }
    f.set_markers({0.25f, 0.5f});
    // Markers 0.25 and 0.5 become slices in percent: 0–25, 25–50 and 50–100.
    const std::vector<SliceBoundary> want{{0.f, 25.f}, {25.f, 50.f}, {50.f, 100.f}};
    for (int frame = 0; frame < 3; ++frame) {
        f.frame();
        auto patterns = f.h.state().patterns->lock();
        for (Pattern& p : patterns->patterns) {
            EXPECT_EQ(p.channels[2].slice_boundaries, want);
            EXPECT_EQ(p.channels[3].slice_boundaries, other);
            // Written again on the next frame whatever changed meanwhile.
            p.channels[2].slice_boundaries.clear();
        }
    }

    // With no markers every pattern gets the whole sample.
    f.set_markers({});
    f.frame();
    {
        auto patterns = f.h.state().patterns->lock();
        for (const Pattern& p : patterns->patterns) EXPECT_EQ(p.channels[2].slice_boundaries, WHOLE_SAMPLE);
    }

    // A closed window writes nothing.
    close_slice_editor(f.h.state(), 2, 1);
    // With the window closed these markers reach no pattern.
    f.set_markers({0.25f, 0.5f});
    f.frame();
    auto patterns = f.h.state().patterns->lock();
    for (const Pattern& p : patterns->patterns) EXPECT_EQ(p.channels[2].slice_boundaries, WHOLE_SAMPLE);
}

TEST(SliceEditorWindow, ABusyPatternSetIsNotWaitedForAndTheMarkersAreFreeMeanwhile) {
    SliceWindowFixture f;
    f.set_markers({0.25f});
    std::atomic<bool> holding{false};
    std::atomic<bool> release{false};
    // Another thread holds the pattern set until released.
    std::thread holder([&] {
        auto patterns = f.h.state().patterns->lock();
        holding = true;
        test::wait_until([&] { return release.load(); });
    });
    test::wait_until([&] { return holding.load(); });
    // The frame returns although another thread holds the patterns.
    f.frame();
    // After the frame the markers' lock is free.
    EXPECT_TRUE(f.h.state().slice_markers->try_lock().has_value());
    release = true;
    holder.join();
    {
        auto patterns = f.h.state().patterns->lock();
        // While the patterns were held, pattern 0 did not get the two slices.
        EXPECT_NE(patterns->patterns[0].channels[2].slice_boundaries.size(), 2u);
    }
    f.frame();
    auto patterns = f.h.state().patterns->lock();
    const std::vector<SliceBoundary> want{{0.f, 25.f}, {25.f, 100.f}};
    // The next frame writes the slices, 0–25 and 25–100, to pattern 12.
    EXPECT_EQ(patterns->patterns[12].channels[2].slice_boundaries, want);
}

TEST(SliceEditorWindow, TheSourceViewsScissorsButtonOpensItForItsSlotWhileTheTypeIsSample) {
    test::ChannelPanelFixture f;
    f.channel = 2;
    // The scissors button is tested on channel 2, layer 0, which is slot 4, with the noise type
    // set to Sample.
    f.layer().noise.type.set_index(NOISE_TYPE_SAMPLE);
    {
        std::lock_guard lock(f.h.state().sample_overviews->mutex);
        // Slot 4 gets a sample overview and, below, one marker at 0.5.
        f.h.state().sample_overviews->overviews[4] = SampleOverview{};
    }
    f.h.state().slice_markers->lock()->slots[4] = {0.5f};
    f.frame();
    f.click("✂ 1##slice_editor_button");
    EXPECT_TRUE(slice_editor_open(f.h.state(), 2, 0));
    f.frame();
    EXPECT_TRUE(f.shown("+ Add slice at center"));
    {
        const std::vector<SliceBoundary> want{{0.f, 50.f}, {50.f, 100.f}};
        auto patterns = f.h.state().patterns->lock();
        // The marker at 0.5 splits every pattern of channel 2 into 0–50 and 50–100.
        for (const Pattern& p : patterns->patterns) EXPECT_EQ(p.channels[2].slice_boundaries, want);
    }

    // Another type hides the window and keeps its flag; Sample again shows it.
    f.layer().noise.type.set_index(NOISE_TYPE_METALLIC);
    // With the Metallic type the window is hidden but its flag stays set.
    f.frame();
    EXPECT_FALSE(f.shown("+ Add slice at center"));
    EXPECT_TRUE(slice_editor_open(f.h.state(), 2, 0));
    f.layer().noise.type.set_index(NOISE_TYPE_SAMPLE);
    f.frame();
    // Close clears the flag, so the window stays away on the next frame.
    f.click("✖ Close");
    EXPECT_FALSE(slice_editor_open(f.h.state(), 2, 0));
    f.frame();
    EXPECT_FALSE(f.shown("+ Add slice at center"));
}

}  // namespace
}  // namespace varek
