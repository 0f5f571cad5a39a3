// Cost per sample at 48 kHz of the envelope, LFO, basic oscillator, each
// filter model, each noise type, the snare wire and the click, on 64-sample
// blocks as the voice renders them. The "ns_per_sample" counter is the figure
// to compare.

#include <benchmark/benchmark.h>

#include <array>
#include <cmath>
#include <memory>
#include <vector>

#include "dsp/advanced_filter.h"
#include "dsp/click_generator.h"
#include "dsp/envelope.h"
#include "dsp/lfo.h"
#include "dsp/noise_generator.h"
#include "dsp/oscillator.h"
#include "dsp/snare_wire.h"

namespace varek::dsp_sources_filter_bench {
namespace {

constexpr float RATE = 48000.f;
constexpr std::size_t BLOCK = 64;

void count_samples(benchmark::State& state) {
    state.counters["ns_per_sample"] = benchmark::Counter(
        double(state.iterations()) * BLOCK, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

std::array<float, BLOCK> tone_block() {
    std::array<float, BLOCK> b{};
    for (std::size_t i = 0; i < BLOCK; ++i) b[i] = 0.5f * std::sin(6.2831853f * 220.f * float(i) / RATE);
    return b;
}

void BM_Envelope(benchmark::State& state) {
    Envelope env(RATE);
    env.shape = EnvelopeShape(state.range(0));
    env.attack = 0.05f;
    env.decay = 1000.f;  // stays in its decay the whole run
    env.sustain = 0.f;
    env.set_times();
    env.start();
    std::array<float, BLOCK> out{};
    for (auto _ : state) {
        env.process(out);
        benchmark::DoNotOptimize(out.data());
    }
    count_samples(state);
}
BENCHMARK(BM_Envelope)->ArgName("shape")->DenseRange(0, 2);

void BM_Lfo(benchmark::State& state) {
    Lfo lfo;
    lfo.set_sample_rate(RATE);
    lfo.rate = 3.f;
    lfo.depth = 1.f;
    lfo.wave = LfoWave(state.range(0));
    std::array<float, BLOCK> out{};
    for (auto _ : state) {
        lfo.process(out);
        benchmark::DoNotOptimize(out.data());
    }
    count_samples(state);
}
BENCHMARK(BM_Lfo)->ArgName("wave")->DenseRange(0, 4);

// One oscillator at 110 Hz per wave, with and without FM, unsynced (the
// voice's usual case) and hard-synced at a ratio of 1.5.
void BM_Oscillator(benchmark::State& state) {
    Oscillator osc(RATE);
    osc.wave = OscWave(state.range(0));
    osc.frequency = 110.f;
    std::array<float, BLOCK> out{};
    std::array<float, BLOCK> fm{};
    fm.fill(3.f);
    const bool with_fm = state.range(1) != 0;
    const float sync_ratio = state.range(2) != 0 ? 1.5f : 1.f;
    for (auto _ : state) {
        osc.render(out, with_fm ? std::span<const float>(fm) : std::span<const float>{}, {}, sync_ratio);
        benchmark::DoNotOptimize(out.data());
    }
    count_samples(state);
}
BENCHMARK(BM_Oscillator)->ArgNames({"wave", "fm", "sync"})->ArgsProduct({{0, 1, 2, 3, 4}, {0, 1}, {0, 1}});

// One filter per model, low-pass with resonance and drive, its cutoff moved
// every sample as the voice's modulation does.
void BM_AdvancedFilter(benchmark::State& state) {
    AdvancedFilter f(RATE);
    f.allocate_comb_line();
    f.set(FilterModel(state.range(0)), FilterMode::LowPass, 1200.f, 0.6f, 6.f, DriveType::Tanh);
    const bool modulated = state.range(1) != 0;
    const auto in = tone_block();
    std::array<float, BLOCK> out{};
    float cutoff = 1200.f;
    for (auto _ : state) {
        for (std::size_t i = 0; i < BLOCK; ++i) {
            if (modulated) {
                cutoff = cutoff > 3000.f ? 1200.f : cutoff + 1.f;
                f.set_cutoff_resonance(cutoff, 0.6f);
            }
            out[i] = f.process(in[i]);
        }
        benchmark::DoNotOptimize(out.data());
    }
    count_samples(state);
}
BENCHMARK(BM_AdvancedFilter)
    ->ArgNames({"model", "modulated"})
    ->ArgsProduct({benchmark::CreateDenseRange(0, 11, 1), {0, 1}});

// Eight plain state-variable filters (no drive; low-, high- and band-pass,
// static settings) over 64-sample blocks, one after another (0) or side by
// side in vector lanes (1), as the engine runs its voices' filters.
// "ns_per_sample" is per sample of one filter.
void BM_PlainFiltersTogether(benchmark::State& state) {
    constexpr std::size_t FILTERS = 8;
    const bool together = state.range(0) != 0;
    std::vector<AdvancedFilter> filters(FILTERS, AdvancedFilter(RATE));
    const FilterMode modes[] = {FilterMode::LowPass, FilterMode::HighPass, FilterMode::BandPass};
    for (std::size_t k = 0; k < FILTERS; ++k)
        filters[k].set(FilterModel::Standard, modes[k % 3], 300.f + 700.f * float(k), 0.3f, 0.f,
                       DriveType::Tanh);
    const auto in = tone_block();
    std::array<std::array<float, BLOCK>, FILTERS> blocks{};
    std::array<FilterBlock, FILTERS> entries;
    for (std::size_t k = 0; k < FILTERS; ++k) entries[k] = {&filters[k], blocks[k].data()};
    for (auto _ : state) {
        for (auto& block : blocks) block = in;
        if (together) {
            AdvancedFilter::process_together(entries, BLOCK);
        } else {
            for (const FilterBlock& entry : entries) entry.filter->process_block(entry.samples, BLOCK);
        }
        benchmark::DoNotOptimize(blocks.data());
    }
    state.counters["ns_per_sample"] =
        benchmark::Counter(double(state.iterations()) * BLOCK * FILTERS,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_PlainFiltersTogether)->ArgName("together")->DenseRange(0, 1);

void BM_NoiseGenerator(benchmark::State& state) {
    NoiseGenerator gen(RATE);
    gen.allocate_metal_lines();
    auto sample = std::make_shared<std::vector<float>>(48000 * 4);
    for (std::size_t i = 0; i < sample->size(); ++i) (*sample)[i] = std::sin(float(i) * 0.01f);
    (void)gen.exchange_sample(sample, 44100.f);
    NoiseSettings s;
    s.type = NoiseType(state.range(0));
    s.stereo = state.range(1) != 0;
    s.tone = 700.f;
    s.feedback = 0.8f;
    s.damping = 0.3f;
    std::array<float, BLOCK> left{}, right{};
    std::size_t blocks = 0;
    for (auto _ : state) {
        if (++blocks == 2000) {  // keep the sample playing
            gen.restart_sample();
            blocks = 0;
        }
        gen.render(left, right, s);
        benchmark::DoNotOptimize(left.data());
        benchmark::DoNotOptimize(right.data());
    }
    count_samples(state);
}
BENCHMARK(BM_NoiseGenerator)
    ->ArgNames({"type", "stereo"})
    ->ArgsProduct({benchmark::CreateDenseRange(0, 5, 1), {0, 1}});

void BM_SnareWire(benchmark::State& state) {
    SnareWire wire(RATE);
    wire.allocate_lines();
    const auto in = tone_block();
    std::array<float, BLOCK> left{}, right{};
    for (auto _ : state) {
        left = in;
        right = in;
        wire.process(left, right, 180.f, 0.7f, 0.4f, 0.6f);
        benchmark::DoNotOptimize(left.data());
        benchmark::DoNotOptimize(right.data());
    }
    count_samples(state);
}
BENCHMARK(BM_SnareWire);

void BM_ClickGenerator(benchmark::State& state) {
    ClickGenerator click(RATE);
    const auto type = ClickType(state.range(0));
    std::array<float, BLOCK> left{}, right{};
    for (auto _ : state) {
        if (click.idle()) click.start();
        left.fill(0.f);
        right.fill(0.f);
        click.process(left, right, type, 1e6f, 1800.f, 0.8f);  // a click that lasts the whole run
        benchmark::DoNotOptimize(left.data());
        benchmark::DoNotOptimize(right.data());
    }
    count_samples(state);
}
BENCHMARK(BM_ClickGenerator)->ArgName("type")->DenseRange(1, 4);

}  // namespace
}  // namespace varek::dsp_sources_filter_bench
