// Cost of one random patch per archetype (style Random, as the initial kit
// and the new-song action draw them), from a seeded generator.

#include <benchmark/benchmark.h>

#include "randomizer/patch_randomizer.h"

namespace varek {
namespace {

void BM_GeneratePatch(benchmark::State& state) {
    const auto archetype = static_cast<Archetype>(state.range(0));
    state.SetLabel(std::string(ARCHETYPE_NAMES[static_cast<std::size_t>(archetype)]));
    PatchRng rng(2024);
    for (auto _ : state) benchmark::DoNotOptimize(generate_patch(archetype, RandomStyle::Random, rng));
}
BENCHMARK(BM_GeneratePatch)->DenseRange(0, 8);

// A whole initial kit: eight patches.
void BM_GenerateKit(benchmark::State& state) {
    constexpr Archetype KIT[] = {Archetype::Kick, Archetype::Snare,      Archetype::HiHat, Archetype::Clap,
                                 Archetype::Tom,  Archetype::Percussion, Archetype::Bass,  Archetype::FX};
    PatchRng rng(7);
    for (auto _ : state)
        for (Archetype archetype : KIT)
            benchmark::DoNotOptimize(generate_patch(archetype, RandomStyle::Random, rng));
}
BENCHMARK(BM_GenerateKit);

}  // namespace
}  // namespace varek
