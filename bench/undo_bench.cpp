// What a click costs the GUI thread for undo, the bracket included: the
// project text brought up to date at the press and at the release, and the
// step recorded when the project changed. Three clicks, each with the
// default song and with a full song (12 patterns x 8 channels x 64 steps,
// every step drawn at random, four parameter lanes per channel, a chain of
// 12 with automation):
//   - a click that changes nothing (the pattern editor held its set in the
//     press and release frames, as it does under the pointer);
//   - a click that toggles a step;
//   - a knob's drag, press to release, that moves one parameter.
// Each click is timed alone (p50_us, p99_us). Memory: what 100 steps of the
// edit hold besides the live project (undo_kb_per_step, undo_mb_100).

#include <benchmark/benchmark.h>

#include <chrono>
#include <set>
#include <vector>

#include "editor/live_project_text.h"
#include "editor/undo/undo_steps.h"
#include "frame_percentiles.h"
#include "project/project.h"
#include "support/editor/editor_harness.h"
#include "support/model_fixtures.h"

namespace varek::undo_bench {
namespace {

enum class Song { Default, Full };
enum class Click { Nothing, StepToggle, KnobDrag };

void fill_full_song(EditorState& state) {
    test::SeededRandom rng(12);
    {
        auto set = state.patterns->lock();
        for (std::size_t k = 0; k < 12; ++k) {
            for (ChannelPattern& channel : set->patterns[k].channels) {
                channel.length = 64;
                for (Step& step : channel.steps) step = test::random_step(rng);
                for (const LaneParam lane :
                     {LaneParam::Pan, LaneParam::Level, LaneParam::Pitch, LaneParam::Decay}) {
                    std::vector<float> values(64);
                    for (float& v : values) v = rng.uniform(0.f, 1.f);
                    channel.param_lanes[lane] = std::move(values);
                }
            }
        }
    }
    auto song = state.song->lock();
    for (std::uint64_t i = 0; i < 12; ++i) {
        song->append_chain_entry(i);
        song->set_channel_automation(i * 16, i % 8, std::nullopt, std::nullopt, lane_param_id(LaneParam::Pan),
                                     rng.uniform(-1.f, 1.f));
    }
}

struct Clicks {
    explicit Clicks(Song song) {
        if (song == Song::Full) fill_full_song(h.state());
        // The first text of the project is written once, when the editor
        // first needs it.
        live_project_snapshot(h.state());
    }

    // What the click changes between its press and its release.
    void change(Click click) {
        EditorState& s = h.state();
        ++n;
        switch (click) {
            case Click::Nothing:
                break;
            case Click::StepToggle: {
                auto set = s.patterns->lock();
                Step& step = set->patterns[n % 12].channels[(n / 12) % 8].steps[(n * 7) % 64];
                step.trigger = !step.trigger;
                break;
            }
            case Click::KnobDrag:
                s.params->channels[n % 8].layer_a.fx.reverb_size.set_plain_value(float(1 + n % 99));
                break;
        }
    }

    void click(Click kind) {
        EditorState& s = h.state();
        begin_gesture(s);
        // The pattern editor counts its set as changed in every frame with input.
        s.patterns->raise_revision();
        change(kind);
        end_gesture(s);
    }

    test::EditorHarness h;
    std::uint64_t n = 0;
};

void BM_UndoClick(benchmark::State& state, Song song, Click kind) {
    Clicks clicks(song);
    bench::time_frames(state, [&] { clicks.click(kind); });
    auto text = serialize_project(clicks.h.state().project_handles());
    state.counters["text_mb"] = text.ok() ? double(text->size()) / 1e6 : 0.0;
}

// The bytes that `steps` hold besides what the live project holds itself:
// each shared part once, and each step's list of parts.
std::size_t history_bytes(const std::vector<ProjectSnapshot>& steps, const ProjectSnapshot& live) {
    std::set<const CompressedText*> counted;
    for (const auto& part : live.parts()) counted.insert(part.get());
    std::size_t bytes = 0;
    for (const ProjectSnapshot& step : steps) {
        bytes += sizeof(ProjectSnapshot) + step.parts().capacity() * sizeof(ProjectSnapshot::Part);
        for (const auto& part : step.parts()) {
            // The text's bytes, the object and its shared count.
            if (counted.insert(part.get()).second)
                bytes += part->stored_bytes() + sizeof(CompressedText) + 32;
        }
    }
    return bytes;
}

void BM_UndoMemory(benchmark::State& state, Song song, Click kind) {
    std::size_t bytes = 0;
    for (auto _ : state) {
        Clicks clicks(song);
        std::vector<ProjectSnapshot> steps;
        for (int i = 0; i < 100; ++i) {
            steps.push_back(*live_project_snapshot(clicks.h.state()));
            clicks.change(kind);
        }
        bytes = history_bytes(steps, *live_project_snapshot(clicks.h.state()));
    }
    state.counters["undo_kb_per_step"] = double(bytes) / 100.0 / 1024.0;
    state.counters["undo_mb_100"] = double(bytes) / (1024.0 * 1024.0);
}

BENCHMARK_CAPTURE(BM_UndoClick, NothingDefaultSong, Song::Default, Click::Nothing)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_UndoClick, NothingFullSong, Song::Full, Click::Nothing)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_UndoClick, StepToggleDefaultSong, Song::Default, Click::StepToggle)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_UndoClick, StepToggleFullSong, Song::Full, Click::StepToggle)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_UndoClick, KnobDragDefaultSong, Song::Default, Click::KnobDrag)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_UndoClick, KnobDragFullSong, Song::Full, Click::KnobDrag)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_UndoMemory, StepToggleDefaultSong, Song::Default, Click::StepToggle)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK_CAPTURE(BM_UndoMemory, StepToggleFullSong, Song::Full, Click::StepToggle)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK_CAPTURE(BM_UndoMemory, KnobDragFullSong, Song::Full, Click::KnobDrag)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

}  // namespace
}  // namespace varek::undo_bench
