// What the instrument costs while nothing, or little, happens, measured on
// the built plug-in library through its CLAP entry, as a host runs it: an
// audio thread paced to real time (48 kHz, 512-frame blocks), and for the
// editor a window of the host's own on a private X server (Mesa's software
// GL) driven by the host's run loop (the plug-in's 16 ms timer and the X
// connection's descriptor).
//
//   BM_EditorOpen/0  the editor open, the transport stopped, nobody touching it
//   BM_EditorOpen/1  the same while the transport plays the kit on every 16th
//   BM_EditorOpen/2  the transport playing patterns without a hit (only the
//                    sequencer's position moves)
//   BM_SilentInstances/N/0/S  N instances, activated, no blocks (a host
//                             that lets them sleep): their own threads only
//   BM_SilentInstances/N/1/S  the same with the paced audio thread
//                             processing every instance's silent blocks
// S 0: every instance holds the benches' seeded kit; otherwise instance i
// holds the default kit drawn from seed S + i, as in a session of
// instances that each drew their own.
//
// Counters, per second of wall time: frames drawn (swaps the X server
// received), the process's CPU in percent of a core (all its threads: GUI,
// Mesa's, audio, workers), the audio thread's share, and the X server's CPU.
// The library measured is this build's, or the one VAREK_BENCH_PLUGIN names.

#ifdef VAREK_PLUGIN_PATH

#include <benchmark/benchmark.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "buffer_swaps.h"
#include "clap/ext/gui.h"
#include "clap_bench_plugin.h"
#include "support/clap_test_host.h"
#include "support/gui_run_loop.h"
#include "support/x11_host_window.h"
#include "support/xvfb_display.h"

namespace varek::idle_cost_bench {
namespace {

using namespace std::chrono_literals;
using clap_bench::BenchInstance;
using clap_bench::Patterns;

constexpr double RATE = 48000.0;
constexpr std::uint32_t FRAMES = 512;
constexpr auto SETTLE = 1500ms;
constexpr auto MEASURE = 10s;

double seconds_of(clockid_t clock) {
    timespec now{};
    clock_gettime(clock, &now);
    return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

// CPU seconds of another process (user + system), from /proc.
double process_cpu_seconds(int pid) {
    if (pid <= 0) return 0.0;
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    const auto close = text.rfind(')');
    if (close == std::string::npos) return 0.0;
    std::vector<std::string> fields;
    std::string field;
    for (char c : text.substr(close + 2)) {
        if (c == ' ') {
            fields.push_back(field);
            field.clear();
        } else {
            field += c;
        }
    }
    // Fields 14 and 15 of the whole line: the 12th and 13th after the name.
    if (fields.size() < 13) return 0.0;
    return double(std::stoull(fields[11]) + std::stoull(fields[12])) / double(sysconf(_SC_CLK_TCK));
}

// A host's audio thread: each instance's block, every block period, on time.
class PacedAudio {
public:
    PacedAudio(std::vector<BenchInstance*> instances, bool playing)
        : instances_(std::move(instances)), playing_(playing), thread_([this] { run(); }) {}
    ~PacedAudio() {
        stop_.store(true);
        thread_.join();
    }
    // CPU seconds the thread has used so far.
    double cpu_seconds() const { return cpu_.load(); }

private:
    void run() {
        const auto period = std::chrono::nanoseconds(std::int64_t(1e9 * FRAMES / RATE));
        auto next = std::chrono::steady_clock::now();
        while (!stop_.load()) {
            for (BenchInstance* instance : instances_) instance->run(playing_);
            cpu_.store(seconds_of(CLOCK_THREAD_CPUTIME_ID));
            next += period;
            std::this_thread::sleep_until(next);
        }
    }

    std::vector<BenchInstance*> instances_;
    bool playing_;
    std::atomic<bool> stop_{false};
    std::atomic<double> cpu_{0.0};
    std::thread thread_;
};

// The clocks at one moment; the X server's only where a window is measured.
struct Sample {
    explicit Sample(bool with_display)
        : xvfb(with_display ? process_cpu_seconds(test::XvfbDisplay::shared().pid()) : 0.0) {}
    std::chrono::steady_clock::time_point wall = std::chrono::steady_clock::now();
    double cpu = seconds_of(CLOCK_PROCESS_CPUTIME_ID);
    double xvfb;
    std::uint64_t swaps = bench::buffer_swaps();
};

void report(benchmark::State& state, const Sample& start, const Sample& end, double audio_cpu,
            bool with_display) {
    const double wall = std::chrono::duration<double>(end.wall - start.wall).count();
    state.SetIterationTime(wall);
    state.counters["cpu_percent"] = 100.0 * (end.cpu - start.cpu) / wall;
    state.counters["audio_percent"] = 100.0 * audio_cpu / wall;
    if (!with_display) return;
    state.counters["frames_per_s"] = double(end.swaps - start.swaps) / wall;
    state.counters["xvfb_percent"] = 100.0 * (end.xvfb - start.xvfb) / wall;
}

void BM_EditorOpen(benchmark::State& state) {
    if (!test::XvfbDisplay::shared().ok()) {
        state.SkipWithError(test::XvfbDisplay::shared().error().c_str());
        return;
    }
    const bool playing = state.range(0) != 0;
    const Patterns patterns = state.range(0) == 1 ? Patterns::EveryChannelEvery16th : Patterns::None;
    test::ClapTestHost host;
    test::GuiRunLoop loop;
    test::X11HostWindow window(1300, 800);
    BenchInstance instance(RATE, FRAMES, patterns, host.host());
    if (!instance.loaded() || !window.ok()) {
        state.SkipWithError("the plug-in library, the kit or the host window did not load");
        return;
    }
    const clap_plugin_t* plugin = instance.plugin();
    host.attach_run_loop(loop, plugin);
    const auto* gui = static_cast<const clap_plugin_gui_t*>(plugin->get_extension(plugin, CLAP_EXT_GUI));
    clap_window_t parent{};
    parent.api = CLAP_WINDOW_API_X11;
    parent.x11 = window.window();
    if (gui == nullptr || !gui->create(plugin, CLAP_WINDOW_API_X11, false) || !gui->set_scale(plugin, 1.0) ||
        !gui->set_parent(plugin, &parent) || !gui->show(plugin)) {
        state.SkipWithError("the editor did not open");
        return;
    }
    {
        PacedAudio audio({&instance}, playing);
        loop.run_for(std::chrono::duration_cast<std::chrono::milliseconds>(SETTLE));
        for (auto _ : state) {
            const double audio_start = audio.cpu_seconds();
            const Sample start(true);
            loop.run_for(std::chrono::duration_cast<std::chrono::milliseconds>(MEASURE));
            const Sample end(true);
            report(state, start, end, audio.cpu_seconds() - audio_start, true);
        }
    }
    gui->destroy(plugin);
}
BENCHMARK(BM_EditorOpen)->Arg(0)->Arg(1)->Arg(2)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

void BM_SilentInstances(benchmark::State& state) {
    const auto count = std::size_t(state.range(0));
    const bool paced = state.range(1) != 0;
    std::vector<std::unique_ptr<BenchInstance>> instances;
    std::vector<BenchInstance*> handles;
    for (std::size_t i = 0; i < count; ++i) {
        const auto first_seed = std::uint64_t(state.range(2));
        const std::uint64_t seed = first_seed == 0 ? clap_bench::KIT_SEED : first_seed + i;
        instances.push_back(
            std::make_unique<BenchInstance>(RATE, FRAMES, Patterns::None, &clap_bench::BENCH_HOST, seed));
        if (!instances.back()->loaded()) {
            state.SkipWithError("the plug-in library or the kit did not load");
            return;
        }
        handles.push_back(instances.back().get());
    }
    std::optional<PacedAudio> audio;
    if (paced) audio.emplace(handles, false);
    std::this_thread::sleep_for(SETTLE);
    for (auto _ : state) {
        const double audio_start = audio ? audio->cpu_seconds() : 0.0;
        const Sample start(false);
        std::this_thread::sleep_for(MEASURE);
        const Sample end(false);
        report(state, start, end, audio ? audio->cpu_seconds() - audio_start : 0.0, false);
    }
}
BENCHMARK(BM_SilentInstances)
    ->Args({1, 0, 0})
    ->Args({1, 1, 0})
    ->Args({32, 0, 0})
    ->Args({32, 1, 0})
    ->Args({32, 1, 1})
    ->Args({32, 1, 101})
    ->Args({32, 1, 201})
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kSecond);

}  // namespace
}  // namespace varek::idle_cost_bench

#endif  // VAREK_PLUGIN_PATH
