// The editor's frame on the host's GUI thread, headless (no drawing to a
// screen): the whole frame update at the design size, 1520 x 940 points,
// with the default kit, in ImGui's own font and in the window shell's (every
// text at its own baked size); and the shell's pass that puts that frame's
// glyphs on the pixel grid. The budget of the finished editor is 4 ms at
// the 99th percentile; the counters give the median and the 99th percentile
// of the frames of a run.

#include <benchmark/benchmark.h>

#include "frame_percentiles.h"
#include "framework/gui/editor_fonts.h"
#include "framework/gui/glyph_grid.h"
#include "support/editor/editor_harness.h"

namespace varek {
namespace {

void BM_EditorFrame(benchmark::State& state) {
    test::EditorHarness h;
    h.frame(3);  // zoom and window positions settled
    bench::time_frames(state, [&] { h.frame(); });
}
BENCHMARK(BM_EditorFrame)->Unit(benchmark::kMicrosecond);

test::EditorHarness::Options with_editor_fonts() {
    test::EditorHarness::Options options;
    options.load_fonts = [](ImFontAtlas& atlas) { build_editor_font_atlas(atlas, 1.f); };
    return options;
}

void BM_EditorFrameInTheEditorsFonts(benchmark::State& state) {
    test::EditorHarness h(with_editor_fonts());
    h.frame(3);
    bench::time_frames(state, [&] { h.frame(); });
}
BENCHMARK(BM_EditorFrameInTheEditorsFonts)->Unit(benchmark::kMicrosecond);

// A busy frame: 64 steps with a hundred custom lanes on channel 1, the
// spectrogram full of loud rows, the sequencer running.
void BM_GlyphSnapOfABusyEditorFrame(benchmark::State& state) {
    test::EditorHarness h(with_editor_fonts());
    {
        auto patterns = h.state().patterns->lock();
        ChannelPattern& pattern = patterns->patterns[0].channels[0];
        pattern.length = 64;
        for (std::uint8_t lane = 1; lane <= 100; ++lane)
            pattern.param_lanes[LaneParam(lane)] = std::vector<float>(64, 0.25f);
    }
    for (auto& word : h.state().live_meters->spectrum[0]) word.store(0xF0FFC8FFu);
    h.state().params->seq_run.set_plain_value(1.f);
    h.frame(3);
    ImGui::SetCurrentContext(h.gui().context());
    ImDrawData& frame = *ImGui::GetDrawData();
    const ImFontAtlas& atlas = *ImGui::GetIO().Fonts;
    bench::time_frames(state, [&] { snap_glyphs_to_pixels(frame, atlas, 1.f); });
    state.counters["vertices"] = double(frame.TotalVtxCount);
}
BENCHMARK(BM_GlyphSnapOfABusyEditorFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace varek
