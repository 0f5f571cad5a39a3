// The modulation rings of one channel editor frame: 60 knobs, each asking
// compute_mod_ring for its destination while all 60 modulation slots of the
// layer are in use (every knob's destination among them, so every call scans
// all four sources), and a 64-step lane for every destination. One
// iteration is the whole frame's rings; items are rings. The rings allocate
// nothing (the editor tests count it).

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "editor/channel/mod_ring.h"

namespace varek {
namespace {

constexpr int KNOBS = 60;

void BM_ModRingsOfOneFrame(benchmark::State& state) {
    auto layer = std::make_unique<VoiceLayerParams>();
    int dest = 1;
    for (ModSlots* slots : {&layer->lfo1.slots, &layer->lfo2.slots, &layer->me1.slots, &layer->me2.slots}) {
        for (ModSlot& slot : *slots) {
            slot.dest.set_index(dest);
            slot.amt.set_plain_value(dest % 2 == 0 ? 50.f : -35.f);
            dest = dest % KNOBS + 1;
        }
    }
    layer->me1.retrig.set_value(false);
    ModRingContext context;
    context.layer = layer.get();
    for (std::uint8_t id = 1; id < LANE_PARAM_COUNT; ++id)
        context.lanes[*lane_param_from_id(id)] = std::vector<float>(64, 0.25f);
    context.lane_length = 64;
    context.lfo1_phase = 0.3f;
    context.lfo2_phase = 0.7f;

    // Half the knobs are modulated by the slots; the rest show their lanes.
    std::vector<LaneParam> knobs;
    for (int k = 0; k < KNOBS; ++k)
        knobs.push_back(*lane_param_from_id(std::uint32_t(k % 2 == 0 ? k / 2 + 1 : 61 + k / 2)));

    float now = 0.f;
    for (auto _ : state) {
        context.env_clock.now = now;
        context.position += 1;
        now += 0.016f;
        for (const LaneParam knob : knobs) benchmark::DoNotOptimize(compute_mod_ring(context, knob));
    }
    state.SetItemsProcessed(state.iterations() * KNOBS);
}
BENCHMARK(BM_ModRingsOfOneFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace varek
