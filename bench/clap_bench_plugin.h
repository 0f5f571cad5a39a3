#pragma once
// The plug-in as the CLAP benchmarks load it: the built library (or another
// build's, named by VAREK_BENCH_PLUGIN, for before-and-after figures from
// one bench program), the seeded kit every playing and idle figure uses,
// and one instance as a host runs it.

#ifdef VAREK_PLUGIN_PATH

#include <benchmark/benchmark.h>
#include <dlfcn.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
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

namespace varek::clap_bench {

inline const clap_host_t BENCH_HOST = {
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
inline const char* plugin_path() {
    const char* other = std::getenv("VAREK_BENCH_PLUGIN");
    return other != nullptr && *other != '\0' ? other : VAREK_PLUGIN_PATH;
}

inline Library& library() {
    static Library loaded(plugin_path());
    return loaded;
}

// A state stream over a string.
struct Buffer {
    std::string bytes;
    std::size_t read = 0;
};
inline const clap_istream_t* istream(Buffer& b) {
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
inline PatternSet every_channel_every_16th() {
    PatternSet set;
    for (auto& channel : set.patterns[0].channels)
        for (std::size_t s = 0; s < channel.length; ++s) {
            channel.steps[s].trigger = true;
            channel.steps[s].volume = 0.8f;
        }
    return set;
}

// Other default kits, for the figures at rest, which depend on the effects
// a kit happens to draw: KIT_SEED and these.
constexpr std::array<std::uint64_t, 4> MORE_KIT_SEEDS = {1, 2, 3, 4};

// The saved state of a new instance whose kit was drawn from `seed`,
// playing `patterns`.
inline std::string seeded_kit_state(Patterns patterns, std::uint64_t seed = KIT_SEED) {
    std::shared_ptr<PluginParams> tree = build_params_default();
    PatchRng rng(seed);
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

// One instance of the plug-in as a host runs it: the kit drawn from `seed` on
// `patterns` loaded as a host's state, host sync on, activated at `rate` for
// blocks of `frames`, processing with a silent input and nine stereo outputs.
class BenchInstance {
public:
    // `host`: the host record the instance calls back (one that offers an
    // editor's run loop, say); it outlives the instance.
    BenchInstance(double rate, std::uint32_t frames, Patterns patterns, const clap_host_t* host = &BENCH_HOST,
                  std::uint64_t seed = KIT_SEED)
        : rate_(rate), frames_(frames) {
        const auto* factory = library().factory;
        if (factory == nullptr) return;
        plugin_ = factory->create_plugin(factory, host, "com.varek.mirelo");
        plugin_->init(plugin_);
        const auto* params =
            static_cast<const clap_plugin_params_t*>(plugin_->get_extension(plugin_, CLAP_EXT_PARAMS));
        const auto* states =
            static_cast<const clap_plugin_state_t*>(plugin_->get_extension(plugin_, CLAP_EXT_STATE));

        Buffer kit{seeded_kit_state(patterns, seed)};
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
    const clap_plugin_t* plugin() const { return plugin_; }

    // Between blocks, as a host's main thread: `events` through the
    // parameter extension's flush.
    void flush(const clap_input_events_t* events) {
        const auto* params =
            static_cast<const clap_plugin_params_t*>(plugin_->get_extension(plugin_, CLAP_EXT_PARAMS));
        params->flush(plugin_, events, &none_.out);
    }

    // The host's rate changes: processing stops, the instance is
    // deactivated and activated again at `rate`, and processing starts.
    void reactivate(double rate) {
        plugin_->stop_processing(plugin_);
        plugin_->deactivate(plugin_);
        rate_ = rate;
        plugin_->activate(plugin_, rate, 1, frames_);
        plugin_->start_processing(plugin_);
    }

    // One block at 120 BPM, the transport playing (and moving on) or
    // stopped; `events`, when given, are the block's input events.
    void run(bool playing, const clap_input_events_t* events = nullptr) {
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
        process.in_events = events != nullptr ? events : &none_.in;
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

}  // namespace varek::clap_bench

#endif  // VAREK_PLUGIN_PATH
