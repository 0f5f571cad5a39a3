// The step sequencer's per-tick cost on the audio thread: a full pattern set
// with every step on, every channel at 1/32 (two steps a tick) and every step
// at the most ratchets, so each tick yields the largest event list there is.

#include <benchmark/benchmark.h>

#include <array>

#include "engine/sequencer/sequence_tick.h"
#include "models/pattern_set.h"

namespace varek {
namespace {

PatternSet busiest_pattern_set(bool randomized) {
    PatternSet set;
    for (auto& pattern : set.patterns) {
        pattern = default_pattern();
        for (auto& channel : pattern.channels) {
            channel.step_rate = StepRate::s32;
            channel.length = 64;
            for (auto& step : channel.steps) {
                step.trigger = true;
                step.ratchet_count = std::uint8_t(MAX_RATCHETS);
                step.probability = 0.9f;
                step.gate = 50.f;
                step.micro_offset = 20.f;
                if (randomized) {
                    step.rnd_volume = step.rnd_pan = step.rnd_pitch = step.rnd_micro = step.rnd_gate = true;
                    step.rnd_mutation = step.rnd_morph = step.rnd_accent = step.rnd_reverse = true;
                }
            }
        }
    }
    return set;
}

void run_ticks(benchmark::State& state, bool randomized) {
    const PatternSet set = busiest_pattern_set(randomized);
    FixedCapacityList<TriggerEvent> events(MAX_TICK_EVENTS);
    TickRandom random(7);
    std::uint64_t tick = 0;
    std::size_t produced = 0;
    for (auto _ : state) {
        const Pattern& pattern = set.patterns[tick % set.patterns.size()];
        sequence_tick(TickContext{pattern, tick, tick / 32, 120.f, 30.f, 0.5f, GrooveTemplate::Human}, events,
                      random);
        produced += events.size();
        benchmark::DoNotOptimize(events.back());
        ++tick;
    }
    state.SetItemsProcessed(std::int64_t(produced));
    state.counters["events_per_tick"] = double(produced) / double(state.iterations());
}

void BM_SequenceTickFullSetMaxRatchets(benchmark::State& state) {
    run_ticks(state, false);
}
BENCHMARK(BM_SequenceTickFullSetMaxRatchets);

void BM_SequenceTickFullSetMaxRatchetsRandomized(benchmark::State& state) {
    run_ticks(state, true);
}
BENCHMARK(BM_SequenceTickFullSetMaxRatchetsRandomized);

}  // namespace
}  // namespace varek
