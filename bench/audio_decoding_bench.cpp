// Decoding speed of sample files, in seconds of audio decoded per second.
// The files (60 s of stereo noise and tones at 44.1 kHz) are made once with
// ffmpeg in a temporary folder.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "io/audio_decoding.h"

namespace {

// Length of each generated file in seconds; it must match duration=60 in the ffmpeg command. The
// rate counter multiplies it by the iteration count, so 30 decodes in 1.5 s report 60 × 30 / 1.5 =
// 1200 audio seconds per second.
constexpr double FILE_SECONDS = 60.0;

class DecodingFixtures {
public:
    DecodingFixtures() {
        char dir_template[] = "/tmp/varek-decode-bench-XXXXXX";
        // If mkdtemp fails, dir_ stays empty, no files are made and ok() reports false.
        if (!::mkdtemp(dir_template)) return;
        dir_ = dir_template;
        const std::string source =
            "ffmpeg -nostdin -y -loglevel error -f lavfi -i "
            "\"sine=frequency=220:duration=60,aformat=channel_layouts=stereo\" "
            "-f lavfi -i \"anoisesrc=duration=60:amplitude=0.2:sample_rate=44100\" "
            "-filter_complex \"[0][1]amix=inputs=2,aformat=channel_layouts=stereo\" -ar 44100 ";
        // One ffmpeg run per format, chosen by the extension. The "&& ok_" keeps a single failed
        // run from being overwritten by later successes.
        for (const char* name : {"bench.wav", "bench.flac", "bench.mp3"}) {
            const std::string command = source + "'" + (dir_ / name).string() + "'";
            ok_ = std::system(command.c_str()) == 0 && ok_;
        }
    }
    ~DecodingFixtures() {
        std::error_code ec;
        // The error_code overload keeps a failed removal from throwing out of the destructor.
        if (!dir_.empty()) std::filesystem::remove_all(dir_, ec);
    }
    bool ok() const { return ok_ && !dir_.empty(); }
    std::filesystem::path path(const char* name) const { return dir_ / name; }

private:
    std::filesystem::path dir_;
    bool ok_ = true;
};

const DecodingFixtures& fixtures() {
    // Function-local static: the files are generated on the first benchmark that asks for them,
    // then shared, and removed at program exit.
    static const DecodingFixtures files;
    return files;
}

void decode_file(benchmark::State& state, const char* name) {
    // The benchmark skips instead of timing when any file could not be made.
    if (!fixtures().ok()) {
        state.SkipWithError("ffmpeg could not make the fixture files");
        return;
    }
    const auto path = fixtures().path(name);
    for (auto _ : state) {
        auto audio = varek::load_audio_mono(path);
        if (!audio) {
            state.SkipWithError(audio.error().c_str());
            return;
        }
        // Keeps the decoded samples from being optimised away.
        benchmark::DoNotOptimize(audio->samples.data());
    }
    state.counters["audio_s_per_s"] = benchmark::Counter(
        FILE_SECONDS * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_DecodeWav60sStereo(benchmark::State& state) {
    decode_file(state, "bench.wav");
}
void BM_DecodeFlac60sStereo(benchmark::State& state) {
    decode_file(state, "bench.flac");
}
void BM_DecodeMp360sStereo(benchmark::State& state) {
    decode_file(state, "bench.mp3");
}

BENCHMARK(BM_DecodeWav60sStereo)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecodeFlac60sStereo)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecodeMp360sStereo)->Unit(benchmark::kMillisecond);

}  // namespace
