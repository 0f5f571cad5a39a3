// The plug-in as a host meets it, through the CLAP ABI of the built library:
// how fast it plays (real-time factor of a default kit with all eight
// channels hitting every 16th, also in one-frame blocks at 192 kHz, and of
// an idle instance), how long a host's scan takes (load, entry init,
// descriptor) and how long creating an instance takes. Hosts warn when a
// scan passes 100 ms. Every playing and idle figure uses the same default
// kit, drawn from a fixed seed, so runs on different days compare.

#ifdef VAREK_PLUGIN_PATH

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "clap_bench_plugin.h"

namespace varek {
namespace {

using namespace clap_bench;

// Seconds of audio per second of processing: the real-time factor.
void count_realtime(benchmark::State& state, double rate, std::uint32_t frames) {
    state.counters["realtime_x"] =
        benchmark::Counter(double(state.iterations()) * frames / rate, benchmark::Counter::kIsRate);
}

// Plays the kit on `patterns` for as long as the benchmark asks.
void run_playing(benchmark::State& state, double rate, std::uint32_t frames, Patterns patterns) {
    BenchInstance instance(rate, frames, patterns);
    if (!instance.loaded()) {
        state.SkipWithError("the plug-in library or the kit did not load");
        return;
    }
    for (auto _ : state) instance.run(true);
    count_realtime(state, rate, frames);
}

// The kit with all eight channels on every 16th, at 48 kHz in 512-frame
// blocks.
void BM_ClapPlayingEvery16th(benchmark::State& state) {
    constexpr double RATE = 48000.0;
    constexpr std::uint32_t FRAMES = 512;
    run_playing(state, RATE, FRAMES, Patterns::EveryChannelEvery16th);
}
BENCHMARK(BM_ClapPlayingEvery16th)->Unit(benchmark::kMicrosecond)->UseRealTime();

// The kit on the busy patterns (channels on every first to fourth step,
// some ratcheting), at 48 kHz in 512-frame blocks.
void BM_ClapPlayingBusyPatterns(benchmark::State& state) {
    constexpr double RATE = 48000.0;
    constexpr std::uint32_t FRAMES = 512;
    run_playing(state, RATE, FRAMES, Patterns::Busy);
}
BENCHMARK(BM_ClapPlayingBusyPatterns)->Unit(benchmark::kMicrosecond)->UseRealTime();

// Every 16th at 192 kHz in blocks of one frame, as from hosts that divide
// their blocks at every event.
void BM_ClapPlayingOneFrameBlocksAt192k(benchmark::State& state) {
    constexpr double RATE = 192000.0;
    run_playing(state, RATE, 1, Patterns::EveryChannelEvery16th);
}
BENCHMARK(BM_ClapPlayingOneFrameBlocksAt192k)->Unit(benchmark::kNanosecond)->UseRealTime();

// Parameter changes for a host's flush.
class ParamChanges {
public:
    // Channel `channel`'s parameter `name` of layer `layer` ("_" or "b__").
    void add(const char* layer, const char* name, int channel, double value) {
        char identifier[64];
        std::snprintf(identifier, sizeof identifier, "%s%s_%d", layer, name, channel);
        clap_event_param_value_t event{};
        event.header = {sizeof event, 0, CLAP_CORE_EVENT_SPACE_ID, CLAP_EVENT_PARAM_VALUE, 0};
        event.param_id = host_param_id(identifier);
        event.value = value;
        events_.push_back(event);
    }
    const clap_input_events_t* list() const { return &list_; }

private:
    std::vector<clap_event_param_value_t> events_;
    clap_input_events_t list_{
        this,
        [](const clap_input_events_t* l) {
            return std::uint32_t(static_cast<const ParamChanges*>(l->ctx)->events_.size());
        },
        [](const clap_input_events_t* l, std::uint32_t i) -> const clap_event_header_t* {
            return &static_cast<const ParamChanges*>(l->ctx)->events_[i].header;
        }};
};

// The kit on every 16th with an LFO on every channel's morph (both layers,
// 100 %, 4 Hz) and every layer B quieter and darker than its layer A: each
// sounding voice blends its layers again, and sets its units anew, for
// every 64-frame block it renders. At 48 kHz in blocks of the argument's
// size.
void BM_ClapPlayingMorphModulated(benchmark::State& state) {
    constexpr double RATE = 48000.0;
    const auto frames = std::uint32_t(state.range(0));
    BenchInstance instance(RATE, frames, Patterns::EveryChannelEvery16th);
    if (!instance.loaded()) {
        state.SkipWithError("the plug-in library or the kit did not load");
        return;
    }
    ParamChanges changes;
    for (int c = 1; c <= 8; ++c) {
        for (const char* layer : {"_", "b__"}) {
            changes.add(layer, "lfo1__m1_dest", c, 108.0);  // Morph
            changes.add(layer, "lfo1__m1_amt", c, 100.0);
            changes.add(layer, "lfo1__rate", c, 4.0);
        }
        changes.add("b__", "level", c, -24.0);
        changes.add("b__", "filter__cutoff", c, 500.0);
    }
    instance.flush(changes.list());
    for (auto _ : state) instance.run(true);
    count_realtime(state, RATE, frames);
}
BENCHMARK(BM_ClapPlayingMorphModulated)->Arg(512)->Arg(64)->Unit(benchmark::kMicrosecond)->UseRealTime();

// An instance in a session that is not playing: the kit drawn from the
// second argument's seed, the transport stopped, no notes, at 48 kHz in
// blocks of the first argument's size. What every idle track of a project
// costs.
void BM_ClapIdle(benchmark::State& state) {
    constexpr double RATE = 48000.0;
    const auto frames = std::uint32_t(state.range(0));
    BenchInstance instance(RATE, frames, Patterns::None, &BENCH_HOST, std::uint64_t(state.range(1)));
    if (!instance.loaded()) {
        state.SkipWithError("the plug-in library or the kit did not load");
        return;
    }
    // Past whatever the construction left ringing.
    for (std::uint32_t done = 0; done < 10 * 48000; done += frames) instance.run(false);
    for (auto _ : state) instance.run(false);
    count_realtime(state, RATE, frames);
}
BENCHMARK(BM_ClapIdle)
    ->Apply([](benchmark::internal::Benchmark* b) {
        b->Args({512, std::int64_t(KIT_SEED)})->Args({64, std::int64_t(KIT_SEED)});
        for (const std::uint64_t seed : MORE_KIT_SEEDS) b->Args({512, std::int64_t(seed)});
    })
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime();

// A host saving its session on its main thread: the whole state of an
// instance holding the kit (every pattern's steps included) written through
// the CLAP state extension. The counter is the state's size in bytes.
void BM_ClapStateSave(benchmark::State& state) {
    BenchInstance instance(48000.0, 512, Patterns::None);
    if (!instance.loaded()) {
        state.SkipWithError("the plug-in library or the kit did not load");
        return;
    }
    const clap_plugin_t* plugin = instance.plugin();
    const auto* states =
        static_cast<const clap_plugin_state_t*>(plugin->get_extension(plugin, CLAP_EXT_STATE));
    std::string saved;
    const clap_ostream_t stream{&saved, [](const clap_ostream_t* s, const void* data, std::uint64_t size) {
                                    static_cast<std::string*>(s->ctx)->append(static_cast<const char*>(data),
                                                                              size);
                                    return std::int64_t(size);
                                }};
    for (auto _ : state) {
        saved.clear();
        if (!states->save(plugin, &stream)) {
            state.SkipWithError("the state was not saved");
            break;
        }
    }
    state.counters["bytes"] = double(saved.size());
}
BENCHMARK(BM_ClapStateSave)->Unit(benchmark::kMillisecond)->UseRealTime();

// Resident memory each instance adds, in MB: one instance is built first
// (what every process pays once: the library's tables, the allocator's
// arenas), then sixteen more, each with the seeded kit on every 16th,
// activated at the argument's rate and played for two seconds; the counter
// is the growth of the resident set from one instance to seventeen, divided
// by sixteen.
std::size_t resident_bytes() {
    std::FILE* statm = std::fopen("/proc/self/statm", "r");
    if (statm == nullptr) return 0;
    unsigned long size = 0, resident = 0;
    const int read = std::fscanf(statm, "%lu %lu", &size, &resident);
    std::fclose(statm);
    return read == 2 ? std::size_t(resident) * std::size_t(sysconf(_SC_PAGESIZE)) : 0;
}

void BM_ClapResidentPerInstance(benchmark::State& state) {
    const auto RATE = double(state.range(0));
    constexpr std::uint32_t FRAMES = 512;
    constexpr std::size_t ADDED = 16;
    const auto play = [&](BenchInstance& instance) {
        for (std::uint32_t done = 0; done < 2 * RATE; done += FRAMES) instance.run(true);
    };
    double per_instance = 0.0;
    for (auto _ : state) {
        BenchInstance first(RATE, FRAMES, Patterns::EveryChannelEvery16th);
        if (!first.loaded()) {
            state.SkipWithError("the plug-in library or the kit did not load");
            return;
        }
        play(first);
        const std::size_t before = resident_bytes();
        std::vector<std::unique_ptr<BenchInstance>> added;
        for (std::size_t k = 0; k < ADDED; ++k) {
            added.push_back(std::make_unique<BenchInstance>(RATE, FRAMES, Patterns::EveryChannelEvery16th));
            play(*added.back());
        }
        per_instance = (double(resident_bytes()) - double(before)) / double(ADDED) / 1e6;
    }
    state.counters["resident_MB"] = per_instance;
}
BENCHMARK(BM_ClapResidentPerInstance)
    ->Arg(48000)
    ->Arg(192000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->UseRealTime();

// A host's scan of a library it has not loaded yet: each round loads a fresh
// copy of the file.
void BM_ClapScan(benchmark::State& state) {
    const auto dir = std::filesystem::temp_directory_path() / ("varek-scan-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    int round = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const auto copy = dir / ("scan" + std::to_string(round++) + ".clap");
        std::filesystem::copy_file(plugin_path(), copy);
        state.ResumeTiming();
        {
            Library fresh(copy.c_str());
            if (fresh.factory == nullptr) {
                state.SkipWithError("the plug-in library did not load");
                break;
            }
            benchmark::DoNotOptimize(fresh.factory->get_plugin_count(fresh.factory));
            benchmark::DoNotOptimize(fresh.factory->get_plugin_descriptor(fresh.factory, 0));
            state.PauseTiming();
        }
        std::filesystem::remove(copy);
        state.ResumeTiming();
    }
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_ClapScan)->Unit(benchmark::kMillisecond)->Iterations(10)->UseRealTime();

// One instance created and initialised (create_plugin, init), destroyed
// untimed before the next: after the first round, each creation finds the
// heap warm with what the one before released.
void BM_ClapCreateInstance(benchmark::State& state) {
    const auto* factory = library().factory;
    if (factory == nullptr) {
        state.SkipWithError("the plug-in library did not load");
        return;
    }
    for (auto _ : state) {
        const clap_plugin_t* plugin = factory->create_plugin(factory, &BENCH_HOST, "com.varek.mirelo");
        plugin->init(plugin);
        state.PauseTiming();
        plugin->destroy(plugin);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ClapCreateInstance)->Unit(benchmark::kMillisecond)->Iterations(20)->UseRealTime();

// A host opening a project: each instance created and initialised is kept
// alive beside the ones before it, so none finds memory another released.
void BM_ClapCreateInstanceKeptAlive(benchmark::State& state) {
    const auto* factory = library().factory;
    if (factory == nullptr) {
        state.SkipWithError("the plug-in library did not load");
        return;
    }
    std::vector<const clap_plugin_t*> alive;
    alive.reserve(std::size_t(state.max_iterations));
    for (auto _ : state) {
        const clap_plugin_t* plugin = factory->create_plugin(factory, &BENCH_HOST, "com.varek.mirelo");
        plugin->init(plugin);
        alive.push_back(plugin);
    }
    for (const clap_plugin_t* plugin : alive) plugin->destroy(plugin);
}
BENCHMARK(BM_ClapCreateInstanceKeptAlive)->Unit(benchmark::kMillisecond)->Iterations(16)->UseRealTime();

}  // namespace
}  // namespace varek

#endif  // VAREK_PLUGIN_PATH
