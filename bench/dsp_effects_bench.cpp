// Cost of each effect unit at 48 kHz on 64-sample blocks, with settings
// that make it do its full work. The "ns_per_sample" counter is the figure
// to compare (shown as e.g. "36.2n").

#include <benchmark/benchmark.h>

#include <array>
#include <cmath>
#include <cstdint>

#include "dsp/biquad.h"
#include "dsp/bit_crusher.h"
#include "dsp/chorus.h"
#include "dsp/comb_reverb.h"
#include "dsp/delay.h"
#include "dsp/distortion.h"
#include "dsp/fdn_reverb.h"
#include "dsp/frequency_shifter.h"
#include "dsp/phaser.h"
#include "dsp/ring_modulator.h"
#include "dsp/transient_shaper.h"
#include "dsp/wavefolder.h"
#include "dsp/widener.h"

namespace varek {
namespace {

constexpr float RATE = 48000.f;
constexpr std::size_t BLOCK = 64;

// A block of a 220 Hz tone, refilled before every call so units that
// grow or shrink the signal do not drift into silence or overflow.
struct Signal {
    std::array<float, BLOCK> source{};
    std::array<float, BLOCK> block{};
    Signal() {
        for (std::size_t i = 0; i < BLOCK; ++i)
            source[i] = 0.5f * std::sin(6.2831853f * 220.f * float(i) / RATE);
    }
    float* fresh() {
        block = source;
        return block.data();
    }
};

template <class Run>
void run_blocks(benchmark::State& state, Run&& run) {
    Signal signal;
    for (auto _ : state) {
        float* s = signal.fresh();
        run(s);
        benchmark::DoNotOptimize(signal.block.data());
        benchmark::ClobberMemory();
    }
    // Seconds per sample; printed with an SI prefix ("n" = ns).
    state.counters["ns_per_sample"] = benchmark::Counter(
        double(state.iterations()) * BLOCK, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

template <class Unit, class Step>
void per_sample(Unit& unit, float* s, Step&& step) {
    for (std::size_t i = 0; i < BLOCK; ++i) s[i] = step(unit, s[i]);
}

void BM_Distortion(benchmark::State& state) {
    Distortion d;
    const auto algo = static_cast<DistortAlgo>(state.range(0));
    run_blocks(state, [&](float* s) { d.process_block(s, BLOCK, 0.6f, algo); });
}
BENCHMARK(BM_Distortion)->DenseRange(0, 7);

void BM_Wavefolder(benchmark::State& state) {
    Wavefolder w;
    w.set_amount(0.7f);
    run_blocks(state, [&](float* s) { w.process_block(s, BLOCK); });
}
BENCHMARK(BM_Wavefolder);

void BM_BitCrusher(benchmark::State& state) {
    BitCrusher c(0xDEADBEEFu, 0xCAFEBABEu);
    c.set_params(0.6f, 0.8f, 0.5f);
    run_blocks(state, [&](float* s) { c.process_block(s, BLOCK); });
}
BENCHMARK(BM_BitCrusher);

void BM_TransientShaper(benchmark::State& state) {
    TransientShaper t;
    t.set_sample_rate(RATE);
    t.set_params(0.7f, -0.4f);
    run_blocks(state,
               [&](float* s) { per_sample(t, s, [](TransientShaper& u, float x) { return u.process(x); }); });
}
BENCHMARK(BM_TransientShaper);

void BM_RingModulator(benchmark::State& state) {
    RingModulator r;
    r.set_sample_rate(RATE);
    r.set_params(700.f, 0.8f, static_cast<RingWave>(state.range(0)));
    run_blocks(state, [&](float* s) { r.process_block(s, BLOCK); });
}
BENCHMARK(BM_RingModulator)->DenseRange(0, 4);

void BM_FrequencyShifter(benchmark::State& state) {
    FrequencyShifter f;
    f.set_sample_rate(RATE);
    f.set_params(150.f, 0.7f);
    run_blocks(state, [&](float* s) {
        per_sample(f, s, [](FrequencyShifter& u, float x) { return u.process(x); });
    });
}
BENCHMARK(BM_FrequencyShifter);

void BM_Delay(benchmark::State& state) {
    Delay d;
    d.set_sample_rate(RATE);
    d.allocate_line();
    d.set_params(330.f, 0.6f, 0.4f);
    run_blocks(state, [&](float* s) { per_sample(d, s, [](Delay& u, float x) { return u.process(x); }); });
}
BENCHMARK(BM_Delay);

// A voice's two delays on different blocks, one after the other (0) or as a
// pair (1).
void BM_DelayPair(benchmark::State& state) {
    Delay left, right;
    for (Delay* d : {&left, &right}) {
        d->set_sample_rate(RATE);
        d->allocate_line();
        d->set_params(330.f, 0.6f, 0.4f);
    }
    const bool pair = state.range(0) != 0;
    std::array<float, BLOCK> other{};
    run_blocks(state, [&](float* s) {
        for (std::size_t i = 0; i < BLOCK; ++i) other[i] = -0.5f * s[i];
        if (pair) {
            Delay::process_block_pair(left, right, s, other.data(), BLOCK);
        } else {
            left.process_block(s, BLOCK);
            right.process_block(other.data(), BLOCK);
        }
        benchmark::DoNotOptimize(other.data());
    });
}
BENCHMARK(BM_DelayPair)->DenseRange(0, 1);

void BM_Chorus(benchmark::State& state) {
    Chorus c;
    c.set_sample_rate(RATE);
    c.allocate_line();
    c.reset();
    c.set_bass_mode(state.range(0) != 0);
    run_blocks(state, [&](float* s) { c.process_block(s, BLOCK, 0.8f, 0.7f, 0.5f); });
}
BENCHMARK(BM_Chorus)->Arg(0)->Arg(1);

void BM_Phaser(benchmark::State& state) {
    Phaser p;
    p.set_sample_rate(RATE);
    run_blocks(state, [&](float* s) {
        for (std::size_t i = 0; i < BLOCK; ++i) s[i] = p.process(s[i], 0.5f, 0.8f, 0.5f, 0.6f);
    });
}
BENCHMARK(BM_Phaser);

// Both sides' phasers as the voice runs them, once the sides differ.
void BM_PhaserPair(benchmark::State& state) {
    Phaser left(0.f), right(3.1415927f);
    left.set_sample_rate(RATE);
    right.set_sample_rate(RATE);
    Signal other;
    run_blocks(state, [&](float* s) {
        Phaser::process_pair(left, right, s, other.fresh(), BLOCK, 0.5f, 0.8f, 0.5f, 0.6f);
    });
}
BENCHMARK(BM_PhaserPair);

void BM_Widener(benchmark::State& state) {
    Widener w;
    w.set_sample_rate(RATE);
    w.allocate_line();
    w.set_amount(0.5f);
    run_blocks(state, [&](float* s) { w.process_block(s, BLOCK); });
}
BENCHMARK(BM_Widener);

// The three EQ bands of one side, coefficients refreshed every block as
// the voice does: their gains held at +4 dB (0), or moved every block by a
// modulation source (1: a sine between -12 and +12 dB, once a second), so
// that they glide as state-variable filters the whole time.
void BM_EqThreeBands(benchmark::State& state) {
    std::array<Biquad, 3> bands;
    const std::array<FilterMode, 3> kinds = {FilterMode::LowShelf, FilterMode::Peaking,
                                             FilterMode::HighShelf};
    const std::array<float, 3> freqs = {120.f, 1500.f, 8000.f};
    for (auto& b : bands) b.set_sample_rate(RATE);
    std::size_t block = 0;
    run_blocks(state, [&](float* s) {
        const float swept = 12.f * std::sin(6.2831853f * float(block++ * BLOCK) / RATE);
        for (std::size_t k = 0; k < 3; ++k) {
            bands[k].set(kinds[k], freqs[k], 0.707f, state.range(0) == 0 ? 4.f : swept);
            bands[k].update_coefficients();
            for (std::size_t i = 0; i < BLOCK; ++i) s[i] = bands[k].process(s[i]);
        }
    });
}
BENCHMARK(BM_EqThreeBands)->Arg(0)->Arg(1);

// The three bands of both sides as the voice runs them, band after band
// over the block (0) or as chains in one pass (1).
void BM_EqThreeBandsBothSides(benchmark::State& state) {
    std::array<std::array<Biquad, 3>, 2> sides;
    const std::array<FilterMode, 3> kinds = {FilterMode::LowShelf, FilterMode::Peaking,
                                             FilterMode::HighShelf};
    const std::array<float, 3> freqs = {120.f, 1500.f, 8000.f};
    for (auto& bands : sides)
        for (std::size_t k = 0; k < 3; ++k) {
            bands[k].set_sample_rate(RATE);
            bands[k].set(kinds[k], freqs[k], 0.707f, 4.f);
            bands[k].update_coefficients();
        }
    Signal right;
    run_blocks(state, [&](float* s) {
        float* r = right.fresh();
        if (state.range(0) == 0) {
            for (Biquad& b : sides[0]) b.process_block(s, BLOCK);
            for (Biquad& b : sides[1]) b.process_block(r, BLOCK);
        } else {
            Biquad::process_chains<2, 3>(
                {{{&sides[0][0], &sides[0][1], &sides[0][2]}, {&sides[1][0], &sides[1][1], &sides[1][2]}}},
                {s, r}, BLOCK);
        }
    });
}
BENCHMARK(BM_EqThreeBandsBothSides)->Arg(0)->Arg(1);

void BM_FdnReverb(benchmark::State& state) {
    FdnReverb r(0);
    r.set_sample_rate(RATE);
    r.allocate_memory();
    run_blocks(state, [&](float* s) {
        r.set_params(60.f, 70.f, 30.f, 20.f, 30.f, false);
        r.process_block(s, BLOCK, 0.5f);
    });
}
BENCHMARK(BM_FdnReverb);

// A voice's two sides, both playing: their tanks run as a pair. Per sample
// of both sides.
void BM_FdnReverbPair(benchmark::State& state) {
    FdnReverb left(0), right(1);
    for (FdnReverb* r : {&left, &right}) {
        r->set_sample_rate(RATE);
        r->allocate_memory();
    }
    Signal l, r;
    for (auto _ : state) {
        for (FdnReverb* side : {&left, &right}) side->set_params(60.f, 70.f, 30.f, 20.f, 30.f, false);
        FdnReverb::process_block_pair(left, right, l.fresh(), r.fresh(), BLOCK, 0.5f);
        benchmark::DoNotOptimize(l.block.data());
        benchmark::DoNotOptimize(r.block.data());
        benchmark::ClobberMemory();
    }
    state.counters["ns_per_sample"] = benchmark::Counter(
        double(state.iterations()) * BLOCK, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_FdnReverbPair);

// The same tank empty and fed silence with its send open: what every idle
// channel with a reverb send costs.
void BM_FdnReverbAtRest(benchmark::State& state) {
    FdnReverb r(0);
    r.set_sample_rate(RATE);
    r.allocate_memory();
    std::array<float, BLOCK> block{};
    for (auto _ : state) {
        r.set_params(60.f, 70.f, 30.f, 20.f, 30.f, false);
        block.fill(0.f);
        r.process_block(block.data(), BLOCK, 0.5f);
        benchmark::DoNotOptimize(block.data());
    }
    state.SetItemsProcessed(std::int64_t(state.iterations()) * std::int64_t(BLOCK));
}
BENCHMARK(BM_FdnReverbAtRest);

void BM_CombReverb(benchmark::State& state) {
    CombReverb r(0);
    r.set_sample_rate(RATE);
    r.allocate_memory();
    run_blocks(state, [&](float* s) {
        r.set_params(60.f, 70.f, 30.f);
        r.process_block(s, BLOCK, 0.5f);
    });
}
BENCHMARK(BM_CombReverb);

}  // namespace
}  // namespace varek
