// Step values from a file or a host state can be anything a float holds:
// whatever they are, the instrument plays finite audio.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>

#include "engine/offline/offline_renderer.h"
#include "params/plugin_params.h"
#include "support/dsp_probe.h"

namespace varek::step_values_render_test {
namespace {

// Infinity of both signs, with NaN and the finite ±3e38 (near the float maximum) below, covers the
// non-finite values and the finite ones whose arithmetic overflows.
constexpr float INF = std::numeric_limits<float>::infinity();

// Every step of every channel on with `change` applied; the left and right
// outputs of `frames` frames at `rate`.
std::vector<float> render_with(const std::function<void(Step&)>& change, float rate, std::size_t frames) {
    std::shared_ptr<PluginParams> params = build_params_default();
    auto song = std::make_shared<Guarded<Song>>();
    {
        // The lock lives only in this block, so it is released before the renderer reads the
        // patterns.
        auto set = params->patterns->lock();
        for (ChannelPattern& channel : set->patterns[0].channels)
            for (Step& step : channel.steps) {
                step.trigger = true;
                change(step);
            }
    }
    // The song plays only pattern 0, the one every step was changed in.
    song->lock()->patterns = {0};
    OfflineRenderer r(params, song, params->patterns, rate);
    std::vector<float> left(frames), right(frames);
    // Blocks are 512 frames and the last one is shorter: 6000 frames run as 11 full blocks (5632)
    // and one of 368.
    for (std::size_t done = 0; done < frames; done += 512) {
        const std::size_t n = std::min<std::size_t>(512, frames - done);
        r.engine->process_offline(std::span(left).subspan(done, n), std::span(right).subspan(done, n), 120.f);
    }
    // Right is appended after left, so one vector of 2 × frames holds both outputs for a single
    // finiteness check.
    left.insert(left.end(), right.begin(), right.end());
    return left;
}

TEST(StepValuesRender, EveryStepFieldAtAnyFloatPlaysFiniteAudio) {
    struct Field {
        const char* name;
        std::function<void(Step&, float)> set;
    };
    const Field fields[] = {
        {"probability", [](Step& s, float v) { s.probability = v; }},
        {"volume", [](Step& s, float v) { s.volume = v; }},
        {"pan", [](Step& s, float v) { s.pan = v; }},
        {"pitch_offset", [](Step& s, float v) { s.pitch_offset = v; }},
        {"micro_offset", [](Step& s, float v) { s.micro_offset = v; }},
        {"gate", [](Step& s, float v) { s.gate = v; }},
        {"mutation", [](Step& s, float v) { s.mutation = v; }},
        {"morph", [](Step& s, float v) { s.morph = v; }},
        {"sample_start_override", [](Step& s, float v) { s.sample_start_override = v; }},
        {"sample_end_override", [](Step& s, float v) { s.sample_end_override = v; }},
    };
    const float values[] = {INF, -INF, std::nanf(""), 3e38f, -3e38f};
    // Every field gets every value at both rates: 2 × 10 × 5 = 100 renders, each built from fresh
    // parameters.
    for (const float rate : {32000.f, 48000.f})
        for (const Field& field : fields)
            for (const float value : values) {
                // The lambda captures field and value by reference; it is only called inside
                // render_with, while both are alive.
                const auto out = render_with([&](Step& s) { field.set(s, value); }, rate, 6000);
                EXPECT_TRUE(test::all_finite(out)) << field.name << " = " << value << " at " << rate;
            }
}

}  // namespace
}  // namespace varek::step_values_render_test
