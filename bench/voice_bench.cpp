// Cost of one channel voice at 48 kHz, rendering 64-sample blocks and
// retriggered every quarter second (so attack, body and tail all count).
// The "realtime" counter is how many times faster than real time one core
// renders the voice (the target for a typical kick, hat or snare is 300).

#include <benchmark/benchmark.h>

#include <memory>

#include "bench_kits.h"
#include "engine/voice/voice.h"
#include "models/lane_param.h"

namespace varek::voice_bench {
namespace {

using bench::hat;
using bench::kick;
using bench::snare;

constexpr float RATE = 48000.f;
constexpr int BLOCKS_PER_HIT = int(RATE / 4.f / 64.f);

void run_voice(benchmark::State& state, const VoiceParams& p) {
    auto v = std::make_unique<Voice>(RATE);
    v->apply_params(p);
    int block = 0;
    for (auto _ : state) {
        if (block++ % BLOCKS_PER_HIT == 0) {
            v->apply_params(p);
            v->trigger_velocity = 1.f;
            v->trigger(1.f, 0.f, std::nullopt);
        }
        v->render_block();
        benchmark::DoNotOptimize(v->out_l.data());
        benchmark::ClobberMemory();
    }
    const double frames = double(state.iterations()) * double(VOICE_BLOCK);
    state.counters["realtime"] = benchmark::Counter(frames / RATE, benchmark::Counter::kIsRate);
}

void BM_VoiceKick(benchmark::State& state) {
    run_voice(state, kick());
}
// The kick driven through the distortion and brightened by the EQ.
void BM_VoiceKickDriven(benchmark::State& state) {
    VoiceParams p = kick();
    p.fx.distort = 25.f;
    p.fx.eq_high_gain = 4.f;
    run_voice(state, p);
}
BENCHMARK(BM_VoiceKickDriven);
void BM_VoiceHat(benchmark::State& state) {
    run_voice(state, hat());
}
void BM_VoiceSnare(benchmark::State& state) {
    run_voice(state, snare());
}
BENCHMARK(BM_VoiceKick);
BENCHMARK(BM_VoiceHat);
BENCHMARK(BM_VoiceSnare);

// Oscillator layer 1 by synthesis type (the macro oscillator with its
// default shape and the heaviest ones, measured over all 27).
void BM_VoiceSynthType(benchmark::State& state) {
    VoiceParams p = kick();
    p.osc.synthesis_type = std::uint8_t(state.range(0));
    p.osc.fm_amount = 40.f;
    p.osc.braids_wave = std::uint8_t(state.range(1));
    run_voice(state, p);
}
BENCHMARK(BM_VoiceSynthType)
    ->ArgNames({"type", "shape"})
    ->Args({0, 0})
    ->Args({1, 0})
    ->Args({2, 0})
    ->Args({3, 0})
    ->Args({4, 0})
    ->Args({4, 13})  // Swarm
    ->Args({4, 22})  // VowelFof
    ->Args({4, 25})  // Lorenz
    ->Args({4, 21})  // Vowel
    ->Args({4, 6})   // Harmo
    ->Args({5, 0});

// Both layers of the same type.
void BM_VoiceBothOscillatorLayers(benchmark::State& state) {
    VoiceParams p = kick();
    p.osc.synthesis_type = std::uint8_t(state.range(0));
    p.osc2.synthesis_type = std::uint8_t(state.range(0));
    p.osc2.enable = true;
    p.osc2.decay = 400.f;
    run_voice(state, p);
}
BENCHMARK(BM_VoiceBothOscillatorLayers)->DenseRange(0, 5);

// Noise layer 1 by noise type, sounding the whole time.
void BM_VoiceNoiseType(benchmark::State& state) {
    VoiceParams p = snare();
    p.noise.type = std::uint8_t(state.range(0));
    p.noise.stereo = true;
    p.noise.metal_feedback = 0.5f;
    run_voice(state, p);
}
BENCHMARK(BM_VoiceNoiseType)->DenseRange(0, 6);

// Every effect stage running.
void BM_VoiceFullEffectChain(benchmark::State& state) {
    VoiceParams p = snare();
    bench::every_effect_on(p);
    run_voice(state, p);
}
BENCHMARK(BM_VoiceFullEffectChain);

// The modulation matrix with no slot, and with all 60 in use.
void BM_VoiceModulationSlots(benchmark::State& state) {
    VoiceParams p = kick();
    if (state.range(0) != 0) {
        const std::uint8_t destinations[] = {1, 2, 10, 11, 14, 28, 29, 13, 19, 33, 42, 46, 52, 56, 59};
        for (VoiceModSlots* slots : {&p.lfo1.slots, &p.lfo2.slots, &p.me1.slots, &p.me2.slots})
            for (std::size_t k = 0; k < VOICE_MOD_SLOTS; ++k) (*slots)[k] = {destinations[k], 0.05f};
    }
    run_voice(state, p);
}
BENCHMARK(BM_VoiceModulationSlots)->ArgName("filled")->Arg(0)->Arg(1);

// A voice that is not playing: with the default delay feedback its effect
// chain keeps running on silence; with every send closed it does nothing.
void BM_VoiceIdle(benchmark::State& state) {
    VoiceParams p = kick();
    if (state.range(0) == 0) p.fx.delay_feedback = 0.f;
    auto v = std::make_unique<Voice>(RATE);
    v->apply_params(p);
    for (auto _ : state) {
        v->render_block();
        benchmark::DoNotOptimize(v->out_l.data());
    }
    state.counters["realtime"] = benchmark::Counter(double(state.iterations()) * double(VOICE_BLOCK) / RATE,
                                                    benchmark::Counter::kIsRate);
}
BENCHMARK(BM_VoiceIdle)->ArgName("delay_feedback")->Arg(0)->Arg(1);

}  // namespace
}  // namespace varek::voice_bench
