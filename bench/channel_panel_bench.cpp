// The channel panel's frame on the host's GUI thread, headless, at its
// heaviest: every modulation slot of the edited layer in use (the oscillator
// knobs' destinations among them), parameter lanes in the pattern, and the
// spectrogram full of loud rows (about 9,900 cells). The budget of a whole
// editor frame is 4 ms at the 99th percentile; the counters give the median
// and the 99th percentile of the panel's frames.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <vector>

#include "editor/channel/channel_panel.h"
#include "support/editor/editor_harness.h"

namespace varek {
namespace {

// This thread's CPU time: on a loaded machine the wall clock also counts the
// time the scheduler gave to others.
double thread_cpu_micros() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e6 + double(now.tv_nsec) / 1e3;
}

double percentile(std::vector<double>& values, std::size_t per_cent) {
    std::sort(values.begin(), values.end());
    return values[std::min(values.size() - 1, values.size() * per_cent / 100)];
}

void use_every_slot(VoiceLayerParams& layer) {
    int dest = 1;
    auto fill = [&dest](ModSlots& slots) {
        for (ModSlot& slot : slots) {
            slot.dest.set_index(dest);
            slot.amt.set_plain_value(dest % 2 == 0 ? 50.f : -35.f);
            dest = dest % 108 + 1;
        }
    };
    fill(layer.lfo1.slots);
    fill(layer.lfo2.slots);
    fill(layer.me1.slots);
    fill(layer.me2.slots);
}

void BM_ChannelPanelFrame(benchmark::State& state) {
    test::EditorHarness h;
    std::size_t channel = 0;
    bool layer_b = false;
    use_every_slot(h.state().params->channels[channel].layer_a);
    {
        auto patterns = h.state().patterns->lock();
        ChannelPattern& pattern = patterns->patterns[0].channels[channel];
        for (std::uint8_t lane = 1; lane <= 100; ++lane) {
            pattern.param_lanes[LaneParam(lane)] = std::vector<float>(64, 0.5f);
        }
    }
    for (auto& word : h.state().live_meters->spectrum[channel]) word.store(0xF0FFC8FFu);
    h.state().params->seq_run.set_plain_value(1.f);

    auto body = [&](EditorContext& ui) { channel_panel(ui, h.state(), channel, h.setter(), layer_b); };
    for (int frame = 0; frame < 120; ++frame) h.panel_frame(body);  // the history is full

    std::vector<double> micros;
    std::vector<double> cpu_micros;
    micros.reserve(1 << 16);
    cpu_micros.reserve(1 << 16);
    std::uint64_t position = 0;
    for (auto _ : state) {
        h.state().play_position->store(position++);
        const auto start = std::chrono::steady_clock::now();
        const double cpu_start = thread_cpu_micros();
        h.panel_frame(body);
        cpu_micros.push_back(thread_cpu_micros() - cpu_start);
        micros.push_back(
            std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
    }
    if (!micros.empty()) {
        state.counters["p50_us"] = percentile(micros, 50);
        state.counters["p99_us"] = percentile(micros, 99);
        state.counters["p50_cpu_us"] = percentile(cpu_micros, 50);
        state.counters["p99_cpu_us"] = percentile(cpu_micros, 99);
    }
}
BENCHMARK(BM_ChannelPanelFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace varek
