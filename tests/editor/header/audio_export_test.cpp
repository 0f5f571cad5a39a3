/*
 * Tests the audio export. export_header_view maps a running flag, a progress count and a failure
 * flag to what the header cell shows. begin_audio_export asks a save dialog; for a chosen path it
 * starts the render on its own named thread, and after a cancel it leaves the state idle. The
 * export window, drawn alone, keeps its format and rate choices, writes a WAV, ends as done or
 * failed, and has its thread stopped when the editor goes. ScriptedSave stands in for the file
 * dialog, answering from a queue and recording each request.
 */
#include "editor/header/audio_export.h"

#include <gtest/gtest.h>
#include <pthread.h>

#include <deque>
#include <mutex>

#include "editor/header/export_audio_window.h"
#include "support/child_process.h"
#include "support/editor/editor_harness.h"
#include "support/temp_dir.h"
#include "support/threads.h"
#include "support/wait_until.h"

namespace varek {
namespace {

// Answers save dialogs from a script and keeps the requests.
struct ScriptedSave {
    // Guards answers and requests, because the runner is called from dialog worker threads while
    // the test also reads and fills them.
    std::mutex mutex;
    std::deque<DialogAnswer> answers;
    std::vector<DialogRequest> requests;
    std::function<void()> on_answer;  // runs inside the dialog, before it answers

    DialogRunner runner() {
        return [this](const DialogRequest& request, const WorkerThreads&) {
            std::lock_guard lock(mutex);
            requests.push_back(request);
            if (on_answer) on_answer();
            // Once the queue is empty it answers with a default DialogAnswer, which these tests
            // use as a cancel.
            if (answers.empty()) return DialogAnswer{};
            DialogAnswer a = answers.front();
            answers.pop_front();
            return a;
        };
    }
};

DialogAnswer chosen(const std::filesystem::path& path) {
    return DialogAnswer{DialogAnswer::Outcome::Chosen, path, {}};
}

// Progress counts thousandths: 250 shows 25% at fraction 0.25, 125 rounds down to 12%, and 999
// shows 100% while the bar stays below full. 1001 with nothing running is Done, or Failed when the
// failure flag is set, and only those two offer dismissal. EXPORT_IDLE or 5000 with nothing
// running shows nothing, while 250 left from a stopped run still shows progress.
TEST(AudioExport, TheHeaderShowsEachStateOfTheTwoCells) {
    using Kind = ExportHeaderView::Kind;
    struct Case {
        bool running;
        std::uint32_t progress;
        bool failed;
        Kind kind;
        const char* text;
        float fraction;
        bool dismiss;
    } cases[] = {
        {false, EXPORT_IDLE, false, Kind::Idle, "", 0.f, false},
        {false, 5000, false, Kind::Idle, "", 0.f, false},
        {true, 0, false, Kind::Progress, "0%", 0.f, false},
        {true, 250, false, Kind::Progress, "25%", 0.25f, false},
        {false, 250, false, Kind::Progress, "25%", 0.25f, false},
        {true, 125, false, Kind::Progress, "12%", 0.125f, false},  // a half goes to the even side
        {true, 999, false, Kind::Progress, "100%", 0.999f, false},
        {false, 1001, false, Kind::Done, "Done!", 1.f, true},
        {false, 1001, true, Kind::Failed, "Failed", 1.f, true},
    };
    for (const Case& c : cases) {
        const ExportHeaderView view = export_header_view(c.running, c.progress, c.failed);
        SCOPED_TRACE(testing::Message() << c.running << " " << c.progress << " " << c.failed);
        EXPECT_EQ(view.kind, c.kind);
        EXPECT_EQ(view.text, c.text);
        EXPECT_FLOAT_EQ(view.fraction, c.fraction);
        EXPECT_EQ(view.dismiss, c.dismiss);
    }
}

// The first dialog is cancelled, so no render runs and the state stays idle. The second chooses a
// path, and the render then runs once on a thread named varek-export with at least 33554432 bytes
// (32 MiB) of stack. It sees running set and progress 0, gets format 0 and 96000 Hz from
// make_export_job(state, 0, 2), and the earlier failure text is cleared.
TEST(AudioExport, AChosenFileStartsTheRenderThreadAndACancelChangesNothing) {
    test::EditorHarness h;
    EditorState& state = h.state();
    ScriptedSave script;
    script.answers = {DialogAnswer{}, chosen("/music/take")};
    FileDialogs dialogs(script.runner());

    struct Seen {
        std::filesystem::path path;
        std::size_t stack = 0;
        std::string thread;
        bool running = false;
        std::uint32_t progress = 0;
        std::uint8_t format = 9;
        std::uint32_t rate = 0;
    };
    std::optional<Seen> seen;
    const ExportRender render = [&](const ExportJob& job, const std::filesystem::path& path,
                                    const WorkerThreads&) {
        // Linux thread names fit in 16 bytes with the terminator, so this buffer holds the whole
        // name.
        char name[16] = {};
        pthread_getname_np(pthread_self(), name, sizeof name);
        seen = Seen{path,
                    test::own_stack_bytes(),
                    name,
                    job.export_running->load(),
                    job.export_progress->load(),
                    job.format,
                    job.sample_rate};
    };

    // 16-bit at 96 kHz; cancelled first.
    ASSERT_TRUE(begin_audio_export(dialogs, make_export_job(state, 0, 2), render));
    // join_all waits for the dialog worker and any render it started, so seen is settled when it
    // is checked.
    dialogs.workers().join_all();
    EXPECT_FALSE(seen);
    EXPECT_EQ(state.export_progress->load(), EXPORT_IDLE);
    EXPECT_FALSE(state.export_running->load());

    *state.export_status->lock() = "an earlier failure";
    ASSERT_TRUE(begin_audio_export(dialogs, make_export_job(state, 0, 2), render));
    dialogs.workers().join_all();
    ASSERT_TRUE(seen);
    EXPECT_EQ(seen->path, "/music/take");  // used as chosen: no extension added
    EXPECT_EQ(seen->thread, "varek-export");
    EXPECT_GE(seen->stack, std::size_t(33'554'432));
    EXPECT_TRUE(seen->running);
    EXPECT_EQ(seen->progress, 0u);
    EXPECT_EQ(seen->format, 0u);
    EXPECT_EQ(seen->rate, 96000u);
    EXPECT_EQ(*state.export_status->lock(), std::nullopt);

    // Both dialogs were asked; the second request offers a single WAV 16-bit PCM filter with the
    // wav extension and no default name.
    ASSERT_EQ(script.requests.size(), 2u);
    const DialogRequest& request = script.requests[1];
    EXPECT_EQ(request.kind, DialogKind::SaveFile);
    ASSERT_EQ(request.filters.size(), 1u);
    EXPECT_EQ(request.filters[0].name, "WAV 16-bit PCM");
    EXPECT_EQ(request.filters[0].extensions, std::vector<std::string>{"wav"});
    EXPECT_EQ(request.default_name, "");
}

// stop_all runs while the dialog is answering, so the chosen path gets no new thread. The render
// never runs, and the export ends idle with EXPORT_SPAWN_FAILED as its status.
TEST(AudioExport, ARenderThreadThatCannotStartLeavesTheExportIdleWithTheError) {
    test::EditorHarness h;
    EditorState& state = h.state();
    ScriptedSave script;
    script.answers = {chosen("/music/take.wav")};
    FileDialogs dialogs(script.runner());
    // The instance starts going while the dialog is open: no new thread.
    script.on_answer = [&] { dialogs.workers().stop_all(); };
    bool rendered = false;
    ASSERT_TRUE(begin_audio_export(
        dialogs, make_export_job(state, 2, 0),
        [&](const ExportJob&, const std::filesystem::path&, const WorkerThreads&) { rendered = true; }));
    dialogs.workers().join_all();
    EXPECT_FALSE(rendered);
    EXPECT_FALSE(state.export_running->load());
    EXPECT_EQ(state.export_progress->load(), EXPORT_IDLE);
    EXPECT_EQ(*state.export_status->lock(), std::string(EXPORT_SPAWN_FAILED));
}

// The window as the header draws it, on its own.
struct ExportWindowFixture {
    ScriptedSave script;
    test::EditorHarness h;
    // Draws only the export window, inside the harness's panel, on each frame or click.
    std::function<void(EditorContext&)> corner = [this](EditorContext& ui) {
        export_audio_window(ui, h.state());
    };

    // script is declared before h, so it already exists when options() hands its runner to the
    // harness; the first frame lays out the EXP button.
    ExportWindowFixture() : h(options()) { frame(); }
    test::EditorHarness::Options options() {
        test::EditorHarness::Options o;
        o.services.file_dialog = script.runner();
        return o;
    }
    void click(std::string_view label) { h.gui().click(label, h.panel_body(corner)); }
    void frame() { h.panel_frame(corner); }
    bool selected(std::string_view label) { return h.widget(label).text == "selected"; }
    // Waits for the render thread to report its end, done or failed.
    bool export_ends() {
        EditorState& state = h.state();
        return test::wait_until(
            [&] {
                // A render ends with progress at EXPORT_PROGRESS_DONE and running false whether it
                // succeeded or failed, so this waits for either outcome, for up to 60 s.
                return state.export_progress->load() == EXPORT_PROGRESS_DONE && !state.export_running->load();
            },
            std::chrono::milliseconds(60000));
    }
};

// EXP opens the window at 32-bit float and 44100 Hz. Choices made and then cancelled are shown
// again at the next opening, and the cancel starts no worker.
TEST(AudioExportWindow, OpensWithFloatAt44100AndKeepsTheChoicesAfterACancel) {
    ExportWindowFixture f;
    f.frame();
    EXPECT_FALSE(f.h.gui().widgets().find("Export"));
    f.click("EXP");
    f.frame();
    EXPECT_TRUE(f.selected("WAV 32-bit Float"));
    EXPECT_TRUE(f.selected("44100 Hz"));
    EXPECT_FALSE(f.selected("WAV 16-bit PCM"));

    f.click("WAV 16-bit PCM");
    f.click("96000 Hz");
    f.click("Cancel");
    f.frame();
    EXPECT_FALSE(f.h.gui().widgets().find("Export"));
    EXPECT_EQ(f.h.state().dialogs->workers().count(), 0u);  // nothing started

    f.click("EXP");
    f.frame();
    EXPECT_TRUE(f.selected("WAV 16-bit PCM"));
    EXPECT_TRUE(f.selected("96000 Hz"));
}

std::string soxi(const std::filesystem::path& file, const char* option, const test::TempDir& logs) {
    // soxi prints one value per call with a trailing newline, which the expectations below
    // include.
    const test::RunResult r = test::run_program("/usr/bin/soxi", {option, file.string()}, {}, logs.path());
    return r.output;
}

// The written file is checked from outside: 96000 Hz, 16 bits, 2 channels. The check mark then
// brings EXP back and resets progress to EXPORT_IDLE.
TEST(AudioExportWindow, AnExportFromTheWindowWritesTheChosenFormatAndRateAndEndsDone) {
    test::TempDir dir;
    ExportWindowFixture f;
    f.script.answers = {chosen(dir / "take.wav")};
    f.click("EXP");
    f.frame();
    f.click("WAV 16-bit PCM");
    f.click("96000 Hz");
    f.click("Export");
    EditorState& state = f.h.state();
    ASSERT_TRUE(f.export_ends());
    f.frame();
    EXPECT_EQ(f.h.widget("export_progress").text, "Done!");
    EXPECT_TRUE(f.h.gui().widgets().find("\u2713"));

    EXPECT_EQ(soxi(dir / "take.wav", "-r", dir), "96000\n");
    EXPECT_EQ(soxi(dir / "take.wav", "-b", dir), "16\n");
    EXPECT_EQ(soxi(dir / "take.wav", "-c", dir), "2\n");

    f.click("\u2713");
    f.frame();
    EXPECT_TRUE(f.h.gui().widgets().find("EXP"));
    EXPECT_EQ(state.export_progress->load(), EXPORT_IDLE);
}

// A path inside a missing folder makes the render fail: the bar reads Failed, no check mark is
// offered, the status holds the system's error text, and the cross clears it.
TEST(AudioExportWindow, AFailedExportShowsTheFailureAndItsTextNeverDone) {
    test::TempDir dir;
    ExportWindowFixture f;
    f.script.answers = {chosen(dir / "no-such-folder" / "take.wav")};
    f.click("EXP");
    f.frame();
    f.click("Export");
    EditorState& state = f.h.state();
    ASSERT_TRUE(f.export_ends());
    f.frame();
    EXPECT_EQ(f.h.widget("export_progress").text, "Failed");
    EXPECT_FALSE(f.h.gui().widgets().find("\u2713"));
    EXPECT_EQ(*state.export_status->lock(), std::string("No such file or directory"));

    f.click("\u2715");
    f.frame();
    EXPECT_TRUE(f.h.gui().widgets().find("EXP"));
    EXPECT_EQ(*state.export_status->lock(), std::nullopt);
}

// The fixture is destroyed once the dialog has answered, while the export may still be starting or
// running; afterwards no thread named varek-export or varek-exp-start may remain.
TEST(AudioExportWindow, AnExportRunningWhenTheEditorGoesIsStoppedAndJoined) {
    test::TempDir dir;
    std::atomic<bool> answered{false};
    {
        ExportWindowFixture f;
        f.script.answers = {chosen(dir / "take.wav")};
        f.script.on_answer = [&] { answered = true; };
        f.click("EXP");
        f.frame();
        f.click("Export");
        ASSERT_TRUE(test::wait_until([&] { return answered.load(); }));
    }
    EXPECT_EQ(test::count_threads_named("varek-export") + test::count_threads_named("varek-exp-start"), 0u);
}

}  // namespace
}  // namespace varek
