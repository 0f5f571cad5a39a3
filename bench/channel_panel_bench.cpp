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
#include <string>
#include <vector>

#include "editor/channel/channel_panel.h"
#include "editor/channel/fx_tabs.h"
#include "editor/channel/mix_fx_page.h"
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

// The mix and effects page alone with each effect tab (the argument) at its
// busiest: the reverb's full tail, the crusher's dither, the activity box
// animating, the spectral gate's bars all open with halos.
void BM_MixFxPageFrame(benchmark::State& state) {
    test::EditorHarness h;
    const std::size_t channel = 0;
    ChannelParams& channel_params = h.state().params->channels[channel];
    VoiceLayerParams& layer = channel_params.layer_a;
    use_every_slot(layer);
    FxParams& fx = layer.fx;
    fx.delay_send.set_plain_value(1.f);
    fx.delay_time.set_plain_value(50.f);
    fx.delay_feedback.set_plain_value(0.95f);
    fx.reverb_squeeze.set_plain_value(100.f);
    fx.reverb_decay.set_plain_value(100.f);
    fx.reverb_damp.set_plain_value(100.f);
    fx.reverb_pinch.set_plain_value(100.f);
    fx.chorus_depth.set_plain_value(1.f);
    fx.phaser_depth.set_plain_value(1.f);
    fx.ring_mod_mix.set_plain_value(1.f);
    fx.ring_mod_stereo.set_plain_value(1.f);
    fx.freq_shift_mix.set_plain_value(1.f);
    fx.eq_low_gain.set_plain_value(12.f);
    fx.eq_high_gain.set_plain_value(-12.f);
    fx.distort.set_plain_value(100.f);
    fx.distort_algo.set_plain_value(7.f);
    fx.bit_crush.set_plain_value(100.f);
    fx.bit_crush_mix.set_plain_value(0.5f);
    fx.bit_crush_dither.set_plain_value(1.f);
    fx.spectral_morph.set_plain_value(1.f);
    for (auto& word : h.state().live_meters->spectrum[channel]) word.store(0xF0FFC8FFu);
    h.memory().set(fx_tab_id(channel, false), std::uint8_t(state.range(0)));

    ModRingContext rings;
    rings.layer = &layer;
    auto body = [&](EditorContext& ui) {
        mix_fx_page(ui, MixFxInputs{channel, false, layer, h.setter(), rings, channel_params,
                                    *h.state().live_meters});
    };
    h.panel_frame(body);

    std::vector<double> cpu_micros;
    cpu_micros.reserve(1 << 16);
    for (auto _ : state) {
        const double cpu_start = thread_cpu_micros();
        h.panel_frame(body);
        cpu_micros.push_back(thread_cpu_micros() - cpu_start);
    }
    if (!cpu_micros.empty()) {
        state.counters["p50_cpu_us"] = percentile(cpu_micros, 50);
        state.counters["p99_cpu_us"] = percentile(cpu_micros, 99);
    }
    state.SetLabel(std::string(FX_TAB_LABELS[std::size_t(state.range(0))]));
}
BENCHMARK(BM_MixFxPageFrame)->DenseRange(0, int(FX_TAB_COUNT) - 1)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace varek
