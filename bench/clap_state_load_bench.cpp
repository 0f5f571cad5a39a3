// How long a host's main thread spends in CLAP state.load for a state whose
// sixteen sample slots all name one long file (599 s at 192 kHz, just under
// the length a sample may have): the host waits that long before its next
// call. The samples decode after the call (the instance is destroyed once
// the call returns, abandoning a decode still running). Run it against an
// older build's library with VAREK_BENCH_PLUGIN for the figure before.

#include "clap_bench_plugin.h"

#ifdef VAREK_PLUGIN_PATH

#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

namespace varek {
namespace {

using namespace clap_bench;

// The long file in a folder of its own, written once per run and removed
// when the program ends; `file` is empty when sox is not there.
struct LongFile {
    std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("varek-bench-" + std::to_string(::getpid()));
    std::filesystem::path file;

    LongFile() {
        std::filesystem::create_directories(dir);
        const std::filesystem::path flac = dir / "long.flac";
        const std::string command = "sox -D -n -r 192000 -b 16 -c 1 '" + flac.string() +
                                    "' synth 1 sine 1000 vol 0.5 pad 0 598 2>/dev/null";
        if (std::system(command.c_str()) == 0) file = flac;
    }
    ~LongFile() {
        std::error_code ignored;
        std::filesystem::remove_all(dir, ignored);
    }
    LongFile(const LongFile&) = delete;
    LongFile& operator=(const LongFile&) = delete;
};

const std::filesystem::path& long_flac() {
    static const LongFile written;
    return written.file;
}

// The seeded kit's state with `file` in its first `slots` sample slots.
std::string state_naming(const std::filesystem::path& file, std::int64_t slots) {
    auto state = read_plugin_state(seeded_kit_state(Patterns::None));
    if (!state) return {};
    std::string paths = "[";
    for (std::int64_t slot = 0; slot < 16; ++slot) {
        if (slot > 0) paths.push_back(',');
        if (slot < slots) {
            paths.push_back('"');
            paths.append(file.string());
            paths.push_back('"');
        } else {
            paths.append("null");
        }
    }
    paths.push_back(']');
    state->fields["sample_paths"] = paths;
    return write_plugin_state(*state);
}

void BM_ClapStateLoadSixteenSlotsOneLongFile(benchmark::State& state) {
    const auto* factory = library().factory;
    if (factory == nullptr) {
        state.SkipWithError("the plug-in library did not load");
        return;
    }
    if (long_flac().empty()) {
        state.SkipWithError("sox could not write the long file");
        return;
    }
    const std::string text = state_naming(long_flac(), state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        const clap_plugin_t* plugin = factory->create_plugin(factory, &BENCH_HOST, "com.varek.mirelo");
        plugin->init(plugin);
        const auto* states =
            static_cast<const clap_plugin_state_t*>(plugin->get_extension(plugin, CLAP_EXT_STATE));
        Buffer bytes{text};
        state.ResumeTiming();
        const bool loaded = states->load(plugin, istream(bytes));
        state.PauseTiming();
        if (!loaded) state.SkipWithError("the state did not load");
        plugin->destroy(plugin);
        state.ResumeTiming();
    }
}
// Argument: the slots that name the file (0: the same state without samples).
// One iteration each: before the decode left the host's thread, one took
// minutes.
BENCHMARK(BM_ClapStateLoadSixteenSlotsOneLongFile)
    ->Arg(0)
    ->Arg(16)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->UseRealTime();

}  // namespace
}  // namespace varek

#endif  // VAREK_PLUGIN_PATH
