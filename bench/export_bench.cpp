// Audio export speed, in seconds of audio rendered and written per second:
// a whole export_wav call (renderer set-up, render, conversion, file) of a
// two-pattern song, 6 seconds at 44.1 kHz in 16-bit. The export renders its
// channels on one thread per core it may run on: run these pinned to one
// core for the cost of one thread, on several for the export's own speed.

#include <benchmark/benchmark.h>

#include <unistd.h>
#include <filesystem>
#include <string>

#include "engine/offline/wav_export.h"
#include "plugin/drum_plugin.h"

namespace varek::export_bench {
namespace {

constexpr double SONG_SECONDS = 6.0;  // 2 x 16 ticks at 120 BPM, then 2 s of tails

void every_effect_on(VoiceLayerParams& layer) {
    layer.osc.synthesis_type.set_index(4);  // the macro oscillator
    layer.osc2.enable.set_value(true);
    layer.osc2.synthesis_type.set_index(5);  // granular
    layer.noise2.enable.set_value(true);
    layer.noise.wire_mix.set_value(0.4f);
    FxParams& fx = layer.fx;
    fx.ring_mod_mix.set_value(0.3f);
    fx.freq_shift.set_value(50.f);
    fx.freq_shift_mix.set_value(0.3f);
    fx.bit_crush.set_value(30.f);
    fx.bit_crush_mix.set_value(0.5f);
    fx.distort.set_value(40.f);
    fx.wavefold_amt.set_value(0.3f);
    fx.eq_low_gain.set_value(3.f);
    fx.eq_mid_gain.set_value(-2.f);
    fx.phaser_mix.set_value(0.4f);
    fx.chorus_mix.set_value(0.4f);
    fx.widener_amt.set_value(0.5f);
    fx.delay_send.set_value(0.3f);
    fx.delay_feedback.set_value(0.5f);
    fx.reverb_send.set_value(0.3f);
    fx.spectral_send.set_value(0.3f);
}

void run(benchmark::State& state, bool worst, std::size_t threads = 0) {
    PatchRng kit(14);
    DrumPlugin plugin(kit);
    {
        auto set = plugin.params->patterns->lock();
        for (std::size_t p = 0; p < 2; ++p) {
            for (std::size_t c = 0; c < 8; ++c) {
                ChannelPattern& channel = set->patterns[p].channels[c];
                for (std::size_t s = 0; s < 16; ++s) {
                    channel.steps[s].trigger = worst || s % 4 == c % 4;
                    if (worst) channel.steps[s].ratchet_count = 4;
                }
                if (worst) {
                    for (auto& config : channel.auto_rand_lanes) config = {true, 1, 0.2f, 0.9f, 1};
                    channel.auto_rand_lanes[0].range_lo = 1.f;  // every step stays on
                    channel.param_lanes[LaneParam::Filter] = std::vector<float>(64, 0.5f);
                    channel.param_lane_auto_rand[LaneParam::Filter] = {true, 1, 0.3f, 1.f, 1};
                }
            }
        }
        plugin.song_store->lock()->patterns = {0, 1};
    }
    if (worst) {
        plugin.params->morph.set_value(0.5f);
        plugin.params->comp_enable.set_value(true);
        for (ChannelParams& channel : plugin.params->channels) {
            every_effect_on(channel.layer_a);
            every_effect_on(channel.layer_b);
        }
    }
    const std::filesystem::path path = std::filesystem::temp_directory_path() /
                                       ("varek-export-bench-" + std::to_string(::getpid()) + ".wav");
    for (auto _ : state) {
        ExportOptions options;
        options.render_threads = threads;
        const Result<void> done =
            export_wav(plugin.params, plugin.params->patterns, plugin.song_store, path, options);
        if (!done) state.SkipWithError(done.error().c_str());
    }
    std::filesystem::remove(path);
    state.counters["audio_s_per_s"] =
        benchmark::Counter(SONG_SECONDS * double(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_ExportDefaultKit(benchmark::State& state) {
    run(state, false);
}
void BM_ExportWorstCase(benchmark::State& state) {
    run(state, true);
}
// The channels spread over a given number of threads (the argument), to
// see the cost of the split: pinned to one core, the sum of every thread's work.
void BM_ExportDefaultKitOnThreads(benchmark::State& state) {
    run(state, false, std::size_t(state.range(0)));
}
BENCHMARK(BM_ExportDefaultKit)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ExportDefaultKitOnThreads)
    ->Arg(1)
    ->Arg(2)
    ->Arg(4)
    ->Arg(8)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_ExportWorstCase)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace varek::export_bench
