// The plug-in object's costs: building an instance (the host waits for it
// when it creates the plug-in) and, on the audio thread, the per-block
// snapshot of all 8 channels with the layer morph, without and with
// automation recording.

#include "engine/synth/block_snapshot.h"
#include "plugin/plugin_init_thread.h"
#include "plugin/voice_bank.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <type_traits>

namespace varek {
namespace {

// Layer B differs from layer A in every float, so moving the morph from one
// end to the other changes every recordable value of every channel.
std::unique_ptr<PluginParams> two_layer_tree() {
    auto params = build_params_default();
    for (auto& channel : params->channels) {
        for_each_param(channel.layer_b, [](auto& p) {
            if constexpr (std::is_same_v<std::remove_cvref_t<decltype(p)>, FloatParam>) {
                p.set_normalized_value(p.normalized_value() < 0.5f ? 0.9f : 0.1f);
            }
        });
    }
    return params;
}

// Arguments: 0 recording off; 1 recording on, nothing changes; 2 recording
// on, every recordable value changes in every block (the longest list).
void BM_SnapshotEightChannels(benchmark::State& state) {
    const auto params = two_layer_tree();
    auto voices = std::make_unique<test::VoiceBank>();
    auto changes = make_param_change_list();
    const bool record = state.range(0) > 0;
    const bool every_value_changes = state.range(0) == 2;
    for (Voice& voice : voices->voices) voice.morph = 0.3f;
    float morph = 0.f;
    for (auto _ : state) {
        if (every_value_changes) {
            morph = 1.f - morph;
            for (Voice& voice : voices->voices) voice.morph = morph;
        }
        snapshot_voice_params(*params, voices->voices, record, changes);
        benchmark::DoNotOptimize(changes.size());
    }
    state.counters["changes"] = double(changes.size());
}
BENCHMARK(BM_SnapshotEightChannels)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

// The whole instance on the calling thread: pattern and song buffers, the
// song worker (started and joined), the engine with its 8 voices, the
// parameter tree and the random kit.
void BM_ConstructPlugin(benchmark::State& state) {
    for (auto _ : state) {
        auto plugin = std::make_unique<DrumPlugin>();
        benchmark::DoNotOptimize(plugin.get());
    }
}
BENCHMARK(BM_ConstructPlugin)->Unit(benchmark::kMillisecond);

// The same as a wrapper does it, on the init thread with its 16 MiB stack.
void BM_ConstructPluginOnInitThread(benchmark::State& state) {
    for (auto _ : state) {
        auto plugin = construct_plugin_on_init_thread();
        benchmark::DoNotOptimize(plugin.ok());
    }
}
BENCHMARK(BM_ConstructPluginOnInitThread)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace varek
