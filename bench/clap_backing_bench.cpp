// What backing and releasing an instance's memory costs the host's main
// thread, which a host also draws its GUI on: the plug-in's calls as a host
// makes them when it opens a project, changes the rate and closes it.
//
//   BM_ClapActivateAndDestroy/R a new instance's first activation at R Hz
//                               (activate_ms), then its deactivation and
//                               destruction (destroy_ms); ms: both
//   BM_ClapRateChange           an active instance moved from 48 to 192 kHz
//                               (deactivate, activate); back_ms: to 48 kHz
//                               again
//   BM_ClapSixteenInstances     sixteen instances on one thread: activated
//                               at 48 kHz (activate_ms), switched to 192 kHz
//                               (switch_ms) and back (back_ms), destroyed
//                               (destroy_ms)
//   BM_ClapFirstInstanceInAFreshProcess  create_plugin and init of the first
//                               instance in a process that has just loaded
//                               the library (a child started for it);
//                               activate_ms: its first activation at 48 kHz,
//                               the process's first, which also maps the code
//                               an audio thread may run
//
// Wall time on the calling thread; each figure is the median of the rounds
// (max_ms: the slowest). Creation and the other calls around the timed ones
// are untimed. The library measured is this build's, or the one
// VAREK_BENCH_PLUGIN names.

#ifdef VAREK_PLUGIN_PATH

#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "clap_backing_child.h"
#include "clap_bench_plugin.h"

extern char** environ;

namespace varek::clap_backing_bench {
namespace {

using clap_bench::BENCH_HOST;
using clap_bench::library;
using Clock = std::chrono::steady_clock;

double ms_since(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// The median and the slowest of `rounds`, as counters named `name`_ms
// (plain "ms" for the main figure) and max_`name`_ms.
void report(benchmark::State& state, std::vector<double> rounds, const std::string& name = "") {
    if (rounds.empty()) return;
    std::sort(rounds.begin(), rounds.end());
    const std::string median = name.empty() ? "ms" : name + "_ms";
    state.counters[median] = rounds[rounds.size() / 2];
    state.counters["max_" + median] = rounds.back();
}

const clap_plugin_t* created() {
    const auto* factory = library().factory;
    if (factory == nullptr) return nullptr;
    const clap_plugin_t* plugin = factory->create_plugin(factory, &BENCH_HOST, "com.varek.mirelo");
    if (plugin != nullptr) plugin->init(plugin);
    return plugin;
}

constexpr std::uint32_t FRAMES = 512;

void BM_ClapActivateAndDestroy(benchmark::State& state) {
    const auto rate = double(state.range(0));
    std::vector<double> activation, destruction, both;
    for (auto _ : state) {
        const clap_plugin_t* plugin = created();
        if (plugin == nullptr) {
            state.SkipWithError("the plug-in library did not load");
            return;
        }
        auto start = Clock::now();
        const bool active = plugin->activate(plugin, rate, 1, FRAMES);
        activation.push_back(ms_since(start));
        start = Clock::now();
        if (active) plugin->deactivate(plugin);
        plugin->destroy(plugin);
        destruction.push_back(ms_since(start));
        both.push_back(activation.back() + destruction.back());
    }
    report(state, activation, "activate");
    report(state, destruction, "destroy");
    report(state, both);
}
BENCHMARK(BM_ClapActivateAndDestroy)
    ->Arg(44100)
    ->Arg(48000)
    ->Arg(96000)
    ->Arg(192000)
    ->Iterations(10)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// Deactivates every instance, then activates each at `rate`.
void switch_rate(const std::vector<const clap_plugin_t*>& plugins, double rate) {
    for (const clap_plugin_t* plugin : plugins) {
        plugin->deactivate(plugin);
        plugin->activate(plugin, rate, 1, FRAMES);
    }
}

void BM_ClapRateChange(benchmark::State& state) {
    std::vector<double> up, down;
    for (auto _ : state) {
        const clap_plugin_t* plugin = created();
        if (plugin == nullptr || !plugin->activate(plugin, 48000.0, 1, FRAMES)) {
            state.SkipWithError("the plug-in library did not load");
            return;
        }
        auto start = Clock::now();
        switch_rate({plugin}, 192000.0);
        up.push_back(ms_since(start));
        start = Clock::now();
        switch_rate({plugin}, 48000.0);
        down.push_back(ms_since(start));
        plugin->deactivate(plugin);
        plugin->destroy(plugin);
    }
    report(state, up);
    report(state, down, "back");
}
BENCHMARK(BM_ClapRateChange)->Iterations(10)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ClapSixteenInstances(benchmark::State& state) {
    constexpr std::size_t COUNT = 16;
    std::vector<double> activation, to_192k, to_48k, destruction;
    for (auto _ : state) {
        std::vector<const clap_plugin_t*> plugins;
        for (std::size_t k = 0; k < COUNT; ++k) plugins.push_back(created());
        if (std::count(plugins.begin(), plugins.end(), nullptr) > 0) {
            state.SkipWithError("the plug-in library did not load");
            return;
        }
        auto start = Clock::now();
        for (const clap_plugin_t* plugin : plugins) plugin->activate(plugin, 48000.0, 1, FRAMES);
        activation.push_back(ms_since(start));
        start = Clock::now();
        switch_rate(plugins, 192000.0);
        to_192k.push_back(ms_since(start));
        start = Clock::now();
        switch_rate(plugins, 48000.0);
        to_48k.push_back(ms_since(start));
        start = Clock::now();
        for (const clap_plugin_t* plugin : plugins) {
            plugin->deactivate(plugin);
            plugin->destroy(plugin);
        }
        destruction.push_back(ms_since(start));
    }
    report(state, activation, "activate");
    report(state, to_192k, "switch");
    report(state, to_48k, "back");
    report(state, destruction, "destroy");
}
BENCHMARK(BM_ClapSixteenInstances)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

struct FirstInstance {
    double create_ms = -1.0;
    double activate_ms = -1.0;
};

// A child of the bench program (clap_backing_child.h) loads the library and
// times the first create_plugin and init in its process, and the first
// activation.
FirstInstance first_instance_in_a_child() {
    int out[2];
    if (pipe(out) != 0) return {};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    std::string self = "/proc/self/exe";
    std::string flag(FIRST_INSTANCE_FLAG);
    std::string path(clap_bench::plugin_path());
    std::array<char*, 4> argv{self.data(), flag.data(), path.data(), nullptr};
    pid_t child = 0;
    const int spawned = posix_spawn(&child, self.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    std::string text;
    char chunk[256];
    for (ssize_t n; (n = read(out[0], chunk, sizeof chunk)) > 0;) text.append(chunk, std::size_t(n));
    close(out[0]);
    if (spawned != 0) return {};
    int status = 0;
    waitpid(child, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return {};
    FirstInstance measured;
    if (std::sscanf(text.c_str(), "%lf %lf", &measured.create_ms, &measured.activate_ms) != 2) return {};
    return measured;
}

void BM_ClapFirstInstanceInAFreshProcess(benchmark::State& state) {
    std::vector<double> creation, activation;
    for (auto _ : state) {
        const FirstInstance measured = first_instance_in_a_child();
        if (measured.create_ms < 0.0) {
            state.SkipWithError("the child could not create and activate an instance");
            return;
        }
        creation.push_back(measured.create_ms);
        activation.push_back(measured.activate_ms);
    }
    report(state, creation);
    report(state, activation, "activate");
}
BENCHMARK(BM_ClapFirstInstanceInAFreshProcess)->Iterations(5)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace varek::clap_backing_bench

#endif  // VAREK_PLUGIN_PATH
