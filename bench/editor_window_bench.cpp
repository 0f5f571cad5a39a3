// The editor window's cost while nothing happens: an open window on a
// private X server, driven as a host drives it (a 16 ms timer, the X
// connection's descriptor), whose editor shows nothing moving. Reported as
// the process's CPU time over the wall time (all its threads, Mesa's
// included, and the host loop's own waking), and as the CPU time spent in
// the shell's calls alone; the goal is under 1 % of a core.

#include <benchmark/benchmark.h>
#include <poll.h>

#include <chrono>
#include <ctime>
#include <string>

#include "framework/gui/editor_shell.h"
#include "support/placeholder_editor.h"
#include "support/xvfb_display.h"

namespace varek {
namespace {

struct NoSetter final : ParamSetter {
    void begin_set_parameter(Param&) override {}
    void set_parameter_normalized(Param&, float) override {}
    void end_set_parameter(Param&) override {}
};

double cpu_seconds(clockid_t clock) {
    timespec now{};
    clock_gettime(clock, &now);
    return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

// A host's loop: the timer every 16 ms, the descriptor whenever it has input.
// Returns the CPU time spent inside the shell's calls.
double run_host_loop(EditorShell& shell, std::chrono::milliseconds duration) {
    double in_shell = 0.0;
    using clock = std::chrono::steady_clock;
    const auto end = clock::now() + duration;
    auto next_timer = clock::now();
    while (clock::now() < end) {
        // Rounded up: a wait cut to 0 ms would spin through the last
        // millisecond before every tick.
        const auto wait = std::chrono::ceil<std::chrono::milliseconds>(next_timer - clock::now());
        pollfd descriptor{shell.connection_fd(), POLLIN, 0};
        if (poll(&descriptor, 1, int(std::max<std::int64_t>(wait.count(), 0))) > 0) {
            const double start = cpu_seconds(CLOCK_THREAD_CPUTIME_ID);
            shell.on_fd();
            in_shell += cpu_seconds(CLOCK_THREAD_CPUTIME_ID) - start;
        }
        if (clock::now() >= next_timer) {
            const double start = cpu_seconds(CLOCK_THREAD_CPUTIME_ID);
            shell.on_timer();
            in_shell += cpu_seconds(CLOCK_THREAD_CPUTIME_ID) - start;
            next_timer += std::chrono::milliseconds(16);
        }
    }
    return in_shell;
}

void BM_IdleEditorWindow(benchmark::State& state) {
    if (!test::XvfbDisplay::shared().ok()) {
        state.SkipWithError(test::XvfbDisplay::shared().error().c_str());
        return;
    }
    test::PlaceholderEditor editor;
    NoSetter setter;
    EditorShell shell(editor, setter);
    shell.set_timer_driven(true);
    std::string error;
    if (!shell.open_top_level("idle", error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    shell.show();
    // The frames of opening and showing settle first.
    run_host_loop(shell, std::chrono::milliseconds(500));
    for (auto _ : state) {
        const std::uint64_t frames = shell.frames();
        const auto wall_start = std::chrono::steady_clock::now();
        const double cpu_start = cpu_seconds(CLOCK_PROCESS_CPUTIME_ID);
        const double in_shell = run_host_loop(shell, std::chrono::seconds(3));
        const double cpu = cpu_seconds(CLOCK_PROCESS_CPUTIME_ID) - cpu_start;
        const double wall =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - wall_start).count();
        state.SetIterationTime(wall);
        state.counters["cpu_percent"] = 100.0 * cpu / wall;
        state.counters["shell_cpu_percent"] = 100.0 * in_shell / wall;
        state.counters["frames"] = double(shell.frames() - frames);
    }
}
BENCHMARK(BM_IdleEditorWindow)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace varek
