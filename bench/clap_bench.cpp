// The plug-in as a host meets it, through the CLAP ABI of the built library:
// how fast it plays (real-time factor of the default kit on busy patterns),
// how long a host's scan takes (load, entry init, descriptor) and how long
// creating an instance takes. Hosts warn when a scan passes 100 ms.

#ifdef VAREK_PLUGIN_PATH

#include <benchmark/benchmark.h>
#include <dlfcn.h>
#include <unistd.h>

#include <array>
#include <cmath>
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

Library& library() {
    static Library loaded(VAREK_PLUGIN_PATH);
    return loaded;
}

// State streams over a string.
struct Buffer {
    std::string bytes;
    std::size_t read = 0;
};
const clap_ostream_t* ostream(Buffer& b) {
    static thread_local clap_ostream_t s;
    s = {&b, [](const clap_ostream_t* st, const void* data, std::uint64_t size) -> std::int64_t {
             static_cast<Buffer*>(st->ctx)->bytes.append(static_cast<const char*>(data), size);
             return std::int64_t(size);
         }};
    return &s;
}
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

void BM_ClapPlayingBusyPatterns(benchmark::State& state) {
    constexpr double RATE = 48000.0;
    constexpr std::uint32_t FRAMES = 512;
    const auto* factory = library().factory;
    if (factory == nullptr) {
        state.SkipWithError("the plug-in library did not load");
        return;
    }
    const clap_plugin_t* plugin = factory->create_plugin(factory, &BENCH_HOST, "com.varek.mirelo");
    plugin->init(plugin);
    const auto* params =
        static_cast<const clap_plugin_params_t*>(plugin->get_extension(plugin, CLAP_EXT_PARAMS));
    const auto* states =
        static_cast<const clap_plugin_state_t*>(plugin->get_extension(plugin, CLAP_EXT_STATE));

    // Host sync on, the busy patterns through the state.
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
    NoEvents none;
    params->flush(plugin, &sync.list, &none.out);
    Buffer saved;
    states->save(plugin, ostream(saved));
    Buffer busy{test::state_with_patterns(saved.bytes, test::busy_pattern_set())};
    states->load(plugin, istream(busy));

    plugin->activate(plugin, RATE, 1, FRAMES);
    plugin->start_processing(plugin);
    std::vector<std::vector<float>> storage(18, std::vector<float>(FRAMES));
    std::array<std::array<float*, 2>, 9> pointers;
    std::array<clap_audio_buffer_t, 9> outputs{};
    for (std::size_t port = 0; port < 9; ++port) {
        pointers[port] = {storage[2 * port].data(), storage[2 * port + 1].data()};
        outputs[port].data32 = pointers[port].data();
        outputs[port].channel_count = 2;
    }
    std::array<float, FRAMES> silence{};
    std::array<float*, 2> input_pointers{silence.data(), silence.data()};
    clap_audio_buffer_t input{};
    input.data32 = input_pointers.data();
    input.channel_count = 2;

    double beats = 0.0;
    for (auto _ : state) {
        clap_event_transport_t transport{};
        transport.header = {sizeof transport, 0, CLAP_CORE_EVENT_SPACE_ID, CLAP_EVENT_TRANSPORT, 0};
        transport.flags =
            CLAP_TRANSPORT_HAS_TEMPO | CLAP_TRANSPORT_HAS_BEATS_TIMELINE | CLAP_TRANSPORT_IS_PLAYING;
        transport.tempo = 120.0;
        transport.song_pos_beats = clap_beattime(std::llround(beats * double(CLAP_BEATTIME_FACTOR)));
        beats += FRAMES / RATE * 2.0;
        clap_process_t process{};
        process.frames_count = FRAMES;
        process.transport = &transport;
        process.audio_inputs = &input;
        process.audio_inputs_count = 1;
        process.audio_outputs = outputs.data();
        process.audio_outputs_count = 9;
        process.in_events = &none.in;
        process.out_events = &none.out;
        benchmark::DoNotOptimize(plugin->process(plugin, &process));
        benchmark::ClobberMemory();
    }
    // Seconds of audio per second of processing: the real-time factor.
    state.counters["realtime_x"] =
        benchmark::Counter(double(state.iterations()) * FRAMES / RATE, benchmark::Counter::kIsRate);
    plugin->stop_processing(plugin);
    plugin->deactivate(plugin);
    plugin->destroy(plugin);
}
BENCHMARK(BM_ClapPlayingBusyPatterns)->Unit(benchmark::kMicrosecond)->UseRealTime();

// A host's scan of a library it has not loaded yet: each round loads a fresh
// copy of the file.
void BM_ClapScan(benchmark::State& state) {
    const auto dir = std::filesystem::temp_directory_path() / ("varek-scan-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    int round = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const auto copy = dir / ("scan" + std::to_string(round++) + ".clap");
        std::filesystem::copy_file(VAREK_PLUGIN_PATH, copy);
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
