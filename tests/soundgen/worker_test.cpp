/*
 * Tests the sound-generation worker against a fake HTTP server: the order of save, decode, publish
 * and send, each failing step's error text, file naming from the prompt, the 256-point sample
 * overview, and the workers owner's connection test and cancel on destruction. JobFixture aims
 * each job at the fake server, a samples folder inside a temporary directory, and four shared
 * objects (overview store, path store, audio command queue, result queue) that the worker fills
 * and the tests then drain. Each job must leave exactly one result; on success its text is the
 * saved path, on failure an error message.
 */
#include "soundgen/generation_job.h"
#include "soundgen/sound_generation_workers.h"
#include "soundgen_test_support.h"
#include "support/fake_http_server.h"
#include "support/temp_dir.h"
#include "support/wait_until.h"
#include "util/whole_file.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <csignal>

#include <chrono>
#include <cmath>
#include <limits>

namespace varek {
namespace {

using test::FakeHttpServer;
using test::FakeReply;

// The time stamp of a "<stem>_<digits>.<extension>" file name, or -1.
long long stamp_of(const std::string& name, const std::string& stem, const std::string& extension) {
    const std::string head = stem + "_";
    const std::string tail = "." + extension;
    // At least one character must sit between stem and extension, and all of them must be digits:
    // "boom_1700.mp3" gives 1700, "boom_.mp3" gives -1.
    if (!name.starts_with(head) || !name.ends_with(tail) || name.size() <= head.size() + tail.size()) {
        return -1;
    }
    const std::string digits = name.substr(head.size(), name.size() - head.size() - tail.size());
    if (digits.find_first_not_of("0123456789") != std::string::npos) {
        return -1;
    }
    return std::stoll(digits);
}

// A job aimed at a fake server, saving into a temporary folder, with the
// shared stores and queues it reports into.
struct JobFixture {
    FakeHttpServer server;
    test::TempDir dir;
    // Shared pointers, so the job and the fixture see the same stores and queues.
    std::shared_ptr<SampleOverviewStore> overviews = std::make_shared<SampleOverviewStore>();
    std::shared_ptr<SamplePaths> paths = std::make_shared<SamplePaths>();
    std::shared_ptr<AudioCommandQueue> commands = std::make_shared<AudioCommandQueue>();
    std::shared_ptr<WorkerResultQueue> results = std::make_shared<WorkerResultQueue>();

    GenerationJob job(const std::string& prompt = "Punchy kick drum") {
        GenerationJob j;
        j.settings.api_key = "test-key";
        j.settings.base_url = server.base_url();
        // The samples folder does not exist yet; the worker creates it, as the undecodable-reply
        // test shows by listing it.
        j.settings.samples_dir_override = (dir / "samples").string();
        j.prompt = prompt;
        j.output_format = OutputFormat::Pcm44100;
        // Channel 2 and slot 1 map to store index 2 × 2 + 1 = 5, checked throughout.
        j.target_channel = 2;
        j.target_slot = 1;
        j.sample_overviews = overviews;
        j.sample_paths = paths;
        j.commands = commands;
        j.results = results;
        return j;
    }

    WorkerResult only_result() {
        WorkerResult r;
        // EXPECT rather than ASSERT, so a missing result still returns a default one whose checks
        // then fail too.
        EXPECT_TRUE(results->try_dequeue(r));
        WorkerResult extra;
        EXPECT_FALSE(results->try_dequeue(extra)) << "one result per job";
        return r;
    }

    std::vector<AudioCommand> sent_commands() {
        std::vector<AudioCommand> out;
        AudioCommand c;
        while (commands->try_dequeue(c)) out.push_back(c);
        return out;
    }
};

TEST(SoundGenerationWorker, SavesDecodesStoresAndSendsInThatOrder) {
    JobFixture f;
    std::vector<short> frames(1024);
    // Alternating -8192 and 16384; with 1024 samples each overview bucket holds 4, so bucket 0
    // peaks at 16384 and is divided by the overall peak 32767.
    for (std::size_t i = 0; i < frames.size(); ++i) frames[i] = static_cast<short>(i % 2 ? 16384 : -8192);
    frames[1023] = 32767;  // the loudest sample sits in the last bucket
    const std::string wav = test::make_wav_16(frames, 1, 48000);
    f.server.set_reply({FakeReply::Mode::Answer, 200, wav, {}});

    auto job = f.job("Punchy, \"hard\" kick / 909!");
    bool decoded = false;
    job.decode = [&](const std::filesystem::path& path) {
        // At decode time the file is complete and nothing has been published yet.
        EXPECT_EQ(test::read_file(path), wav);
        EXPECT_FALSE(f.overviews->overviews[5]);
        EXPECT_FALSE(f.paths->paths[5]);
        EXPECT_EQ(f.commands->size_approx(), 0u);
        decoded = true;
        // The test's own decode runs the real loader, so the checks below see real sample data.
        return load_audio_mono(path);
    };
    const auto before = std::chrono::system_clock::now();
    run_sound_generation(job);
    const auto after = std::chrono::system_clock::now();
    ASSERT_TRUE(decoded);

    const WorkerResult result = f.only_result();
    ASSERT_TRUE(result.success) << result.text;
    const std::filesystem::path saved = result.text;
    EXPECT_EQ(saved.parent_path(), f.dir / "samples");
    // Punctuation is dropped and spaces become underscores; removing the slash leaves two spaces
    // between "kick" and "909", hence two underscores.
    const auto stamp = stamp_of(saved.filename().string(), "Punchy_hard_kick__909", "wav");
    ASSERT_GE(stamp, 0) << saved;
    EXPECT_GE(stamp, std::chrono::duration_cast<std::chrono::seconds>(before.time_since_epoch()).count());
    EXPECT_LE(stamp, std::chrono::duration_cast<std::chrono::seconds>(after.time_since_epoch()).count());
    EXPECT_EQ(test::read_file(saved), wav);

    // Slot 2 x channel 2 + 1 = 5.
    EXPECT_EQ(f.paths->paths[5], saved.string());
    ASSERT_TRUE(f.overviews->overviews[5]);
    const auto& overview = *f.overviews->overviews[5];
    EXPECT_FLOAT_EQ(overview[0], 16384.f / 32767.f);
    EXPECT_FLOAT_EQ(overview[255], 1.f);
    const auto commands = f.sent_commands();
    ASSERT_EQ(commands.size(), 1u);
    EXPECT_EQ(commands[0].channel, 2u);
    EXPECT_EQ(commands[0].slot, 1u);
    // The rate comes from the decoded file (48000), not from the requested 44100 format.
    EXPECT_EQ(commands[0].sample_rate, 48000.f);
    EXPECT_FALSE(commands[0].record);
    ASSERT_EQ(commands[0].sample->size(), 1024u);
    // Command samples divide by 32768: 16384 gives 0.5, while the overview divided by the peak.
    EXPECT_FLOAT_EQ((*commands[0].sample)[1], 0.5f);
    EXPECT_FLOAT_EQ((*commands[0].sample)[1023], 32767.f / 32768.f);

    const auto requests = f.server.requests();
    ASSERT_EQ(requests.size(), 1u);
    // Pcm44100 is sent as the query value pcm_44100.
    EXPECT_EQ(requests[0].target, "/v1/sound-generation?output_format=pcm_44100");
}

TEST(SoundGenerationWorker, UndecodableReplyIsReportedAndTheFileKept) {
    JobFixture f;
    f.server.set_reply({FakeReply::Mode::Answer, 200, "<html>error page</html>", {}});
    auto job = f.job("boom");
    // An mp3 format makes the saved file end in .mp3 whatever the bytes are.
    job.output_format = OutputFormat::Mp3_44100_128;
    run_sound_generation(job);

    const WorkerResult result = f.only_result();
    EXPECT_FALSE(result.success);
    const std::string prefix = "Audio decode failed: ";
    // The prefix must be followed by the decoder's own message.
    EXPECT_TRUE(result.text.starts_with(prefix) && result.text.size() > prefix.size()) << result.text;
    std::vector<std::filesystem::path> files;
    for (const auto& e : std::filesystem::directory_iterator(f.dir / "samples")) files.push_back(e.path());
    ASSERT_EQ(files.size(), 1u);
    EXPECT_GE(stamp_of(files[0].filename().string(), "boom", "mp3"), 0) << files[0];
    EXPECT_EQ(test::read_file(files[0]), "<html>error page</html>");
    EXPECT_FALSE(f.overviews->overviews[5]);
    EXPECT_FALSE(f.paths->paths[5]);
    EXPECT_TRUE(f.sent_commands().empty());
}

TEST(SoundGenerationWorker, EachFailingStepReportsItsText) {
    JobFixture f;
    // Every case gets 401 unless it swaps the reply itself, as the third does.
    f.server.set_reply({FakeReply::Mode::Answer, 401, "", {}});
    struct Case {
        const char* what;
        std::function<void(GenerationJob&)> change;
        std::string text_start;
    };
    const Case cases[] = {
        {"no key", [](GenerationJob& j) { j.settings.api_key = "   "; }, "API key not configured"},
        {"service error", [](GenerationJob&) {}, "Invalid API key (401 Unauthorized)"},
        {"folder under a file",
         [&](GenerationJob& j) {
             // A plain file at a-file makes a-file/sub impossible to create.
             ASSERT_FALSE(write_whole_file(f.dir / "a-file", "x"));
             j.settings.samples_dir_override = (f.dir / "a-file" / "sub").string();
             f.server.set_reply({FakeReply::Mode::Answer, 200, "data", {}});
         },
         "Cannot create samples directory: "},
    };
    for (const auto& c : cases) {
        auto job = f.job();
        c.change(job);
        run_sound_generation(job);
        const WorkerResult r = f.only_result();
        EXPECT_FALSE(r.success) << c.what;
        EXPECT_TRUE(r.text.starts_with(c.text_start)) << c.what << ": " << r.text;
    }
    EXPECT_TRUE(f.sent_commands().empty());
}

// Writes past `bytes` fail as on a full disk while it lives.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        ::getrlimit(RLIMIT_FSIZE, &old_limit_);
        // With SIGXFSZ ignored, a write past the limit fails with an error instead of ending the
        // process.
        old_handler_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = old_limit_;
        // Only the soft limit is lowered; the hard limit stays, so the destructor can raise it
        // again.
        limit.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit() {
        ::setrlimit(RLIMIT_FSIZE, &old_limit_);
        std::signal(SIGXFSZ, old_handler_);
    }

private:
    rlimit old_limit_{};
    void (*old_handler_)(int) = nullptr;
};

TEST(SoundGenerationWorker, AWriteThatFailsHalfwayLeavesNoFileBehind) {
    JobFixture f;
    f.server.set_reply(
        {FakeReply::Mode::Answer, 200, test::make_wav_16(std::vector<short>(4000, 7), 1, 44100), {}});
    // Made before the limit, so creating the folder cannot be the failing step.
    std::filesystem::create_directories(f.dir / "samples");
    {
        const FileSizeLimit full(1000);
        run_sound_generation(f.job());
    }
    const WorkerResult r = f.only_result();
    EXPECT_FALSE(r.success);
    EXPECT_EQ(r.text, "Cannot write file: File too large");
    // The partly written file is removed, not left behind.
    EXPECT_TRUE(std::filesystem::is_empty(f.dir / "samples"));
    EXPECT_FALSE(f.paths->paths[5]);
    EXPECT_TRUE(f.sent_commands().empty());
}

TEST(SoundGenerationWorker, SlotPastTheStoresStillLoadsTheSample) {
    JobFixture f;
    f.server.set_reply({FakeReply::Mode::Answer, 200, test::make_wav_16({100, -200, 300}, 1, 44100), {}});
    auto job = f.job();
    // Index 8 × 2 + 0 = 16 lies past every store; the stores are skipped but the sample still goes
    // to the engine.
    job.target_channel = 8;  // slot 16
    job.target_slot = 0;
    run_sound_generation(job);
    EXPECT_TRUE(f.only_result().success);
    for (std::size_t i = 0; i < SAMPLE_SLOT_COUNT; ++i) {
        EXPECT_FALSE(f.overviews->overviews[i]);
        EXPECT_FALSE(f.paths->paths[i]);
    }
    const auto commands = f.sent_commands();
    ASSERT_EQ(commands.size(), 1u);
    EXPECT_EQ(commands[0].channel, 8u);
}

TEST(SoundGenerationWorker, FileStemKeepsLettersDigitsAndSpaces) {
    struct Case {
        std::string prompt;
        std::string stem;
    };
    const std::string fifty(50, 'a');
    // Leading and trailing spaces are trimmed, inner spaces become underscores, and punctuation,
    // control characters and the invalid byte vanish. The 40-byte cap applies before trimming:
    // five spaces plus fifty letters keep 35 letters. The non-ASCII case keeps its bytes, with
    // only its spaces changed.
    const Case cases[] = {
        {"!!! ... ???", ""},
        {fifty, std::string(40, 'a')},
        {"     " + fifty, std::string(35, 'a')},
        {"  big   boom  ", "big___boom"},
        {"kick, \"snare\"/hat\\clap:tom*", "kick_snarehatclaptom"},
        {"caf\xC3\xA9 \xD9\xA3\xD9\xA4 \xE5\xA4\xAA\xE9\xBC\x93",
         "caf\xC3\xA9_\xD9\xA3\xD9\xA4_\xE5\xA4\xAA\xE9\xBC\x93"},
        {"tab\there\nnewline", "tabherenewline"},
        {"bad \xFF byte", "bad__byte"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(prompt_file_stem(c.prompt), c.stem) << c.prompt;
    }
    // An empty stem still gives "_<stamp>"; Pcm formats save as wav, Mp3 formats as mp3.
    EXPECT_EQ(generated_file_name("?!", 1700000000, OutputFormat::Pcm44100), "_1700000000.wav");
    EXPECT_EQ(generated_file_name("hi", 0, OutputFormat::Mp3_44100_192), "hi_0.mp3");
}

TEST(SampleOverview, BucketsPeaksAndNormalises) {
    // Fewer than 256 samples: one point per sample, zeros after the end.
    const std::vector<float> short_sample = {0.5f, -1.f, std::numeric_limits<float>::quiet_NaN(), 0.25f};
    auto o = build_sample_overview(short_sample);
    EXPECT_EQ(overview_bucket_length(4), 1u);
    EXPECT_FLOAT_EQ(o[0], 0.5f);
    EXPECT_FLOAT_EQ(o[1], 1.f);
    EXPECT_FLOAT_EQ(o[2], 0.f);
    EXPECT_FLOAT_EQ(o[3], 0.25f);
    EXPECT_FLOAT_EQ(o[4], 0.f);
    EXPECT_FLOAT_EQ(o[255], 0.f);

    // 1000 samples: buckets of 3, the last 232 samples are not looked at.
    std::vector<float> long_sample(1000, 0.f);
    long_sample[4] = -0.2f;
    long_sample[767] = 0.1f;
    long_sample[768] = 0.9f;
    EXPECT_EQ(overview_bucket_length(1000), 3u);
    o = build_sample_overview(long_sample);
    EXPECT_FLOAT_EQ(o[1], 1.f);
    EXPECT_FLOAT_EQ(o[255], 0.5f);

    // Silence stays zero; tiny peaks are divided by 1e-6, not blown up to 1.
    EXPECT_EQ(build_sample_overview(std::vector<float>(300, 0.f)), SampleOverview{});
    // The divisor is at least 1e-6, so a peak of 5e-7 becomes 0.5.
    o = build_sample_overview(std::vector<float>(256, 5e-7f));
    EXPECT_FLOAT_EQ(o[0], 0.5f);
}

TEST(SoundGenerationWorkers, ConnectionTestReportsThroughItsChannel) {
    FakeHttpServer server;
    server.set_reply({FakeReply::Mode::Answer, 200, R"({"xi_api_plan": "creator"})", {}});
    auto results = std::make_shared<WorkerResultQueue>();
    ElevenLabsSettings settings;
    settings.base_url = server.base_url();
    SoundGenerationWorkers workers;
    // Both tests run at once, so their results come in either order; they are sorted before
    // comparing.
    workers.start_connection_test(settings, results);  // no key
    settings.api_key = "key";
    workers.start_connection_test(settings, results);
    // The window polls; so does the test (the owner's end would cancel the request).
    std::vector<std::string> texts;
    test::wait_until([&] {
        WorkerResult r;
        while (results->try_dequeue(r)) texts.push_back((r.success ? "ok " : "failed ") + r.text);
        return texts.size() >= 2;
    });
    std::sort(texts.begin(), texts.end());
    EXPECT_EQ(texts,
              (std::vector<std::string>{"failed API key not configured", "ok Connected! Plan: creator"}));
}

TEST(SoundGenerationWorkers, ClosingTheOwnerCancelsAHangingRequestAndJoins) {
    JobFixture f;
    f.server.set_reply({FakeReply::Mode::Hang, 200, {}, {}});
    {
        SoundGenerationWorkers workers;  // default time-outs: only the cancel can end the job soon
        workers.start_generation(f.job());
        // The request must be in flight before the owner goes, so its destructor cancels a live
        // request.
        ASSERT_TRUE(test::wait_until([&] { return !f.server.requests().empty(); }));
    }
    // The destructor has joined the worker, so the result is already queued; the cancel shows up
    // as a network error.
    const WorkerResult r = f.only_result();
    EXPECT_FALSE(r.success);
    EXPECT_TRUE(r.text.starts_with("Network error: ")) << r.text;
}

}  // namespace
}  // namespace varek
