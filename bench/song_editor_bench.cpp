// The song timeline and the automation window on the host's GUI thread,
// headless, for a long song: 256 slots of 64-step patterns with automation
// on every tick of every slot (8 channels, 4 parameters each). The
// automation window frame includes one drawn step (every slot of the same
// pattern written) per frame. The counters give the median and 99th
// percentile of the frames.

#include <benchmark/benchmark.h>

#include <functional>

#include "editor/song/automation_window_body.h"
#include "editor/song/song_timeline_view.h"
#include "frame_percentiles.h"
#include "support/editor/editor_harness.h"

namespace varek {
namespace {

constexpr std::uint64_t SLOTS = 256;
constexpr std::uint64_t STEPS = 64;

void fill_long_song(EditorState& state) {
    {
        auto set = state.patterns->lock();
        for (Pattern& pattern : set->patterns)
            for (ChannelPattern& cp : pattern.channels) cp.length = STEPS;
    }
    auto song = state.song->lock();
    for (std::uint64_t slot = 0; slot < SLOTS; ++slot) {
        song->append_chain_entry(slot % 12);
        for (std::uint64_t step = 0; step < STEPS; ++step)
            for (std::size_t channel = 0; channel < SONG_CHANNEL_COUNT; ++channel)
                for (const LaneParam param :
                     {LaneParam::Level, LaneParam::Pitch, LaneParam::FilterRes, LaneParam::ReverbSend})
                    song->set_channel_automation(slot * STEPS + step, channel, std::nullopt, std::nullopt,
                                                 std::uint8_t(param), 0.5f);
    }
}

void measure(benchmark::State& state, test::EditorHarness& h, const std::function<void()>& body,
             const std::function<void()>& before = {}) {
    for (int i = 0; i < 3; ++i) h.gui().frame(body);
    bench::time_frames(
        state, [&] { h.gui().frame(body); }, before);
}

void BM_SongTimelineFrame(benchmark::State& state) {
    test::EditorHarness h;
    fill_long_song(h.state());
    h.state().song_mode->store(true);
    auto body = h.panel_body([&](EditorContext& ui) { song_timeline_view(ui, h.state()); });
    measure(state, h, body);
}

void BM_AutomationWindowFrameWhileDrawing(benchmark::State& state) {
    test::EditorHarness h;
    fill_long_song(h.state());
    h.state().automation_song_pos = SLOTS / 2;
    h.state().automation_param = std::uint8_t(LaneParam::Pitch);
    auto body = h.panel_body(
        [&](EditorContext& ui) { automation_window_body(ui, h.state(), SLOTS / 2 * STEPS, STEPS); });
    h.gui().frame(body);
    const WidgetRecord canvas = h.gui().widget("automation_canvas");
    h.gui().move_mouse(canvas.centre());
    h.gui().press();
    bool right = false;
    // The pointer moves between two steps each frame, so every frame writes.
    measure(state, h, body, [&] {
        right = !right;
        h.gui().move_mouse(ImVec2(canvas.centre().x + (right ? 40.f : -40.f), canvas.centre().y));
    });
    h.gui().release();
}

BENCHMARK(BM_SongTimelineFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_AutomationWindowFrameWhileDrawing)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace varek
