// The drawing bridge's per-block and per-frame costs: the audio thread's
// metrics update, the server's copy of a frame, writing it as JSON, and
// reading a page command.

#include <benchmark/benchmark.h>

#include "engine/synth/metrics.h"
#include "kalidraw/protocol/kalidraw_command.h"
#include "kalidraw/protocol/server_message.h"

namespace varek {
namespace {

// Fills channel c with scale * (c + 1) / 8, so with scale 0.9 channel 0 gets 0.1125 and channel 7
// gets 0.9: distinct, rising values rather than a flat array.
ChannelValues ramp(float scale) {
    ChannelValues values{};
    for (std::size_t c = 0; c < values.size(); ++c) values[c] = scale * static_cast<float>(c + 1) / 8.f;
    return values;
}

void BM_KalidrawMetricsUpdateBlock(benchmark::State& state) {
    KalidrawMetrics metrics;
    const ChannelValues peaks = ramp(0.9f);
    const ChannelValues rms = ramp(0.3f);
    std::uint64_t step = 0;
    for (auto _ : state) {
        // step % 8 walks the triggers across channels 0 to 7 in turn, and the pre-increment hands
        // update_block a step that starts at 1 and grows every iteration.
        metrics.record_trigger(step % 8, 0.8f);
        metrics.update_block(true, 120.f, 0, ++step, peaks, rms);
    }
}
BENCHMARK(BM_KalidrawMetricsUpdateBlock);

void BM_KalidrawMetricsFrameJson(benchmark::State& state) {
    KalidrawMetrics metrics;
    // One block is recorded before timing so that the frame serialized on every iteration carries
    // non-zero values.
    metrics.update_block(true, 123.4f, 2, 17, ramp(0.91f), ramp(0.33f));
    std::size_t bytes = 0;
    for (auto _ : state) {
        const std::string text = write_server_message(MetricsFrameMessage{metrics.to_frame()});
        // The sizes are summed across iterations to give the bytes-per-second figure.
        bytes += text.size();
        benchmark::DoNotOptimize(text.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(bytes));
}
BENCHMARK(BM_KalidrawMetricsFrameJson);

void BM_KalidrawCommandRead(benchmark::State& state) {
    // The id is 2^64 - 1, the largest unsigned 64-bit value, and "extra" holds nested array and
    // object values, so each parse covers the widest number and a member with nested content.
    const std::string text = R"({"type":"ping","id":18446744073709551615,"extra":[1,2,{"a":"b"}]})";
    for (auto _ : state) benchmark::DoNotOptimize(parse_kalidraw_command(text));
}
BENCHMARK(BM_KalidrawCommandRead);

}  // namespace
}  // namespace varek
