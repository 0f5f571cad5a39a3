// The text-to-sound worker's own work next to the network wait: the overview
// of the longest sound the service returns (22 s at 44.1 kHz), and the
// settings file read at every editor start.

#include "soundgen/elevenlabs_client.h"
#include "soundgen/elevenlabs_settings.h"
#include "soundgen/sample_overview.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

namespace {

void BM_SampleOverviewOf22Seconds(benchmark::State& state) {
    std::vector<float> samples(22 * 44100);
    for (std::size_t i = 0; i < samples.size(); ++i) {
        samples[i] = std::sin(0.01f * static_cast<float>(i)) * std::exp(-1e-5f * static_cast<float>(i));
    }
    for (auto _ : state) {
        benchmark::DoNotOptimize(varek::build_sample_overview(samples));
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(samples.size()));
}
BENCHMARK(BM_SampleOverviewOf22Seconds);

void BM_SettingsTextRead(benchmark::State& state) {
    const std::string text = varek::write_settings_text(varek::ElevenLabsSettings{});
    for (auto _ : state) {
        benchmark::DoNotOptimize(varek::read_settings_text(text));
    }
}
BENCHMARK(BM_SettingsTextRead);

void BM_SoundGenerationBody(benchmark::State& state) {
    for (auto _ : state) {
        benchmark::DoNotOptimize(
            varek::sound_generation_body("punchy kick drum with \"sub\" rumble", 2.f, 0.3f, false));
    }
}
BENCHMARK(BM_SoundGenerationBody);

}  // namespace
