// Cost of the whole engine at 48 kHz in host blocks of 256: 8 channels
// playing a kit on every sixteenth at 120 BPM, the same with every effect
// and reverb on, and 8 idle channels with the transport stopped. The
// "realtime" counter is how many times faster than real time one core
// renders (targets: typical kit 50, every effect 5, idle 500).

#include <benchmark/benchmark.h>

#include <array>
#include <memory>
#include <vector>

#include "bench_kits.h"
#include "engine/synth/song_worker.h"
#include "engine/synth/synth_engine.h"

namespace varek::engine_bench {
namespace {

constexpr float RATE = 48000.f;
constexpr std::size_t BLOCK = 256;

using bench::kick;
using bench::snare;

// A hat from the shared kit with its mode set and the oscillator and noise decays both set to
// decay_ms, so their tails last equally long.
VoiceParams hat(std::uint8_t mode, float decay_ms) {
    VoiceParams p = bench::hat();
    p.hat_mode = mode;
    p.osc.decay = decay_ms;
    p.noise.decay = decay_ms;
    return p;
}

VoiceParams clap() {
    VoiceParams p;
    p.mix = 0.9f;
    p.noise.decay = 180.f;
    p.noise.filter_mode = 2;
    p.noise.filter_freq = 1200.f;
    p.fx.reverb_send = 0.15f;
    return p;
}

// A tom built from the kick at its own pitch, with a 300 ms decay, the click type set to 0 and
// distortion at zero.
VoiceParams tom(float frequency) {
    VoiceParams p = kick();
    p.osc.freq = frequency;
    p.osc.decay = 300.f;
    p.click_type = 0;
    p.fx.distort = 0.f;
    return p;
}

VoiceParams bass() {
    VoiceParams p;
    p.osc.wave = 3;  // saw
    p.osc.freq = 55.f;
    p.osc.decay = 250.f;
    p.filter.cutoff = 900.f;
    p.filter.res = 0.4f;
    p.fx.delay_send = 0.2f;
    return p;
}

// The order sets the channels: index c goes to engine voice c in block().
std::array<VoiceParams, 8> typical_kit() {
    return {kick(), snare(), hat(1, 60.f), clap(), tom(110.f), tom(160.f), hat(2, 400.f), bass()};
}

// Every stage of every channel's effect chain running, both reverbs among
// them.
std::array<VoiceParams, 8> every_effect_kit() {
    std::array<VoiceParams, 8> kit = typical_kit();
    for (std::size_t c = 0; c < kit.size(); ++c) {
        VoiceParams& p = kit[c];
        p.osc2.enable = true;
        p.noise2.enable = true;
        bench::every_effect_on(p);
        // Even channels get reverb_mode 0 and odd channels get 1, so both reverbs run at once.
        p.fx.reverb_mode = std::uint8_t(c % 2);  // both reverbs
    }
    return kit;
}

// Owns the engine and every output buffer it writes. main and bus_pointers hold raw pointers into
// left, right and bus_data, so those vectors must not be resized once the rig is built; left and
// right are declared before main so they exist when main reads their data().
struct EngineRig {
    std::unique_ptr<SynthEngine> engine;
    PatternBufferInput patterns_in;
    std::array<VoiceParams, 8> kit;
    std::vector<float> left = std::vector<float>(BLOCK), right = std::vector<float>(BLOCK);
    std::array<float*, 2> main{left.data(), right.data()};
    // Two buffers per stereo bus: channel c uses entries 2c and 2c+1.
    std::array<std::vector<float>, 16> bus_data;
    std::array<std::array<float*, 2>, 8> bus_pointers{};
    std::array<AudioBus, 8> buses{};

    explicit EngineRig(const std::array<VoiceParams, 8>& voices, bool every_sixteenth) : kit(voices) {
        // The engine takes the output ends of the pattern and song buffers; the pattern input end
        // is kept so patterns can be published to the engine.
        auto [pattern_in, pattern_out] = make_pattern_buffer();
        auto [song_in, song_out] = make_song_buffer();
        patterns_in = pattern_in;
        engine = std::make_unique<SynthEngine>(RATE, SynthEngineHandles{
                                                         .pattern_input = std::move(pattern_out),
                                                         .command_rx = std::make_shared<AudioCommandQueue>(),
                                                         .current_pattern = new_shared_index(),
                                                         .queued_pattern = new_shared_index(),
                                                         .song_input = std::move(song_out),
                                                         .song_mode = new_shared_flag(),
                                                         .record_switch = new_shared_flag(),
                                                         .song_edit_tx = make_song_edit_channel(16).first,
                                                         .song_index = new_shared_index(),
                                                         .current_step = new_shared_index(),
                                                         .mute = new_channel_flags(),
                                                         .solo = new_channel_flags(),
                                                         .enable = new_channel_flags(true),
                                                         .queued_enable = new_channel_enable_requests(),
                                                         .fill = new_shared_flag(),
                                                         .channel_meters = std::make_shared<ChannelMeters>(),
                                                         .metrics = std::make_shared<KalidrawMetrics>(),
                                                     });
        PatternSet set;
        // With every_sixteenth set, every step of every channel in pattern 0 triggers; otherwise
        // the published set has no triggers at all.
        if (every_sixteenth)
            for (auto& channel : set.patterns[0].channels)
                for (auto& step : channel.steps) step.trigger = true;
        publish_patterns(patterns_in, set);
        for (std::size_t c = 0; c < 8; ++c) {
            bus_data[2 * c].resize(BLOCK);
            bus_data[2 * c + 1].resize(BLOCK);
            bus_pointers[c] = {bus_data[2 * c].data(), bus_data[2 * c + 1].data()};
            // Each bus is built after its vectors are resized, so its pointers stay valid.
            buses[c] = AudioBus{bus_pointers[c], BLOCK};
        }
    }

    void block(bool playing) {
        // Parameters are applied again before every block, so their cost is counted in each timed
        // block.
        for (std::size_t c = 0; c < 8; ++c) engine->voices[c].apply_params(kit[c]);
        engine->process(AudioBus{main, BLOCK}, buses, TransportInput{.playing = playing, .tempo = 120.f}, {});
    }
};

void run(benchmark::State& state, const std::array<VoiceParams, 8>& kit, bool playing) {
    // playing also chooses whether the pattern triggers, so the idle runs have neither a running
    // transport nor any hits.
    EngineRig rig(kit, playing);
    // Two seconds first, so every channel is in its steady pattern of hits
    // and tails (or has fallen silent).
    for (std::size_t b = 0; b < std::size_t(2 * RATE) / BLOCK; ++b) rig.block(playing);
    for (auto _ : state) {
        rig.block(playing);
        benchmark::DoNotOptimize(rig.left.data());
        // Forces the engine's writes to memory so the compiler cannot drop the block's work.
        benchmark::ClobberMemory();
    }
    const double frames = double(state.iterations()) * double(BLOCK);
    // Seconds of audio per iteration divided by elapsed time gives the speed against real time: a
    // 256-frame block is about 5.33 ms of audio, so a block that renders in 0.1 ms reads as about
    // 53.
    state.counters["realtime"] = benchmark::Counter(frames / RATE, benchmark::Counter::kIsRate);
}

void BM_EngineTypicalKitEverySixteenth(benchmark::State& state) {
    run(state, typical_kit(), true);
}
void BM_EngineEveryEffectEverySixteenth(benchmark::State& state) {
    run(state, every_effect_kit(), true);
}
void BM_EngineIdle(benchmark::State& state) {
    // Default parameters on every channel with the transport stopped, the lowest cost the engine
    // has.
    run(state, std::array<VoiceParams, 8>{}, false);
}
// The same stopped transport with the typical kit loaded, to compare with the default-parameter
// idle case.
void BM_EngineIdleTypicalKit(benchmark::State& state) {
    run(state, typical_kit(), false);
}
BENCHMARK(BM_EngineTypicalKitEverySixteenth);
BENCHMARK(BM_EngineEveryEffectEverySixteenth);
BENCHMARK(BM_EngineIdle);
BENCHMARK(BM_EngineIdleTypicalKit);

}  // namespace
}  // namespace varek::engine_bench
