// The parameter tree's costs: building it (once per instance, on the
// construction thread), listing it for the host (once per instance) and
// reading every current value (the audio thread, every block).

#include "framework/params/host_param_table.h"
#include "params/plugin_params.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace varek {
namespace {

void BM_BuildDefaultTree(benchmark::State& state) {
    for (auto _ : state) {
        auto tree = build_params_default();
        benchmark::DoNotOptimize(tree.get());
    }
    state.counters["tree_bytes"] = double(sizeof(PluginParams));
}
BENCHMARK(BM_BuildDefaultTree)->Unit(benchmark::kMicrosecond);

void BM_ReadAllCurrentValues(benchmark::State& state) {
    auto tree = build_params_default();
    const PluginParams& params = *tree;
    // Copies every value out, as the per-block snapshot does.
    struct Reader {
        float* out;
        void operator()(const FloatParam& p) { *out++ = p.value(); }
        void operator()(const IntParam& p) { *out++ = float(p.value()); }
        void operator()(const BoolParam& p) { *out++ = p.value() ? 1.f : 0.f; }
        void operator()(const EnumParam& p) { *out++ = float(p.index()); }
    };
    std::vector<float> values(PLUGIN_PARAM_COUNT);
    for (auto _ : state) {
        Reader reader{values.data()};
        for_each_param(params, reader);
        benchmark::DoNotOptimize(values.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * std::int64_t(PLUGIN_PARAM_COUNT));
}
BENCHMARK(BM_ReadAllCurrentValues)->Unit(benchmark::kMicrosecond);

void BM_ParamMapAndHostTable(benchmark::State& state) {
    auto tree = build_params_default();
    for (auto _ : state) {
        HostParamTable table(tree->param_map());
        benchmark::DoNotOptimize(table.size());
    }
}
BENCHMARK(BM_ParamMapAndHostTable)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace varek
