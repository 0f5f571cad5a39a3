// Importing a whole MicroTonic song preset as MicroTonic writes it (8 patches
// of 120 values with units, 12 patterns of 8 tracks with step strings and
// value lists, 16 sample paths), a loose line-format preset and one drum
// patch. The editor runs these on its own thread when a file is opened.

#include <benchmark/benchmark.h>

#include <string>

#include "patch/import/drum_patch_import.h"
#include "patch/import/preset_import.h"

namespace varek::patch_import_bench {
namespace {

// Every generated drum patch has this many ParamN entries, in both text formats.
constexpr int PATCH_VALUES = 120;

// Cycles the value forms by k % 4: a frequency, a time in milliseconds, a two-number ratio, and a
// plain word. For example, channel 3 with k = 4 writes Param4: "52.06 Hz", because 40 + 3 * 4 =
// 52, and k = 5 writes "35.57 ms".
void append_patch_values(std::string& text, int channel, const char* indent) {
    for (int k = 0; k < PATCH_VALUES; ++k) {
        text += indent;
        text += "Param" + std::to_string(k) + ": ";
        switch (k % 4) {
            case 0:
                text += '"';
                text += std::to_string(40 + channel * k);
                text += ".06 Hz\"\n";
                break;
            case 1:
                text += '"';
                text += std::to_string(k * 7);
                text += ".57 ms\"\n";
                break;
            case 2:
                text += "\"88.15 / 11.84\"\n";
                break;
            default:
                text += "\"Sine\"\n";
                break;
        }
    }
}

// Tab-indented, brace-nested text: a header with tempo, swing and step rate, then eight drum
// patches keyed "1" to "8", twelve patterns with eight tracks each, and sixteen sample paths.
std::string microtonic_song() {
    std::string text = "MicrotonicPresetV3: {\n\tTempo: 126.0\n\tSwing: 12.5\n\tStepRate: \"1/16\"\n";
    text += "\tDrumPatches: {\n";
    for (int channel = 1; channel <= 8; ++channel) {
        text += "\t\t\"" + std::to_string(channel) + "\": {\n";
        append_patch_values(text, channel, "\t\t\t");
        text += "\t\t}\n";
    }
    text += "\t}\n\tPatterns: {\n";
    // Twelve letters, 'a' through 'l', name the patterns.
    for (char letter = 'a'; letter < 'a' + 12; ++letter) {
        text += "\t\t";
        text += letter;
        text += ": {\n\t\t\tLength: 16\n\t\t\tChained: false\n";
        for (int channel = 1; channel <= 8; ++channel) {
            text += "\t\t\t\"" + std::to_string(channel) + "\": {\n";
            // Each track holds 16-step trigger and accent strings and 16-entry volume and roll
            // lists, identical on every track and in every pattern.
            text += "\t\t\t\tTriggers: \"#---#---#-#-#---\"\n\t\t\t\tAccents: \"#-------#-------\"\n";
            text +=
                "\t\t\t\tVolume: \"1, 0.5, 0.75, 1, 1, 0.5, 0.75, 1, 1, 0.5, 0.75, 1, 1, 0.5, 0.75, 1\"\n";
            text += "\t\t\t\tRolls: \"1,1,2,1,1,1,3,1,1,1,2,1,1,1,4,1\"\n\t\t\t}\n";
        }
        text += "\t\t}\n";
    }
    text += "\t}\n\tSamplePaths: {\n";
    for (int slot = 0; slot < 16; ++slot) {
        text += "\t\t\"" + std::to_string(slot) + "\": \"/home/user/samples/kit/hit" + std::to_string(slot) +
                ".wav\"\n";
    }
    text += "\t}\n}\n";
    return text;
}

// Key = value lines under eight [Channel N] headers. Every fourth value is the word Sine and the
// others are times, for example Param2 = 2.5 ms.
std::string line_song() {
    std::string text = "BPM = 128\nSwing = 10\n";
    for (int channel = 1; channel <= 8; ++channel) {
        text += "[Channel " + std::to_string(channel) + "]\n";
        for (int k = 0; k < PATCH_VALUES; ++k) {
            text += "Param" + std::to_string(k) + " = " +
                    (k % 4 == 3 ? "Sine" : std::to_string(k) + ".5 ms") + "\n";
        }
    }
    return text;
}

// A single patch at channel 1, so its frequencies come out as 40.06 Hz with every k that is a
// multiple of 4.
std::string microtonic_drum_patch() {
    std::string text = "MicrotonicDrumPatchV3: {\n";
    append_patch_values(text, 1, "\t");
    return text + "}\n";
}

// import is deduced per call site, since auto makes this a function template, so each benchmark
// passes its own lambda. The reported bytes equal the iteration count times the input length.
void run(benchmark::State& state, const std::string& text, auto import) {
    for (auto _ : state) {
        auto result = import(text);
        benchmark::DoNotOptimize(result);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}

void BM_ImportMicroTonicSongPreset(benchmark::State& state) {
    // The static builds the text once, outside timing, and keeps it for every later run of this
    // benchmark.
    static const std::string text = microtonic_song();
    run(state, text, [](const std::string& t) { return import_song_preset(t); });
}
BENCHMARK(BM_ImportMicroTonicSongPreset)->Unit(benchmark::kMicrosecond);

// The same import_song_preset entry point as the MicroTonic benchmark is fed the line format here.
void BM_ImportLineFormatSongPreset(benchmark::State& state) {
    static const std::string text = line_song();
    run(state, text, [](const std::string& t) { return import_song_preset(t); });
}
BENCHMARK(BM_ImportLineFormatSongPreset)->Unit(benchmark::kMicrosecond);

void BM_ImportMicroTonicDrumPatch(benchmark::State& state) {
    static const std::string text = microtonic_drum_patch();
    run(state, text, [](const std::string& t) { return import_drum_patch_text(t); });
}
BENCHMARK(BM_ImportMicroTonicDrumPatch)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace varek::patch_import_bench
