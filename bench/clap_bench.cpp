// The plug-in as a host meets it, through the CLAP ABI of the built library:
// how fast it plays (real-time factor of a default kit with all eight
// channels hitting every 16th, also in one-frame blocks at 192 kHz, and of
// an idle instance), how long a host's scan takes (load, entry init,
// descriptor) and how long creating an instance takes. Hosts warn when a
// scan passes 100 ms. Every playing and idle figure uses the same default
// kit, drawn from a fixed seed, so runs on different days compare.

#ifdef VAREK_PLUGIN_PATH

#include <benchmark/benchmark.h>
#include <dlfcn.h>
#include <unistd.h>

#include <array>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "clap/entry.h"
#include "clap/ext/params.h"
#include "clap/ext/state.h"
#include "clap/plugin-factory.h"
#include "framework/clap/clap_extensions.h"
#include "framework/params/host_param_id.h"
#include "framework/params/host_param_table.h"
#include "framework/plugin_state.h"
#include "plugin/drum_plugin_body.h"
#include "plugin/initial_kit.h"
#include "randomizer/patch_rng.h"
#include "support/busy_patterns.h"

namespace varek {
namespace {

const clap_host_t BENCH_HOST = {
    VAREK_CLAP_VERSION,
    nullptr,
    "varek bench",
    "varek",
    "",
    "1",
    [](const clap_host_t*, const char*) -> const void* { return nullptr; },
    [](const clap_host_t*) {},
    [](const clap_host_t*) {},
    [](const clap_host_t*) {},
};

struct Library {
    void* handle = nullptr;
    const clap_plugin_entry_t* entry = nullptr;
    const clap_plugin_factory_t* factory = nullptr;

    explicit Library(const char* path) {
        handle = dlopen(path, RTLD_NOW | RTLD_LOCAL);
        if (handle == nullptr) return;
        entry = static_cast<const clap_plugin_entry_t*>(dlsym(handle, "clap_entry"));
        if (entry == nullptr || !entry->init(path)) return;
        factory = static_cast<const clap_plugin_factory_t*>(entry->get_factory(CLAP_PLUGIN_FACTORY_ID));
    }
    ~Library() {
        if (entry != nullptr) entry->deinit();
        if (handle != nullptr) dlclose(handle);
    }
};

// The library measured: this build's, or another build's named by the
// environment variable VAREK_BENCH_PLUGIN (for before-and-after figures from
// one bench program).
const char* plugin_path() {
    const char* other = std::getenv("VAREK_BENCH_PLUGIN");
    return other != nullptr && *other != '\0' ? other : VAREK_PLUGIN_PATH;
}

Library& library() {
    static Library loaded(plugin_path());
    return loaded;
}

// A state stream over a string.
struct Buffer {
    std::string bytes;
    std::size_t read = 0;
};
const clap_istream_t* istream(Buffer& b) {
    static thread_local clap_istream_t s;
    s = {&b, [](const clap_istream_t* st, void* data, std::uint64_t size) -> std::int64_t {
             auto& buffer = *static_cast<Buffer*>(st->ctx);
             const auto n = std::min<std::uint64_t>(size, buffer.bytes.size() - buffer.read);
             std::memcpy(data, buffer.bytes.data() + buffer.read, n);
             buffer.read += n;
             return std::int64_t(n);
         }};
    return &s;
}

struct NoEvents {
    clap_input_events_t in{
        nullptr, [](const clap_input_events_t*) { return 0u; },
        [](const clap_input_events_t*, std::uint32_t) -> const clap_event_header_t* { return nullptr; }};
    clap_output_events_t out{nullptr,
                             [](const clap_output_events_t*, const clap_event_header_t*) { return true; }};
};

// The kit every playing and idle bench loads: the default kit a new instance
// draws, from this seed instead of the system's.
constexpr std::uint64_t KIT_SEED = 29;

enum class Patterns { None, EveryChannelEvery16th, Busy };

// Pattern 0 with every channel's every step on (at the default rate of a
// 16th): eight hits on each 16th.
PatternSet every_channel_every_16th() {
    PatternSet set;
    for (auto& channel : set.patterns[0].channels)
        for (std::size_t s = 0; s < channel.length; ++s) {
            channel.steps[s].trigger = true;
            channel.steps[s].volume = 0.8f;
        }
    return set;
}

// The saved state of a new instance whose kit was drawn from KIT_SEED,
// playing `patterns`.
std::string seeded_kit_state(Patterns patterns) {
    std::shared_ptr<PluginParams> tree = build_params_default();
    PatchRng rng(KIT_SEED);
    build_initial_kit(*tree, rng);
    DrumParamsObject object(tree);
    const HostParamTable table(object.param_map());
    const std::string state = write_plugin_state(capture_plugin_state(table, object));
    switch (patterns) {
        case Patterns::None:
            return state;
        case Patterns::EveryChannelEvery16th:
            return test::state_with_patterns(state, every_channel_every_16th());
        case Patterns::Busy:
            return test::state_with_patterns(state, test::busy_pattern_set());
    }
    return state;
}

// One instance of the plug-in as a host runs it: the seeded kit on
// `patterns` loaded as a host's state, host sync on, activated at `rate` for
// blocks of `frames`, processing with a silent input and nine stereo outputs.
class BenchInstance {
public:
    BenchInstance(double rate, std::uint32_t frames, Patterns patterns) : rate_(rate), frames_(frames) {
        const auto* factory = library().factory;
        if (factory == nullptr) return;
        plugin_ = factory->create_plugin(factory, &BENCH_HOST, "com.varek.mirelo");
        plugin_->init(plugin_);
        const auto* params =
            static_cast<const clap_plugin_params_t*>(plugin_->get_extension(plugin_, CLAP_EXT_PARAMS));
        const auto* states =
            static_cast<const clap_plugin_state_t*>(plugin_->get_extension(plugin_, CLAP_EXT_STATE));

        Buffer kit{seeded_kit_state(patterns)};
        if (!states->load(plugin_, istream(kit))) {
            plugin_->destroy(plugin_);
            plugin_ = nullptr;
            return;
        }

        struct OneParam {
            clap_event_param_value_t event{};
            clap_input_events_t list{
                this, [](const clap_input_events_t*) { return 1u; },
                [](const clap_input_events_t* l, std::uint32_t) -> const clap_event_header_t* {
                    return &static_cast<OneParam*>(l->ctx)->event.header;
                }};
        } sync;
        sync.event.header = {sizeof sync.event, 0, CLAP_CORE_EVENT_SPACE_ID, CLAP_EVENT_PARAM_VALUE, 0};
        sync.event.param_id = host_param_id("host_sync");
        sync.event.value = 1.0;
        params->flush(plugin_, &sync.list, &none_.out);

        plugin_->activate(plugin_, rate, 1, frames);
        plugin_->start_processing(plugin_);
        storage_.assign(18, std::vector<float>(frames));
        for (std::size_t port = 0; port < 9; ++port) {
            pointers_[port] = {storage_[2 * port].data(), storage_[2 * port + 1].data()};
            outputs_[port].data32 = pointers_[port].data();
            outputs_[port].channel_count = 2;
        }
        silence_.assign(frames, 0.f);
        input_pointers_ = {silence_.data(), silence_.data()};
        input_.data32 = input_pointers_.data();
        input_.channel_count = 2;
    }
    ~BenchInstance() {
        if (plugin_ == nullptr) return;
        plugin_->stop_processing(plugin_);
        plugin_->deactivate(plugin_);
        plugin_->destroy(plugin_);
    }
    BenchInstance(const BenchInstance&) = delete;
    BenchInstance& operator=(const BenchInstance&) = delete;

    bool loaded() const { return plugin_ != nullptr; }

    // One block at 120 BPM, the transport playing (and moving on) or stopped.
    void run(bool playing) {
        clap_event_transport_t transport{};
        transport.header = {sizeof transport, 0, CLAP_CORE_EVENT_SPACE_ID, CLAP_EVENT_TRANSPORT, 0};
        transport.flags = CLAP_TRANSPORT_HAS_TEMPO | CLAP_TRANSPORT_HAS_BEATS_TIMELINE;
        if (playing) transport.flags |= CLAP_TRANSPORT_IS_PLAYING;
        transport.tempo = 120.0;
        transport.song_pos_beats = clap_beattime(std::llround(beats_ * double(CLAP_BEATTIME_FACTOR)));
        if (playing) beats_ += frames_ / rate_ * 2.0;
        clap_process_t process{};
        process.frames_count = frames_;
        process.transport = &transport;
        process.audio_inputs = &input_;
        process.audio_inputs_count = 1;
        process.audio_outputs = outputs_.data();
        process.audio_outputs_count = 9;
        process.in_events = &none_.in;
        process.out_events = &none_.out;
        benchmark::DoNotOptimize(plugin_->process(plugin_, &process));
        benchmark::ClobberMemory();
    }

private:
    double rate_;
    std::uint32_t frames_;
    double beats_ = 0.0;
    const clap_plugin_t* plugin_ = nullptr;
    NoEvents none_;
    std::vector<std::vector<float>> storage_;
    std::array<std::array<float*, 2>, 9> pointers_{};
    std::array<clap_audio_buffer_t, 9> outputs_{};
    std::vector<float> silence_;
    std::array<float*, 2> input_pointers_{};
    clap_audio_buffer_t input_{};
};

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

// An instance in a session that is not playing: the kit, the transport
// stopped, no notes, at 48 kHz in blocks of the argument's size. What every
// idle track of a project costs.
void BM_ClapIdle(benchmark::State& state) {
    constexpr double RATE = 48000.0;
    const auto frames = std::uint32_t(state.range(0));
    BenchInstance instance(RATE, frames, Patterns::None);
    if (!instance.loaded()) {
        state.SkipWithError("the plug-in library or the kit did not load");
        return;
    }
    // Past whatever the construction left ringing.
    for (std::uint32_t done = 0; done < 10 * 48000; done += frames) instance.run(false);
    for (auto _ : state) instance.run(false);
    count_realtime(state, RATE, frames);
}
BENCHMARK(BM_ClapIdle)->Arg(512)->Arg(64)->Unit(benchmark::kMicrosecond)->UseRealTime();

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

}  // namespace
}  // namespace varek

#endif  // VAREK_PLUGIN_PATH
