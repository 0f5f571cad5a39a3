// The project text of the default project, which the editor's undo history
// writes at the start and end of every gesture and reads back on undo:
// serialize_project (capture of all 16 layers, copies of every store and the
// text) and read_save_file, next to nlohmann-json dumping and parsing the
// same tree in the same run. load_project adds applying the record (about
// 5,000 parameter sets) and publishing the patterns.

#include <benchmark/benchmark.h>

#include <nlohmann/json.hpp>

#include "project/project.h"
#include "project/save_file_json.h"

namespace varek::project_file_bench {
namespace {

struct DefaultProject {
    DefaultProject() {
        auto [input, output] = make_pattern_buffer();
        project = default_project_handles(std::move(input));
        buffer_output.emplace(std::move(output));
        file = capture_project(project);
        text = save_file_text(file);
        tree = nlohmann::json::parse(text);
    }
    ProjectHandles project;
    std::optional<PatternBufferOutput> buffer_output;
    VarekSaveFile file;
    std::string text;
    nlohmann::json tree;
};

DefaultProject& fixture() {
    static DefaultProject p;
    return p;
}

void BM_SerializeProject(benchmark::State& state) {
    const ProjectHandles& project = fixture().project;
    std::size_t bytes = 0;
    for (auto _ : state) {
        auto text = serialize_project(project);
        bytes = text->size();
        benchmark::DoNotOptimize(text->data());
    }
    state.SetBytesProcessed(std::int64_t(bytes * state.iterations()));
}

void BM_CaptureProject(benchmark::State& state) {
    const ProjectHandles& project = fixture().project;
    for (auto _ : state) {
        VarekSaveFile file = capture_project(project);
        benchmark::DoNotOptimize(file.patterns.data());
    }
}

// Both writers append to one string that keeps its capacity, so the figures
// compare the writers, not the first touch of fresh pages.
void BM_WriteSaveFile(benchmark::State& state) {
    const VarekSaveFile& file = fixture().file;
    std::string text;
    for (auto _ : state) {
        text.clear();
        JsonWriter writer(text, JsonStyle::Pretty);
        write_save_file(writer, file);
        benchmark::DoNotOptimize(text.data());
    }
    state.SetBytesProcessed(std::int64_t(text.size() * state.iterations()));
}

void BM_NlohmannDumpSaveFile(benchmark::State& state) {
    const nlohmann::json& tree = fixture().tree;
    std::string text;
    for (auto _ : state) {
        text.clear();
        nlohmann::detail::serializer<nlohmann::json> serializer(
            nlohmann::detail::output_adapter<char, std::string>(text), ' ',
            nlohmann::json::error_handler_t::strict);
        serializer.dump(tree, true, false, 2);
        benchmark::DoNotOptimize(text.data());
    }
    state.SetBytesProcessed(std::int64_t(text.size() * state.iterations()));
}

void BM_ReadSaveFile(benchmark::State& state) {
    const std::string& text = fixture().text;
    for (auto _ : state) {
        auto file = read_save_file(text);
        if (!file) state.SkipWithError(file.error().c_str());
        benchmark::DoNotOptimize(file->patterns.data());
    }
    state.SetBytesProcessed(std::int64_t(text.size() * state.iterations()));
}

void BM_NlohmannParseSaveFile(benchmark::State& state) {
    const std::string& text = fixture().text;
    for (auto _ : state) {
        nlohmann::json parsed = nlohmann::json::parse(text);
        benchmark::DoNotOptimize(parsed.size());
    }
    state.SetBytesProcessed(std::int64_t(text.size() * state.iterations()));
}

void BM_LoadProject(benchmark::State& state) {
    DefaultProject& p = fixture();
    DirectParamSetter setter;
    for (auto _ : state) {
        auto loaded = load_project(p.project, setter, p.text);
        if (!loaded) state.SkipWithError(loaded.error().c_str());
    }
    state.SetBytesProcessed(std::int64_t(p.text.size() * state.iterations()));
}

BENCHMARK(BM_SerializeProject)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CaptureProject)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WriteSaveFile)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NlohmannDumpSaveFile)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadSaveFile)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NlohmannParseSaveFile)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadProject)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace varek::project_file_bench
