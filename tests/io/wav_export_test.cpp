// Audio export of the song into a WAV file, read back by our own bytes and by
// two independent readers (sox's soxi and Python's soundfile).

#include "engine/offline/wav_export.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <set>
#include <sstream>
#include <stdexcept>
#include <thread>

#include "engine/offline/offline_renderer.h"
#include "engine/sequencer/chain_length.h"
#include "io/wav_writer.h"
#include "io_test_tools.h"
#include "plugin/drum_plugin.h"
#include "project/project.h"
#include "support/abandon.h"
#include "support/dsp_probe.h"
#include "support/temp_dir.h"

namespace varek {
namespace {

using test::abandon;

namespace fs = std::filesystem;

// At 120 BPM a tick lasts 60 / 120 x 0.25 = 0.125 s, the formula export_frame_count is checked
// against below, so the 32 ticks of patterns 0 and 1 give 4 s before the fixed 2 s tail.
constexpr std::uint64_t FRAMES_2X16_AT_120 = 264600;  // (32 x 0.125 s + 2 s) x 44100

// A live instrument with a fixed kit, a song of patterns 0 and 1 (16 steps
// each) and hits on every channel.
struct Instrument {
    // Members are built in declaration order, so kit exists before plugin is constructed from it;
    // the fixed value 14 gives every Instrument the same kit.
    PatchRng kit{14};
    DrumPlugin plugin{kit};

    Instrument() {
        // The guard returned by lock() stays alive for the whole constructor, so all trigger
        // writes land in one locked section before the song chain is set.
        auto set = plugin.params->patterns->lock();
        // Channel c triggers steps c % 4, c % 4 + 4 and so on, four of its 16 steps: channels 0
        // and 4 hit 0, 4, 8 and 12, channels 3 and 7 hit 3, 7, 11 and 15.
        for (std::size_t p = 0; p < 2; ++p)
            for (std::size_t c = 0; c < 8; ++c)
                for (std::size_t s = c % 4; s < 16; s += 4)
                    set->patterns[p].channels[c].steps[s].trigger = true;
        // A chain of pattern 0 then pattern 1 lasts 32 ticks, which is what FRAMES_2X16_AT_120
        // assumes.
        plugin.song_store->lock()->patterns = {0, 1};
    }

    // The defaults give a 16-bit, 44.1 kHz file; progress is copied only when non-null, so
    // otherwise ExportOptions keeps its own default.
    Result<void> export_to(const fs::path& path, std::uint8_t format = EXPORT_FORMAT_PCM16,
                           std::uint32_t rate = 44100, ExportProgress progress = nullptr) {
        ExportOptions options;
        options.format = format;
        options.sample_rate = rate;
        if (progress) options.export_progress = progress;
        return export_wav(plugin.params, plugin.params->patterns, plugin.song_store, path, options);
    }
};

// Runs an outside reader with its output sent to peer.txt in dir; a nonzero exit returns a
// "failed: " string so the comparison fails showing the program name.
std::string output_of(const std::vector<std::string>& argv, const test::TempDir& dir) {
    const fs::path out = dir / "peer.txt";
    if (test::run_program(argv, out) != 0) return "failed: " + argv[0];
    std::string text = test::read_bytes(out);
    while (!text.empty() && text.back() == '\n') text.pop_back();
    return text;
}

std::vector<std::int16_t> pcm16_frames(const std::string& file) {
    // Skips the 44-byte plain WAV header of the 16-bit format and returns interleaved left and
    // right samples: a 1058444-byte file gives (1058444 - 44) / 2 = 529200 samples, 264600 stereo
    // frames.
    std::vector<std::int16_t> out((file.size() - 44) / 2);
    std::memcpy(out.data(), file.data() + 44, out.size() * 2);
    return out;
}

TEST(WavExport, TwoPatternsOfSixteenStepsAt120BpmInEveryFormat) {
    struct Case {
        std::uint8_t format;
        std::uintmax_t file_size;
        const char* bits;
        const char* encoding;
        const char* container;  // soundfile's name: the extensible form is "WAVEX"
        const char* subtype;
    };
    // Each size is the header plus 264600 frames x 2 channels x sample bytes: 44 + 1058400 for
    // 16-bit, and a 68-byte extensible header plus 1587600 or 2116800 for 24-bit and float.
    const Case cases[] = {
        {EXPORT_FORMAT_PCM16, 1058444, "16", "Signed Integer PCM", "WAV", "PCM_16"},
        {EXPORT_FORMAT_PCM24, 1587668, "24", "Signed Integer PCM", "WAVEX", "PCM_24"},
        {EXPORT_FORMAT_FLOAT32, 2116868, "32", "Floating Point PCM", "WAVEX", "FLOAT"},
        {7, 2116868, "32", "Floating Point PCM", "WAVEX", "FLOAT"},  // any other code writes float
    };
    test::TempDir dir;
    const fs::path script = dir / "info.py";
    test::write_bytes(script,
                      "import sys, soundfile as sf\n"
                      "i = sf.info(sys.argv[1])\n"
                      "print(i.format, i.samplerate, i.channels, i.frames, i.subtype)\n");
    Instrument live;
    for (const Case& c : cases) {
        const fs::path path = dir / ("song" + std::to_string(c.format) + ".wav");
        const Result<void> done = live.export_to(path, c.format);
        ASSERT_TRUE(done) << done.error();
        EXPECT_EQ(fs::file_size(path), c.file_size);
        // Same choice as the export makes by code: 0 is 16-bit, 1 is 24-bit and every other code,
        // such as 7, is float.
        const WavSampleFormat format = c.format == 0   ? WavSampleFormat::Pcm16
                                       : c.format == 1 ? WavSampleFormat::Pcm24
                                                       : WavSampleFormat::Float32;
        const std::string file = test::read_bytes(path);
        // Frames x 2 channels x bytes per sample, e.g. 264600 x 2 x 2 = 1058400 for 16-bit,
        // narrowed to the 32-bit size a WAV header holds.
        const auto data_bytes = std::uint32_t(FRAMES_2X16_AT_120 * 2 * wav_bytes_per_sample(format));
        // The exported header must match the writer's own header byte for byte, not only in the
        // fields the outside readers check.
        EXPECT_EQ(file.substr(0, wav_header_size(format)), wav_header(format, 44100, data_bytes));

        // soxi -r, -c, -b, -s and -e print the rate, channel count, bits per sample, samples per
        // channel and encoding, one value each.
        for (const auto& [flag, expected] : std::vector<std::pair<std::string, std::string>>{
                 {"-r", "44100"}, {"-c", "2"}, {"-b", c.bits}, {"-s", "264600"}, {"-e", c.encoding}})
            EXPECT_EQ(output_of({"soxi", flag, path.string()}, dir), expected)
                << flag << " format " << int(c.format);
        // soundfile names the extensible form "WAVEX", so only the 16-bit case reads as "WAV".
        EXPECT_EQ(output_of({"/usr/bin/python3", script.string(), path.string()}, dir),
                  std::string(c.container) + " 44100 2 264600 " + c.subtype);
    }
    // song0.wav is the 16-bit case; a peak above 1000 shows real audio, not only a correctly sized
    // file of silence.
    const std::vector<std::int16_t> frames = pcm16_frames(test::read_bytes(dir / "song0.wav"));
    EXPECT_GT(*std::max_element(frames.begin(), frames.end()), 1000) << "the song is heard";
}

TEST(WavExport, TheLengthIsTheChainInTicksPlusTwoSeconds) {
    PatternSet set;
    // Pattern 5 has channel 4 at StepRate::s8; the {5, 5} case's 64 ticks show this makes the
    // pattern last 32 ticks instead of 16.
    const Pattern s8 = [] {
        Pattern p = default_pattern();
        p.channels[4].step_rate = StepRate::s8;
        return p;
    }();
    set.patterns[5] = s8;
    set.patterns[12].channels[0].length = 64;  // the fill plays 16 ticks whatever its lengths
    struct Case {
        std::vector<std::uint64_t> chain;
        std::uint64_t ticks;
        float rate;
        std::uint64_t frames;
    };
    // Each frame count is (ticks x 0.125 s + 2 s) x rate: 64 ticks give 10 s x 44100 = 441000, 16
    // ticks give 4 s x 48000 = 192000, 48 ticks give 8 s x 96000 = 768000.
    const Case cases[] = {
        {{}, 0, 44100.f, 88200},  // an empty chain: two seconds of pattern 0
        {{0, 1}, 32, 44100.f, FRAMES_2X16_AT_120},
        {{5, 5}, 64, 44100.f, 441000},
        {{12}, 16, 48000.f, 192000},
        {{0, 12, 40}, 48, 96000.f, 768000},  // an entry naming no pattern lasts 16 silent ticks
    };
    for (const Case& c : cases) {
        Song song;
        song.patterns = c.chain;
        EXPECT_EQ(song_chain_ticks(song, set), c.ticks);
        EXPECT_EQ(export_frame_count(c.ticks, 120.f, c.rate), c.frames);
    }
    // Ten ticks at 90 BPM are 10 x 0.667 x 0.25 = 1.67 s plus 2 s; the expectation repeats the
    // same float steps and truncation so it can match exactly.
    EXPECT_EQ(export_frame_count(10, 90.f, 44100.f),
              std::uint64_t(44100.f * (10.f * (60.f / 90.f) * 0.25f + 2.f)));
    // A negative or NaN rate yields zero frames.
    EXPECT_EQ(export_frame_count(0, 120.f, -1.f), 0u);
    EXPECT_EQ(export_frame_count(0, 120.f, std::nanf("")), 0u);
}

TEST(WavExport, ProgressClimbsTo999ThenJumpsTo1001) {
    struct Case {
        std::uint64_t done, total;
        std::uint32_t per_mille;
    };
    // Per mille is done x 1000 / total rounded down and held at 999 until the end: 511 / 512 gives
    // 998.05, read as 998, and 512 / 512 would give 1000 but reads 999.
    const Case cases[] = {{0, 512, 0},     {1, 3, 333},           {511, 512, 998},
                          {512, 512, 999}, {264599, 264600, 999}, {264600, 264600, 999}};
    for (const Case& c : cases) EXPECT_EQ(export_progress_per_mille(c.done, c.total), c.per_mille) << c.done;

    test::TempDir dir;
    Instrument live;
    // Starts at 555, so the first polled value may be this leftover; the order check below starts
    // after the first element for that reason.
    const ExportProgress progress = std::make_shared<std::atomic<std::uint32_t>>(555);
    std::atomic<bool> finished{false};
    std::vector<std::uint32_t> seen;
    // Only this thread touches seen until join(), and join() orders its writes before the checks
    // read them, so seen needs no lock.
    std::thread window([&] {
        // Polls as the export window does, until the export has returned.
        while (!finished.load()) {
            const std::uint32_t v = progress->load();
            if (seen.empty() || seen.back() != v) seen.push_back(v);
        }
        // One more load after the export returned catches the final value, which the loop misses
        // if finished is set between its last load and its condition check.
        seen.push_back(progress->load());
    });
    const Result<void> done = live.export_to(dir / "p.wav", EXPORT_FORMAT_PCM16, 44100, progress);
    finished.store(true);
    window.join();
    ASSERT_TRUE(done) << done.error();
    EXPECT_EQ(seen.back(), EXPORT_PROGRESS_DONE);
    // 1000 never appears: progress goes from at most 999 straight to EXPORT_PROGRESS_DONE.
    EXPECT_EQ(std::count(seen.begin(), seen.end(), 1000u), 0);
    EXPECT_TRUE(std::is_sorted(seen.begin() + 1, seen.end())) << "never goes back";
    const auto before_done = std::find(seen.begin(), seen.end(), EXPORT_PROGRESS_DONE);
    // DONE must not be the first value seen, so there is an earlier value to compare against 999.
    ASSERT_NE(before_done, seen.begin());
    EXPECT_LE(*(before_done - 1), 999u);
}

TEST(WavExport, TheLiveSwitchesAndPatternsPlayNoPartAndRepeatExactly) {
    test::TempDir dir;
    Instrument live;
    SynthEngine& engine = *live.plugin.engine;
    // Every channel muted, channel 7 soloed, channel 0 disabled and fill on; the export still
    // sounds loud, so these live switches do not reach the render.
    for (std::size_t c = 0; c < 8; ++c) (*engine.mute)[c].store(true);
    (*engine.solo)[7].store(true);
    (*engine.enable)[0].store(false);
    engine.fill->store(true);
    ASSERT_TRUE(live.export_to(dir / "a.wav"));
    ASSERT_TRUE(live.export_to(dir / "b.wav"));
    const std::string a = test::read_bytes(dir / "a.wav");
    EXPECT_EQ(a, test::read_bytes(dir / "b.wav")) << "no randomness in the set: the same file twice";
    const std::vector<std::int16_t> frames = pcm16_frames(a);
    EXPECT_GT(*std::max_element(frames.begin(), frames.end()), 1000) << "live mute and solo are ignored";

    // Auto-randomization renders into the renderer's copy only.
    {
        auto set = live.plugin.params->patterns->lock();
        for (std::size_t c = 0; c < 8; ++c) {
            set->patterns[0].channels[c].auto_rand_lanes[c] = {true, 1, 0.f, 1.f, 1};
            set->patterns[0].channels[c].slice_boundaries = {{0.f, 50.f}, {50.f, 100.f}};
            set->patterns[0].channels[c].slice_auto_rand = {true, 1, 0.f, 1.f, 2};
        }
        // Three plays of pattern 0 are 48 ticks, 8 s, so the new file is longer than the 6 s one
        // and its size must differ.
        live.plugin.song_store->lock()->patterns = {0, 0, 0};
    }
    // A copy taken before the export; comparing after it shows the export wrote nothing back into
    // the live set.
    const PatternSet before = *live.plugin.params->patterns->lock();
    ASSERT_TRUE(live.export_to(dir / "a.wav"));  // replaces the earlier file
    EXPECT_EQ(*live.plugin.params->patterns->lock(), before);
    EXPECT_NE(test::read_bytes(dir / "a.wav").size(), a.size());
}

TEST(WavExport, TheRenderRunsAtTheFileRate) {
    test::TempDir dir;
    Instrument live;
    {
        auto set = live.plugin.params->patterns->lock();
        set->patterns[0] = default_pattern();
        set->patterns[0].channels[0].steps[8].trigger = true;  // one second into the song
        live.plugin.song_store->lock()->patterns = {0};
    }
    for (const std::uint32_t rate : {44100u, 48000u, 96000u}) {
        const fs::path path = dir / "rate.wav";
        ASSERT_TRUE(live.export_to(path, EXPORT_FORMAT_PCM16, rate));
        const std::vector<std::int16_t> frames = pcm16_frames(test::read_bytes(path));
        ASSERT_EQ(frames.size(), 2 * std::size_t(4 * rate));  // 16 ticks at 0.125 s, then 2 s
        // The index of the first nonzero sample is halved to give its stereo frame, since samples
        // alternate left and right.
        const auto first =
            std::size_t(std::find_if(frames.begin(), frames.end(), [](auto v) { return v != 0; }) -
                        frames.begin()) /
            2;
        // The onset must fall in [rate, rate + 64) frames, one second in at each rate, e.g.
        // [48000, 48064) at 48 kHz.
        EXPECT_GE(first, rate) << rate;
        EXPECT_LT(first, rate + 64) << rate;
    }
}

// The left channel of interleaved float frames, from `from` for `count` frames.
std::vector<float> left_side(const std::vector<float>& frames, std::size_t from, std::size_t count) {
    std::vector<float> out;
    // Stops at from + count or at the last frame, whichever comes first, so a window running past
    // the end returns fewer values.
    for (std::size_t f = from; f < from + count && 2 * f < frames.size(); ++f) out.push_back(frames[2 * f]);
    return out;
}

// Declared here because the tail test below uses it before its definition.
std::vector<float> float_frames(const std::string& file);

TEST(WavExport, TheTailRingsOutOnceAndTheFileEndsInSilence) {
    test::TempDir dir;
    Instrument live;
    {
        // One bar with one hit on channel 1: two seconds of song at 120 BPM.
        auto set = live.plugin.params->patterns->lock();
        set->patterns[0] = default_pattern();
        set->patterns[0].channels[0].steps[0].trigger = true;
        live.plugin.song_store->lock()->patterns = {0};
    }
    // Channel 0 is put back to default parameters, so the only change between the two renders is
    // the delay set below.
    live.plugin.params->channels[0] = default_channel_params();
    constexpr std::size_t RATE = 44100;
    // One bar of 16 ticks at 0.125 s is 2 s, 88200 frames; the file is that bar plus the 2 s tail,
    // 2 x BAR frames of two floats each.
    constexpr std::size_t BAR = 2 * RATE;
    constexpr std::size_t WINDOW = RATE / 10;
    const fs::path path = dir / "bar.wav";
    ASSERT_TRUE(live.export_to(path, EXPORT_FORMAT_FLOAT32));
    std::vector<float> frames = float_frames(test::read_bytes(path));
    ASSERT_EQ(frames.size(), 2 * 2 * BAR);
    const float hit = test::peak(left_side(frames, 0, WINDOW));
    ASSERT_GT(hit, 0.05f);
    // The first 100 ms of the tail must peak below 1% of the hit.
    EXPECT_LT(test::peak(left_side(frames, BAR, WINDOW)), hit / 100)
        << "the bar does not start again in the tail";

    // A delay that still sounds at the end fades out over the last 10 ms:
    // the file is the render itself up to there, then the render times a
    // line from 1 down to 0 on the last frame.
    for (VoiceLayerParams* layer :
         {&live.plugin.params->channels[0].layer_a, &live.plugin.params->channels[0].layer_b}) {
        // Full send and 0.95 feedback on both layers keep the delay audible at the end, as the
        // "still ringing" check confirms.
        layer->fx.delay_send.set_plain_value(1.f);
        layer->fx.delay_feedback.set_plain_value(0.95f);
    }
    ASSERT_TRUE(live.export_to(path, EXPORT_FORMAT_FLOAT32));
    frames = float_frames(test::read_bytes(path));
    ASSERT_EQ(frames.size(), 2 * 2 * BAR);
    // A second renderer on the same params, song and patterns produces the reference signal the
    // file is compared against.
    OfflineRenderer renderer(live.plugin.params, live.plugin.song_store, live.plugin.params->patterns,
                             float(RATE));
    // The reference render's engine is limited to 16 ticks, the length of the one-bar chain.
    renderer.engine->tick_limit = 16;
    std::vector<float> left(2 * BAR), right(2 * BAR);
    // Rendered in EXPORT_BLOCK_FRAMES blocks, the last one shortened by min(), since the
    // comparison below is exact.
    for (std::size_t done = 0; done < left.size(); done += EXPORT_BLOCK_FRAMES) {
        const std::size_t n = std::min(EXPORT_BLOCK_FRAMES, left.size() - done);
        renderer.engine->process_offline(std::span(left).subspan(done, n), std::span(right).subspan(done, n),
                                         120.f);
    }
    // 10 ms, 441 frames at 44.1 kHz.
    constexpr std::size_t FADE = RATE / 100;
    const std::size_t end = 2 * BAR;
    EXPECT_GT(test::peak(std::span(left).subspan(end - FADE - WINDOW, WINDOW)), hit / 100) << "still ringing";
    std::size_t differing = 0;
    for (std::size_t f = 0; f < end; ++f) {
        // Gain is 1 until the last FADE frames, then (end - 1 - f) / FADE: 440 / 441 on the first
        // faded frame and 0 on the last.
        const float gain = f + FADE < end ? 1.f : float(end - 1 - f) / float(FADE);
        // Exact float equality, so any frame that differs at all is counted.
        if (frames[2 * f] != left[f] * gain || frames[2 * f + 1] != right[f] * gain) ++differing;
    }
    EXPECT_EQ(differing, 0u);
    EXPECT_EQ(frames[2 * end - 2], 0.f);
    EXPECT_EQ(frames[2 * end - 1], 0.f);
}

// The float samples of an exported file.
std::vector<float> float_frames(const std::string& file) {
    // Samples start 8 bytes after the "data" id, past its 4-byte size field; a file without the id
    // yields an empty vector and a trailing partial sample is dropped by the division.
    const auto data = file.find("data");
    if (data == std::string::npos) return {};
    std::vector<float> out((file.size() - data - 8) / 4);
    std::memcpy(out.data(), file.data() + data + 8, out.size() * 4);
    return out;
}

TEST(WavExport, ProjectFilesWithOverflowingStepValuesExportFiniteAudio) {
    // The files are written as a save would write them, with one marker
    // value then replaced by the text under test (1e39 reads as infinity).
    struct Case {
        const char* field;
        const char* text;
        bool sounds;  // a volume below 0 plays as 0
    };
    // 3e38 still fits in a float, whose largest value is about 3.4e38, while 1e39 does not.
    const Case cases[] = {{"mutation", "3e38", true},
                          {"mutation", "1e39", true},
                          {"volume", "3e38", true},
                          {"volume", "-3e38", false}};
    test::TempDir dir;
    for (const Case& c : cases) {
        auto [input, output] = make_pattern_buffer();
        ProjectHandles project = default_project_handles(std::move(input));
        std::size_t steps = 0;
        {
            auto set = project.params->patterns->lock();
            for (ChannelPattern& channel : set->patterns[0].channels) {
                channel.length = 4;  // a short song: half a second and the tail
                for (Step& step : channel.steps) {
                    step.trigger = true;
                    // Counts every step of every channel, including those past length 4, since
                    // each carries the marker.
                    ++steps;
                    (std::string(c.field) == "volume" ? step.volume : step.mutation) = 0.375f;
                }
            }
        }
        project.song->lock()->patterns = {0};
        std::string text = serialize_project(project).value();
        const std::string marker = std::string("\"") + c.field + "\": 0.375";
        std::size_t replaced = 0;
        // Each search restarts at the replaced spot; the new text holds no marker, so the search
        // moves past it and counts each replacement once.
        for (auto at = text.find(marker); at != std::string::npos; at = text.find(marker, at), ++replaced)
            text.replace(at, marker.size(), std::string("\"") + c.field + "\": " + c.text);
        // Every step must have been replaced, otherwise some steps would still play the plain
        // 0.375.
        ASSERT_EQ(replaced, steps) << c.field;

        // A fresh buffer and project, so the load reads only the edited text and none of the state
        // built above.
        auto [fresh_input, fresh_output] = make_pattern_buffer();
        ProjectHandles loaded = default_project_handles(std::move(fresh_input));
        DirectParamSetter setter;
        ASSERT_TRUE(load_project(loaded, setter, text)) << c.field << " " << c.text;
        for (const std::uint32_t rate : {32000u, 48000u}) {
            ExportOptions options;
            options.format = EXPORT_FORMAT_FLOAT32;
            options.sample_rate = rate;
            const fs::path path = dir / "out.wav";
            ASSERT_TRUE(export_wav(loaded.params, loaded.params->patterns, loaded.song, path, options));
            const std::vector<float> frames = float_frames(test::read_bytes(path));
            // The song is 0.5 s plus the 2 s tail, 5 x rate floats, so more than 2 x rate shows
            // audio was written.
            ASSERT_GT(frames.size(), 2u * rate);
            EXPECT_TRUE(test::all_finite(frames)) << c.field << " " << c.text << " at " << rate;
            // A volume of -3e38 must give silence and every other case must be heard above 0.01.
            EXPECT_EQ(test::peak(frames) > 0.01f, c.sounds) << c.field << " " << c.text << " at " << rate;
        }
    }
}

TEST(WavExport, LongNamesLinksAndPrivateFilesAreWrittenAsTheUserLeftThem) {
    test::TempDir dir;
    Instrument live;
    // An empty chain gives only the 2 s tail, 88200 frames, which keeps the many exports below
    // short.
    live.plugin.song_store->lock()->patterns.clear();  // the shortest export: two seconds
    const auto is_wav = [](const fs::path& p) { return test::read_bytes(p).substr(0, 4) == "RIFF"; };

    // Names up to the 255 bytes a folder allows, multi-byte ones too.
    std::string accents;
    // 125 two-byte characters are 250 bytes, so with ".wav" the name is 254 bytes; the other names
    // are 255 and 237 bytes.
    for (int i = 0; i < 125; ++i) accents += "\xc3\xa9";  // "é"
    for (const std::string& name :
         {std::string(251, 'n') + ".wav", std::string(233, 'n') + ".wav", accents + ".wav"}) {
        const Result<void> done = live.export_to(dir / name);
        EXPECT_TRUE(done) << name.size() << ": " << done.error();
        EXPECT_TRUE(is_wav(dir / name)) << name.size();
    }

    // A link is written through: the file it leads to changes, the link stays.
    fs::create_directory(dir / "real");
    test::write_bytes(dir / "real" / "song.wav", "old");
    // Link targets are relative to dir; link-to-link reaches song.wav through link.wav, and
    // dangling names a file that does not exist yet.
    fs::create_symlink("real/song.wav", dir / "link.wav");
    fs::create_symlink("link.wav", dir / "link-to-link.wav");
    fs::create_symlink("real/new.wav", dir / "dangling.wav");
    for (const char* link : {"link.wav", "link-to-link.wav", "dangling.wav"}) {
        EXPECT_TRUE(live.export_to(dir / link)) << link;
        // Each link must still be a link after the export, not a regular file put in its place.
        EXPECT_TRUE(fs::is_symlink(dir / link)) << link;
    }
    EXPECT_TRUE(is_wav(dir / "real" / "song.wav"));
    // The dangling link's target is created by the export.
    EXPECT_TRUE(is_wav(dir / "real" / "new.wav"));

    // The old file's permission bits carry over to its replacement.
    const fs::path own = dir / "private.wav";
    // Modes 0600 and 0640; each replaced file must keep exactly the mode it had.
    for (const fs::perms mode : {fs::perms::owner_read | fs::perms::owner_write,
                                 fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read}) {
        test::write_bytes(own, "old");
        fs::permissions(own, mode);
        EXPECT_TRUE(live.export_to(own));
        EXPECT_EQ(fs::status(own).permissions(), mode);
        EXPECT_TRUE(is_wav(own));
    }
    // No temporary file is left anywhere.
    for (const auto& entry : fs::recursive_directory_iterator(dir.path()))
        EXPECT_FALSE(entry.path().filename().string().ends_with(".part")) << entry.path();
}

TEST(WavExport, FailuresReportTheirTextAndLeaveTheOldFile) {
    test::TempDir dir;
    const fs::path target = dir / "old.wav";
    fs::create_directory(dir / "folder");
    struct Case {
        const char* name;
        std::function<void(Instrument&)> prepare;
        fs::path path;
        std::uint32_t rate;
        std::uint8_t format;
        std::string error;
    };
    // Each case makes one step of the export fail: a lock given up, a rate of 0, a song too large
    // for the file, or a path that cannot be written.
    const Case cases[] = {
        {"song lock", [](Instrument& i) { abandon(*i.plugin.song_store); }, target, 44100, 0,
         "RwLock poisoned during export"},
        {"pattern lock", [](Instrument& i) { abandon(*i.plugin.params->patterns); }, target, 44100, 0,
         "Mutex poisoned during export"},
        {"rate", [](Instrument&) {}, target, 0, 0, "Unsupported export sample rate: 0"},
        {"past 4 GiB",
         [](Instrument& i) {
             // 44 x 1024 ticks at 120 BPM: 5634 s, 4.3 GB of float frames at 96 kHz.
             auto set = i.plugin.params->patterns->lock();
             // 44 x 1024 = 45056 ticks x 0.125 s + 2 s = 5634 s, and 5634 x 96000 x 2 channels x 4
             // bytes = 4326912000 bytes, past the 4294967296 a 32-bit size can hold.
             set->patterns[2].channels[0].length = 64;
             set->patterns[2].channels[0].step_rate = StepRate::s1;
             i.plugin.song_store->lock()->patterns = std::vector<std::uint64_t>(44, 2);
         },
         target, 96000, EXPORT_FORMAT_FLOAT32, WAV_TOO_LARGE_TEXT},
        {"no folder", [](Instrument&) {}, dir / "missing" / "x.wav", 44100, 0, "No such file or directory"},
        {"a folder in the way", [](Instrument&) {}, dir / "folder", 44100, 0, "Is a directory"},
    };
    for (const Case& c : cases) {
        // The target is rewritten on each pass, since every case must leave it unchanged.
        test::write_bytes(target, "the user's earlier export");
        // A new Instrument per case keeps one case's abandoned lock from reaching the next.
        Instrument live;
        c.prepare(live);
        const ExportProgress progress = std::make_shared<std::atomic<std::uint32_t>>(555);
        // Whatever the export prints to stderr on failure is captured and dropped.
        testing::internal::CaptureStderr();
        const Result<void> done = live.export_to(c.path, c.format, c.rate, progress);
        testing::internal::GetCapturedStderr();
        ASSERT_FALSE(done) << c.name;
        EXPECT_EQ(done.error(), c.error) << c.name;
        EXPECT_NE(progress->load(), EXPORT_PROGRESS_DONE)
            << c.name << ": the caller sets it next to the text";
        EXPECT_EQ(test::read_bytes(target), "the user's earlier export") << c.name;
        // The "a folder in the way" case must not remove or replace the folder.
        EXPECT_TRUE(fs::is_directory(dir / "folder")) << c.name;
        std::set<std::string> left;
        for (const auto& entry : fs::directory_iterator(dir.path()))
            left.insert(entry.path().filename().string());
        // Only the two entries set up here remain: no temporary file, and the "missing" folder is
        // not created.
        EXPECT_EQ(left, (std::set<std::string>{"old.wav", "folder"}))
            << c.name << ": no temporary file is left";
    }
}

TEST(WavExport, AStoppedExportEndsWithItsTextAndLeavesTheOldFile) {
    test::TempDir dir;
    const fs::path target = dir / "old.wav";
    test::write_bytes(target, "the user's earlier export");
    Instrument live;
    // stop is already true when export_wav starts, so the export cannot finish.
    const std::atomic<bool> stop{true};
    ExportOptions options;
    options.stop = &stop;
    const Result<void> done =
        export_wav(live.plugin.params, live.plugin.params->patterns, live.plugin.song_store, target, options);
    ASSERT_FALSE(done);
    EXPECT_EQ(done.error(), EXPORT_STOPPED_TEXT);
    EXPECT_EQ(test::read_bytes(target), "the user's earlier export");
    // The old file is the only entry left, so nothing the stopped export started remains.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), {}), 1);
}

}  // namespace
}  // namespace varek
