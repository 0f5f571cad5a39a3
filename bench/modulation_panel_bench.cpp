// The channel editor's modulation column alone, headless, at its busiest:
// all 15 slots of every source in use, each tab (the argument) in turn, the
// dots moving every frame. Part of the channel panel's frame, whose whole
// editor frame has a budget of 4 ms at the 99th percentile.

#include <benchmark/benchmark.h>

#include <array>
#include <string>

#include "editor/channel/modulation_panel.h"
#include "frame_percentiles.h"
#include "support/editor/editor_harness.h"

namespace varek {
namespace {

void BM_ModulationPanelFrame(benchmark::State& state) {
    test::EditorHarness h;
    const std::size_t channel = 0;
    VoiceLayerParams& layer = h.state().params->channels[channel].layer_a;
    int destination = 1;
    for (ModSlots* slots : {&layer.lfo1.slots, &layer.lfo2.slots, &layer.me1.slots, &layer.me2.slots}) {
        for (ModSlot& slot : *slots) {
            slot.dest.set_index(destination);
            slot.amt.set_plain_value(40.f);
            destination = destination % 108 + 1;
        }
    }
    h.memory().set(mod_tab_id(channel, false), std::uint8_t(state.range(0)));
    ModRingContext rings;
    rings.layer = &layer;
    ChannelMeters& meters = *h.state().live_meters;
    auto body = [&](EditorContext& ui) {
        modulation_panel(ui, 200.f, ModulationInputs{channel, false, layer, h.setter(), rings, meters});
    };
    h.panel_frame(body);
    float phase = 0.f;
    bench::time_frames(
        state, [&] { h.panel_frame(body); },
        [&] {
            phase = phase >= 0.99f ? 0.f : phase + 0.01f;
            meters.lfo1[channel].store(phase);
            meters.lfo2[channel].store(phase);
            meters.mod_env1[channel].store(pack_mod_env(1.f - phase, 2));
            meters.mod_env2[channel].store(pack_mod_env(phase, 1));
        });
    static constexpr std::array<const char*, 4> TABS = {"LFO1", "LFO2", "Env1", "Env2"};
    state.SetLabel(TABS[std::size_t(state.range(0))]);
}
BENCHMARK(BM_ModulationPanelFrame)->DenseRange(0, 3)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace varek
