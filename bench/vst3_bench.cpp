// The plug-in as a VST3 host meets it, through the VST3 ABI of the built
// library: how fast it plays through the VST3 wrapper (real-time factor of
// the drawn kit on busy patterns, to set beside the CLAP figure), how long a
// host's scan takes (load, module entry, factory and class infos) and how
// long listing the 7,187 parameters takes (hosts do it for every instance).

#ifdef VAREK_PLUGIN_PATH

#include <benchmark/benchmark.h>
#include <dlfcn.h>
#include <unistd.h>

#include <array>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "framework/params/host_param_id.h"
#include "framework/vst3/vst3_abi.h"
#include "support/busy_patterns.h"

namespace varek {
namespace {

// Loads one file of the plug-in library and holds its factory. factory stays null if dlopen fails,
// if either entry point is missing or if ModuleEntry returns false, and callers test factory to
// know whether the library can be used.
struct Module {
    void* handle = nullptr;
    v3_plugin_factory** factory = nullptr;

    explicit Module(const char* path) {
        // RTLD_NOW binds every symbol during the load, so a scan's time includes binding.
        // RTLD_LOCAL keeps each loaded copy's symbols out of the global namespace.
        handle = dlopen(path, RTLD_NOW | RTLD_LOCAL);
        if (handle == nullptr) return;
        auto entry = reinterpret_cast<bool (*)(void*)>(dlsym(handle, "ModuleEntry"));
        auto get = reinterpret_cast<v3_plugin_factory** (*)()>(dlsym(handle, "GetPluginFactory"));
        // ModuleEntry has to succeed before GetPluginFactory is called; when it fails the handle
        // stays open with no factory.
        if (entry == nullptr || get == nullptr || !entry(handle)) return;
        factory = get();
    }
    // The order matters: the factory is released while its code is still mapped, and ModuleExit
    // runs before dlclose unmaps the library.
    ~Module() {
        if (factory != nullptr) v3_cpp_obj_unref(factory);
        if (handle == nullptr) return;
        if (auto exit = reinterpret_cast<bool (*)()>(dlsym(handle, "ModuleExit"))) exit();
        dlclose(handle);
    }
};

// One instance is loaded on first use and kept for the whole process, so the play and listing
// benchmarks never time a load; the scan benchmark loads its own copies instead.
Module& module() {
    static Module loaded(VAREK_PLUGIN_PATH);
    return loaded;
}

// A host stream over a string (state save and load).
struct Stream {
    // funknown comes first, then the stream methods, so the table has the layout v3_cpp_obj
    // expects behind a v3_bstream**.
    struct Vtable : v3_funknown {
        v3_bstream stream;
    };
    // This must stay the first member, because get() reinterprets the Stream's address as a
    // pointer to this vtable pointer.
    const Vtable* vtable;
    std::string bytes;
    // Offset of the next byte the read callback hands out.
    std::size_t read = 0;

    static Stream& of(void* self) { return *static_cast<Stream*>(self); }
    v3_bstream** get() { return reinterpret_cast<v3_bstream**>(this); }
};

// query_interface answers no interface, and ref and unref return 1 without counting, since each
// Stream lives on the benchmark's stack. Reads copy at most what is left, writes append every
// byte, and seek and tell are not implemented.
const Stream::Vtable STREAM_VTABLE = {
    {[](void*, const v3_tuid, void**) { return v3_result(V3_NO_INTERFACE); }, [](void*) { return 1u; },
     [](void*) { return 1u; }},
    {
        [](void* self, void* buffer, std::int32_t size, std::int32_t* done) {
            auto& s = Stream::of(self);
            // With 10 bytes held and 4 already read, a request for 100 gives n = 6 and done = 6; a
            // later read gives 0.
            const std::size_t n = std::min(std::size_t(size), s.bytes.size() - s.read);
            std::memcpy(buffer, s.bytes.data() + s.read, n);
            s.read += n;
            *done = std::int32_t(n);
            return v3_result(V3_OK);
        },
        [](void* self, void* buffer, std::int32_t size, std::int32_t* done) {
            Stream::of(self).bytes.append(static_cast<const char*>(buffer), std::size_t(size));
            *done = size;
            return v3_result(V3_OK);
        },
        [](void*, std::int64_t, std::int32_t, std::int64_t*) { return v3_result(V3_NOT_IMPLEMENTED); },
        [](void*, std::int64_t*) { return v3_result(V3_NOT_IMPLEMENTED); },
    },
};

// The class id is the 16 characters of this literal, without its terminator.
const std::uint8_t* class_id() {
    return reinterpret_cast<const std::uint8_t*>("VarekDrumSynthVx");
}

// Makes a new component from the shared factory. It returns null if the library did not load or
// create_instance fails.
v3_component** create_component() {
    auto* factory = module().factory;
    if (factory == nullptr) return nullptr;
    void* obj = nullptr;
    if (v3_cpp_obj(factory)->create_instance(factory, class_id(), v3_component_iid, &obj) != V3_OK)
        return nullptr;
    return static_cast<v3_component**>(obj);
}

// Asks the component's object for another interface; other starts null, so a call that writes
// nothing yields null.
template <class T>
T** query(v3_component** component, const v3_tuid iid) {
    T** other = nullptr;
    v3_cpp_obj_query_interface(component, iid, &other);
    return other;
}

void BM_Vst3PlayingBusyPatterns(benchmark::State& state) {
    // RATE and FRAMES fix both the block and the real-time factor: each iteration plays 512 /
    // 48000 s, about 10.67 ms of audio.
    constexpr double RATE = 48000.0;
    constexpr std::int32_t FRAMES = 512;
    v3_component** component = create_component();
    if (component == nullptr) {
        state.SkipWithError("the plug-in library did not load");
        return;
    }
    auto** controller = query<v3_edit_controller>(component, v3_edit_controller_iid);
    auto** processor = query<v3_audio_processor>(component, v3_audio_processor_iid);

    // Host sync on, the busy patterns through the state.
    v3_cpp_obj(controller)->set_parameter_normalised(controller, host_param_id("host_sync"), 1.0);
    // The state is saved first and rebuilt with the busy patterns, so the patterns reach the
    // plug-in through set_state as a host's restore would send them.
    Stream saved{&STREAM_VTABLE, {}};
    v3_cpp_obj(component)->get_state(component, saved.get());
    Stream busy{&STREAM_VTABLE, test::state_with_patterns(saved.bytes, test::busy_pattern_set())};
    v3_cpp_obj(component)->set_state(component, busy.get());

    // setup_processing, then set_active, then set_processing, as a host does before calling
    // process; the teardown below reverses this order.
    v3_process_setup setup{V3_REALTIME, V3_SAMPLE_32, FRAMES, RATE};
    v3_cpp_obj(processor)->setup_processing(processor, &setup);
    v3_cpp_obj(component)->set_active(component, 1);
    v3_cpp_obj(processor)->set_processing(processor, 1);

    // Twenty mono buffers form ten stereo buses: bus 0 is the input and buses 1 to 9 are the nine
    // outputs. pointers must outlive the loop, because channel_buffers_32 points into it.
    std::vector<std::vector<float>> storage(20, std::vector<float>(FRAMES));
    std::array<std::array<float*, 2>, 10> pointers;
    std::array<v3_audio_bus_buffers, 10> buses{};
    for (std::size_t bus = 0; bus < 10; ++bus) {
        pointers[bus] = {storage[2 * bus].data(), storage[2 * bus + 1].data()};
        buses[bus].num_channels = 2;
        buses[bus].channel_buffers_32 = pointers[bus].data();
    }
    std::int64_t samples = 0;
    for (auto _ : state) {
        // A host that gives only its sample position: the wrapper derives the beat.
        v3_process_context context{};
        context.state = V3_PROCESS_CTX_PLAYING | V3_PROCESS_CTX_TEMPO_VALID;
        context.sample_rate = RATE;
        context.bpm = 120.0;
        // The position advances one block per call (0, 512, 1024, and so on), so the transport
        // looks continuous.
        context.project_time_in_samples = samples;
        samples += FRAMES;
        v3_process_data data{};
        data.symbolic_sample_size = V3_SAMPLE_32;
        data.nframes = FRAMES;
        data.num_input_buses = 1;
        data.inputs = &buses[0];
        data.num_output_buses = 9;
        data.outputs = &buses[1];
        data.ctx = &context;
        // These two calls keep process and its writes to the buffers from being dropped by the
        // optimiser.
        benchmark::DoNotOptimize(v3_cpp_obj(processor)->process(processor, &data));
        benchmark::ClobberMemory();
    }
    // Seconds of audio per second of processing: the real-time factor.
    state.counters["realtime_x"] =
        benchmark::Counter(double(state.iterations()) * FRAMES / RATE, benchmark::Counter::kIsRate);
    // Shown as a rate, realtime_x divides the audio seconds by the elapsed time: 1000 iterations
    // give 10.67 s of audio, and if they take 0.1 s the factor is about 107.
    v3_cpp_obj(processor)->set_processing(processor, 0);
    v3_cpp_obj(component)->set_active(component, 0);
    v3_cpp_obj_unref(processor);
    v3_cpp_obj_unref(controller);
    v3_cpp_obj_unref(component);
}
BENCHMARK(BM_Vst3PlayingBusyPatterns)->Unit(benchmark::kMicrosecond)->UseRealTime();

// Each iteration is one full listing: the count, then every index's info and normalised value.
void BM_Vst3ListParameters(benchmark::State& state) {
    v3_component** component = create_component();
    if (component == nullptr) {
        state.SkipWithError("the plug-in library did not load");
        return;
    }
    auto** controller = query<v3_edit_controller>(component, v3_edit_controller_iid);
    auto* c = v3_cpp_obj(controller);
    for (auto _ : state) {
        const std::int32_t count = c->get_parameter_count(controller);
        for (std::int32_t i = 0; i < count; ++i) {
            v3_param_info info;
            c->get_parameter_info(controller, i, &info);
            benchmark::DoNotOptimize(c->get_parameter_normalised(controller, info.param_id));
        }
    }
    v3_cpp_obj_unref(controller);
    v3_cpp_obj_unref(component);
}
BENCHMARK(BM_Vst3ListParameters)->Unit(benchmark::kMillisecond)->UseRealTime();

// A host's scan of a bundle it has not loaded yet: each round loads a fresh
// copy of the file and reads the factory and all three class infos.
void BM_Vst3Scan(benchmark::State& state) {
    // The directory name carries the process id so that concurrent runs don't collide. Each round
    // copies the library to a new name, because dlopen on a path already loaded returns the same
    // handle instead of loading again.
    const auto dir = std::filesystem::temp_directory_path() / ("varek-vst3-scan-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    int round = 0;
    for (auto _ : state) {
        // The file copy stays outside the timing.
        state.PauseTiming();
        const auto copy = dir / ("scan" + std::to_string(round++) + ".so");
        std::filesystem::copy_file(VAREK_PLUGIN_PATH, copy);
        state.ResumeTiming();
        {
            Module fresh(copy.c_str());
            if (fresh.factory == nullptr) {
                state.SkipWithError("the plug-in library did not load");
                // Leaving the loop early still reaches the remove_all below, which deletes this
                // round's copy.
                break;
            }
            auto* f = v3_cpp_obj(fresh.factory);
            v3_factory_info info;
            f->get_factory_info(fresh.factory, &info);
            v3_class_info c1;
            f->get_class_info(fresh.factory, 0, &c1);
            v3_plugin_factory_3** f3 = nullptr;
            v3_cpp_obj_query_interface(fresh.factory, v3_plugin_factory_3_iid, &f3);
            v3_class_info_2 c2;
            v3_cpp_obj(reinterpret_cast<v3_plugin_factory_2**>(f3))->get_class_info_2(f3, 0, &c2);
            v3_class_info_3 c3;
            v3_cpp_obj(f3)->get_class_info_utf16(f3, 0, &c3);
            // The query added a reference, which is released while the library is still loaded.
            v3_cpp_obj_unref(f3);
            benchmark::DoNotOptimize(c3);
            // The pause comes before the block closes, so the Module destructor (release,
            // ModuleExit, dlclose) and the file removal are not timed.
            state.PauseTiming();
        }
        std::filesystem::remove(copy);
        state.ResumeTiming();
    }
    std::filesystem::remove_all(dir);
}
// A fixed ten rounds, since each round copies and loads a whole library file.
BENCHMARK(BM_Vst3Scan)->Unit(benchmark::kMillisecond)->Iterations(10)->UseRealTime();

}  // namespace
}  // namespace varek

#endif  // VAREK_PLUGIN_PATH
