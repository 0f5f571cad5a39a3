// The sample row's load: the dialog on a worker thread, the decoded file's
// overview, path and sound landing in the chosen slot together, and nothing
// at all on a cancel or a file without samples. A real WAV file, loaded the
// way the button does, plays from the engine.

#include "editor/channel/load_sample_dialog.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "framework/note_event.h"
#include "support/child_process.h"
#include "support/editor/editor_harness.h"
#include "support/editor/play_notes.h"
#include "support/editor/scripted_dialogs.h"
#include "support/temp_dir.h"
#include "support/wait_until.h"

namespace varek {
namespace {

using test::chosen;
using test::ScriptedDialogs;

// The files the fake decoder knows, by name.
using FakeFiles = std::map<std::string, Result<MonoAudio>>;

// Tests load_sample_dialog and load_sample_click against ScriptedDialogs, which answers file
// requests from a queue, and a fake decoder that serves MonoAudio by file name only, failing for
// unknown names. A load asks FileDialogs for one file and decodes it on the dialogs' worker
// threads. It then writes the slot's overview and path and queues one AudioCommand, so tests call
// workers().join_all() before reading the shared stores and queue. Slots number 2 × channel +
// layer. The last test uses a real WAV made by sox and an EditorHarness to hear the loaded sample
// change the engine's output.
SampleFileDecoder decoder_of(const FakeFiles& files) {
    return [files](const std::filesystem::path& path) {
        const auto it = files.find(path.filename().string());
        return it != files.end() ? it->second : Result<MonoAudio>::failure("No such file or directory");
    };
}

// The rate defaults to 48 kHz for tests that don't care about it.
MonoAudio audio(std::vector<float> samples, float rate = 48000.f) {
    return MonoAudio{std::move(samples), rate};
}

// Each fixture holds one script, one FileDialogs built on the script's runner, and fresh shared
// targets, so every test starts with empty slots and an empty queue.
struct LoadFixture {
    ScriptedDialogs script;
    std::unique_ptr<FileDialogs> dialogs = std::make_unique<FileDialogs>(script.runner());
    SlotSampleTargets targets{std::make_shared<SampleOverviewStore>(), std::make_shared<SamplePaths>(),
                              std::make_shared<AudioCommandQueue>()};

    void load(std::size_t channel, std::size_t layer, const FakeFiles& files) {
        load_sample_dialog(*dialogs, SampleLoadJob{targets, channel, layer, decoder_of(files)});
    }
    // Loads run on worker threads, and joining them is what makes their writes visible before the
    // assertions read them.
    void finish() { dialogs->workers().join_all(); }
    // Drains the queue, so a second call returns only the commands queued since the first.
    std::vector<AudioCommand> commands() {
        std::vector<AudioCommand> out;
        AudioCommand c;
        while (targets.commands->try_dequeue(c)) out.push_back(c);
        return out;
    }
};

TEST(LoadSampleDialog, AsksForOneAudioFileAndFillsTheSlotOfChannelAndLayer) {
    LoadFixture f;
    std::vector<float> samples(1000, 0.25f);
    samples[0] = -0.5f;
    samples[767] = 0.125f;  // the last sample looked at
    std::fill(samples.begin() + 768, samples.end(), 1.f);
    f.script.answers = {chosen("/music/kick.wav")};
    f.load(7, 1, {{"kick.wav", audio(samples, 44100.f)}});
    f.finish();

    ASSERT_EQ(f.script.requests.size(), 1u);
    const DialogRequest& request = f.script.requests[0];
    EXPECT_EQ(request.kind, DialogKind::OpenFile);
    ASSERT_EQ(request.filters.size(), 1u);
    EXPECT_EQ(request.filters[0].name, "Audio");
    EXPECT_EQ(request.filters[0].extensions, (std::vector<std::string>{"wav", "mp3"}));

    // Slot 2 x 7 + 1. Buckets of 3 samples: the loud tail past 767 is not looked at.
    ASSERT_TRUE(f.targets.overviews->overviews[15]);
    const SampleOverview& overview = *f.targets.overviews->overviews[15];
    // 1000 samples over 256 buckets floors to 3 per bucket, covering the first 768. The peak there
    // is 0.5, from sample 0, so bucket 0 scales to 1 and buckets of 0.25 to 0.5. Had the 1.0 tail
    // counted, bucket 0 would read 0.5.
    EXPECT_FLOAT_EQ(overview[0], 1.f);
    EXPECT_FLOAT_EQ(overview[1], 0.5f);
    EXPECT_FLOAT_EQ(overview[255], 0.5f);
    EXPECT_EQ(f.targets.paths->paths[15], "/music/kick.wav");
    for (std::size_t slot = 0; slot < 15; ++slot) {
        EXPECT_FALSE(f.targets.overviews->overviews[slot]);
        EXPECT_FALSE(f.targets.paths->paths[slot]);
    }
    const auto commands = f.commands();
    ASSERT_EQ(commands.size(), 1u);
    EXPECT_EQ(commands[0].channel, 7u);
    EXPECT_EQ(commands[0].slot, 1u);
    // The command carries the layer as its slot, the file's own 44.1 kHz rate and every sample,
    // including the tail the overview skips; record stays false.
    EXPECT_EQ(commands[0].sample_rate, 44100.f);
    EXPECT_FALSE(commands[0].record);
    ASSERT_TRUE(commands[0].sample);
    EXPECT_EQ(*commands[0].sample, samples);
}

TEST(LoadSampleDialog, ShortAndSilentFilesGiveTheirOverviews) {
    std::vector<float> ramp(100);
    for (std::size_t i = 0; i < ramp.size(); ++i) ramp[i] = float(i + 1) / 200.f;
    struct Case {
        const char* name;
        std::vector<float> samples;
        float first, last_sample, past_end;  // overview[0], [n - 1] and [255]
    } cases[] = {
        {"ramp.wav", ramp, 0.01f, 1.f, 0.f},
        {"silence.wav", std::vector<float>(3000, 0.f), 0.f, 0.f, 0.f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LoadFixture f;
        f.script.answers = {chosen(c.name)};
        f.load(0, 0, {{c.name, audio(c.samples)}});
        f.finish();
        ASSERT_TRUE(f.targets.overviews->overviews[0]);
        const SampleOverview& overview = *f.targets.overviews->overviews[0];
        EXPECT_FLOAT_EQ(overview[0], c.first);
        // With fewer than 256 samples, each sample gets its own bucket. The ramp's 0.005 first
        // sample and 0.5 peak scale to 0.01 and 1, and buckets 100 to 255 stay 0. Silence has no
        // peak and must read 0 throughout.
        EXPECT_FLOAT_EQ(overview[std::min<std::size_t>(c.samples.size(), 256) - 1], c.last_sample);
        EXPECT_FLOAT_EQ(overview[255], c.past_end);
        if (c.samples.size() < 256) {
            EXPECT_TRUE(std::all_of(overview.begin() + std::ptrdiff_t(c.samples.size()), overview.end(),
                                    [](float v) { return v == 0.f; }));
        }
    }
}

TEST(LoadSampleDialog, ACancelAFailedDecodeOrAnEmptySampleChangesNothing) {
    LoadFixture f;
    // SampleOverview{0.5f} sets only the first value. Slot 3's old overview and path must survive
    // all three failed loads.
    const SampleOverview old_overview{0.5f};
    f.targets.overviews->overviews[3] = old_overview;
    f.targets.paths->paths[3] = "/old.wav";
    // Three answers for three loads: the empty DialogAnswer is a cancel, broken.wav is unknown to
    // the decoder, and empty.wav decodes to no samples.
    f.script.answers = {DialogAnswer{}, chosen("/broken.wav"), chosen("/empty.wav")};
    const FakeFiles files{{"empty.wav", audio(std::vector<float>{})}};
    for (int i = 0; i < 3; ++i) f.load(1, 1, files);
    f.finish();
    EXPECT_EQ(f.script.requests.size(), 3u);
    EXPECT_EQ(f.targets.overviews->overviews[3], old_overview);
    EXPECT_EQ(f.targets.paths->paths[3], "/old.wav");
    EXPECT_TRUE(f.commands().empty());
    // None of the three failures raises a notice; only refusals by name do.
    EXPECT_FALSE(f.dialogs->notice());
}

// A name that is not UTF-8 text would be stored repaired and never found
// again, and a sample past the instance's total would not fit: both are
// refused by name. Letters beyond ASCII in UTF-8 are kept as they are.
TEST(LoadSampleDialog, FilesThatCannotBeKeptAreRefusedWithANotice) {
    struct Case {
        std::string chosen;
        std::size_t frames;
        std::optional<std::string> notice;  // none: loaded
    };
    const std::string latin1 = "/music/caf\xE9.wav";
    const std::string utf8 = "/music/caf\xC3\xA9.wav";
    const Case cases[] = {
        {latin1, 10,
         "Sample not loaded: /music/caf?.wav: its name is not UTF-8 text, which a saved song cannot keep; "
         "rename the file"},
        {utf8, 10, std::nullopt},
        {"/music/long.wav", 2001,
         "Sample not loaded: /music/long.wav: " + std::string(HELD_SAMPLES_FULL_TEXT)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.chosen);
        LoadFixture f;
        // A limit of 2000 makes 2001 frames too many, while 10 frames fit.
        f.targets.overviews->held_limit = 2000;
        f.script.answers = {chosen(c.chosen)};
        // The fake file is keyed by the chosen path's file name, so each case's decoder finds its
        // own file.
        f.load(0, 1,
               {{std::filesystem::path(c.chosen).filename().string(),
                 audio(std::vector<float>(c.frames, 0.5f))}});
        f.finish();
        EXPECT_EQ(f.dialogs->notice(), c.notice);
        // A refused file queues no command and leaves slot 1's path empty. An accepted file stores
        // the chosen path byte for byte.
        EXPECT_EQ(f.commands().size(), c.notice ? 0u : 1u);
        EXPECT_EQ(f.targets.paths->paths[1], c.notice ? std::nullopt : std::optional(c.chosen));
    }
}

TEST(LoadSampleDialog, LoadsRacingIntoOneSlotEndWithOneFilesOverviewPathAndSound) {
    // File k has k + 1 samples, so its overview has k + 1 non-zero values.
    constexpr int LOADS = 24;
    FakeFiles files;
    LoadFixture f;
    for (int k = 0; k < LOADS; ++k) {
        const std::string name = std::to_string(k) + ".wav";
        files.emplace(name, audio(std::vector<float>(std::size_t(k) + 1, 0.5f)));
        f.script.answers.push_back(chosen("/" + name));
    }
    for (int k = 0; k < LOADS; ++k) f.load(2, 0, files);
    f.finish();

    ASSERT_TRUE(f.targets.overviews->overviews[4]);
    const SampleOverview& overview = *f.targets.overviews->overviews[4];
    const auto shown = std::count_if(overview.begin(), overview.end(), [](float v) { return v > 0.f; });
    ASSERT_TRUE(f.targets.paths->paths[4]);
    // The number of non-zero overview values is that file's k + 1, so the stored path must name k
    // = shown − 1.
    EXPECT_EQ(*f.targets.paths->paths[4], "/" + std::to_string(shown - 1) + ".wav");
    const auto commands = f.commands();
    ASSERT_EQ(commands.size(), std::size_t(LOADS));
    // The engine applies the commands in order: the last one is what sounds.
    EXPECT_EQ(commands.back().sample->size(), std::size_t(shown));
}

TEST(LoadSampleDialog, AWavFileLoadedThroughTheEditorsDialogsPlaysFromTheEngine) {
    test::TempDir dir;
    const std::filesystem::path file = dir / "thump.wav";
    // A 200 Hz square at half scale, 0.1 s long.
    const test::RunResult sox = test::run_program("/usr/bin/sox",
                                                  {"-n", "-r", "44100", "-b", "16", "-c", "1", file.string(),
                                                   "synth", "0.1", "square", "200", "vol", "0.5"},
                                                  {}, dir.path());
    // The test needs sox at that path and fails outright if the file can't be made.
    ASSERT_TRUE(sox.status == 0) << sox.error;

    ScriptedDialogs script;
    script.answers = {chosen(file)};
    test::EditorHarness::Options options;
    options.services.file_dialog = script.runner();
    test::EditorHarness h(options);
    constexpr std::size_t CHANNEL = 5;
    VoiceLayerParams& layer = h.plugin().params->channels[CHANNEL].layer_a;
    layer.noise.type.set_index(5);  // Sample
    layer.noise.level.set_value(1.f);
    const NoteEvent note = note_on_event(0, 0, std::uint8_t(36 + CHANNEL), 1.f);
    // hit plays the note in one block followed by 40 empty blocks, but returns only the first
    // block's output for comparison.
    const auto hit = [&] {
        std::vector<float> out = test::play_block(h.plugin(), std::span<const NoteEvent>(&note, 1));
        for (int i = 0; i < 40; ++i) test::play_block(h.plugin(), {});
        return out;
    };
    const std::vector<float> before = hit();

    // The click runs the same dialog with the editor's own state; joining the workers makes the
    // overview and path ready before they are read under their locks.
    load_sample_click(h.state(), CHANNEL, 0);
    h.state().dialogs->workers().join_all();
    {
        // Both stores are read under their own mutexes, because worker threads write them.
        std::lock_guard lock(h.state().sample_overviews->mutex);
        ASSERT_TRUE(h.state().sample_overviews->overviews[2 * CHANNEL]);
        // A square wave is loud from end to end.
        const SampleOverview& overview = *h.state().sample_overviews->overviews[2 * CHANNEL];
        EXPECT_FLOAT_EQ(*std::max_element(overview.begin(), overview.end()), 1.f);
        // A half-scale square normalizes to a peak of 1, and since it is loud throughout, no
        // bucket falls to 0.5 or below.
        EXPECT_GT(*std::min_element(overview.begin(), overview.end()), 0.5f);
    }
    {
        SamplePaths& paths = *h.plugin().params->sample_paths;
        std::lock_guard lock(paths.mutex);
        EXPECT_EQ(paths.paths[2 * CHANNEL], file.string());
    }

    // The engine takes the sample at its next block and the hit sounds of it.
    const std::vector<float> after = hit();
    double difference = 0.0;
    for (std::size_t i = 0; i < after.size(); ++i) difference += std::abs(double(after[i]) - before[i]);
    // A mean absolute difference above 0.01 per sample of the first block shows the engine picked
    // up the new sample by the next block.
    EXPECT_GT(difference / double(after.size()), 0.01);
}

}  // namespace
}  // namespace varek
