// When the editor draws: an untouched editor of a stopped, silent instance
// stops asking for frames once it has settled, and each kind of change from
// outside the window (the host, the audio thread, a worker) brings a frame.
// The window shell asks `animating()` at every tick of the host's timer;
// the repaint requests are what the frames themselves ask for.

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "editor/frame_watch.h"
#include "editor/imgui_settling.h"
#include "engine/synth/song_edit.h"
#include "framework/note_event.h"
#include "soundgen/slot_sample_delivery.h"
#include "support/editor/editor_harness.h"
#include "support/editor/play_notes.h"
#include "support/wait_until.h"

namespace varek {
namespace {

using namespace std::chrono_literals;
using test::EditorHarness;

// Draws frames until one asks for no next frame and nothing it showed has
// moved since; false when that does not happen within `limit` frames.
bool settle(EditorHarness& h, int limit) {
    for (int i = 0; i < limit; ++i) {
        const int before = h.shell().repaint_requests;
        h.frame();
        if (h.shell().repaint_requests == before && !h.editor().animating()) return true;
    }
    return false;
}

TEST(FrameWatch, AnUntouchedEditorOfAStoppedSilentInstanceStopsAskingForFrames) {
    EditorHarness h;
    ASSERT_TRUE(settle(h, 10));
    const int before = h.shell().repaint_requests;
    h.frame(3);
    EXPECT_EQ(h.shell().repaint_requests, before);
    EXPECT_FALSE(h.editor().animating());
    ASSERT_NE(find_frame_watch(h.memory()), nullptr);
    EXPECT_FALSE(find_frame_watch(h.memory())->moved(FrameWatch::Clock::now() + 1h));
}

TEST(FrameWatch, EachChangeFromOutsideTheWindowBringsAFrame) {
    EditorHarness h;
    EditorState& state = h.state();
    struct Change {
        const char* what;
        std::function<void()> make;
    };
    const std::vector<Change> changes = {
        {"a parameter the host set", [&] { state.params->tempo.set_plain_value(141.f); }},
        {"the sequencer's next step", [&] { state.play_position->fetch_add(1); }},
        {"the pattern the engine plays", [&] { state.playing_pattern->store(3); }},
        {"a channel the engine switched off", [&] { (*state.channel_enabled)[4].store(false); }},
        {"new levels of the shown channel's spectrum",
         [&] { state.live_meters->spectrum[0][1].store(0x40404040u); }},
        {"a controller learned on the audio thread", [&] { state.midi_cc_learn.learn_target->store(7); }},
        {"recorded steps written by the audio thread", [&] { state.patterns->note_written(); }},
        {"an opened file's text", [&] { state.file_results->enqueue(SongText{"{}"}); }},
        {"a text-to-sound result",
         [&] {
             state.sound_generator.generation_results->enqueue(WorkerResult{true, "/tmp/x.wav"});
         }},
        {"the export's progress", [&] { state.export_progress->store(250); }},
        {"a loaded sample",
         [&] {
             deliver_slot_sample({state.sample_overviews, nullptr, nullptr}, 2, 0,
                                 MonoAudio{{0.5f, -0.25f}, 48000.f}, std::nullopt);
         }},
    };
    for (const Change& change : changes) {
        SCOPED_TRACE(change.what);
        // A waterfall of new levels moves on until it is full.
        ASSERT_TRUE(settle(h, 300));
        change.make();
        EXPECT_TRUE(h.editor().animating());
    }

    // Threads of their own: a finished dialog worker, the song worker's
    // recorded automation, the drawing bridge's status.
    const std::vector<Change> threads = {
        {"a dialog thread that ended",
         [&] { ASSERT_TRUE(state.dialogs->workers().start("test", 0, [] {}).ok()); }},
        {"the song worker's batch",
         [&] {
             ASSERT_TRUE(h.plugin().engine->song_edit_tx.try_send(SongEdit::SetMute{0, 1, true}));
         }},
        {"the bridge's next status", [&] { state.kalidraw->send(bridge_request::SetChannel{5}); }},
        {"a sample the loader decoded",
         [&] {
             SlotFileNames files;
             files[6] = "/samples/kick.wav";
             state.sample_loader->load(files, [](const std::filesystem::path&) {
                 return Result<MonoAudio>(MonoAudio{{0.5f, -0.25f}, 48000.f});
             });
         }},
        {"a sample the loader could not find",
         [&] {
             SlotFileNames files;
             files[3] = "/nowhere/gone.wav";
             state.sample_loader->load(files);
         }},
    };
    for (const Change& change : threads) {
        SCOPED_TRACE(change.what);
        // A waterfall of new levels moves on until it is full.
        ASSERT_TRUE(settle(h, 300));
        change.make();
        EXPECT_TRUE(test::wait_until([&] { return h.editor().animating(); }));
    }
}

// The real path of a meter: a note the audio thread plays moves the shown
// channel's spectrum; the editor draws while the waterfall moves and stops
// once the sound has died away and the picture stands still.
TEST(FrameWatch, APlayedNoteDrawsUntilTheSpectrogramHasComeToRest) {
    EditorHarness h;
    ASSERT_TRUE(settle(h, 10));
    const NoteEvent note = note_on_event(0, 0, 36, 1.f);
    test::play_block(h.plugin(), std::span<const NoteEvent>(&note, 1));
    EXPECT_TRUE(h.editor().animating());

    const int before = h.shell().repaint_requests;
    int frames = 0;
    bool rested = false;
    while (!rested && frames < 3000) {
        test::play_block(h.plugin(), {}, 512);
        const int asked = h.shell().repaint_requests;
        h.frame();
        ++frames;
        rested = h.shell().repaint_requests == asked && !h.editor().animating();
    }
    EXPECT_TRUE(rested) << frames << " frames";
    EXPECT_GT(h.shell().repaint_requests - before, 50) << "the waterfall moved frame by frame";
    h.frame(3);
    EXPECT_FALSE(h.editor().animating());
}

TEST(FrameWatch, AMovedEntryOrATimeThatCameMakesAFrameDueAndTheNextFrameForgetsThem) {
    std::atomic<std::uint32_t> cell{7};
    FrameWatch watch;
    auto read = [](const void* source) {
        return watched_number(static_cast<const std::atomic<std::uint32_t>*>(source)->load());
    };
    watch.watch(&cell, read, 7);
    const auto now = FrameWatch::Clock::now();
    EXPECT_FALSE(watch.moved(now));
    cell.store(8);
    EXPECT_TRUE(watch.moved(now));
    cell.store(7);  // back where the frame saw it: nothing to draw
    EXPECT_FALSE(watch.moved(now));

    watch.watch_at(now + 400ms);
    watch.watch_at(now + 200ms);  // the earlier time wins
    EXPECT_FALSE(watch.moved(now + 199ms));
    EXPECT_TRUE(watch.moved(now + 200ms));

    watch.clear();
    cell.store(9);
    EXPECT_FALSE(watch.moved(now + 1h));
    EXPECT_EQ(watched_number(-0.f), 0x80000000u) << "floats compare by their bits";
}

TEST(FrameWatch, ATypedIntoTextFieldHasAFrameAtEachBlinkOfItsCursor) {
    // ImGui's cursor: visible below 0 and for the first 0.8 s of each 1.2 s.
    struct Case {
        float anim;
        double next;
    } cases[] = {
        {-0.3f, CURSOR_BLINK_FRAME_STEP},  // just typed: visible for 1.1 s, but the clock needs frames
        {0.f, CURSOR_BLINK_FRAME_STEP},
        {0.7f, 0.1},
        {0.8f, 0.0},
        {0.9f, CURSOR_BLINK_FRAME_STEP},  // hidden until 1.2
        {1.1f, 0.1},
        {2.35f, 0.05},  // the third cycle: hidden at 2.0, visible at 2.4
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.anim);
        EXPECT_NEAR(next_cursor_frame(c.anim), c.next, 1e-5);
    }

    EditorHarness h;
    h.state().sound_generator.open = true;
    ASSERT_TRUE(settle(h, 20));
    EXPECT_FALSE(find_frame_watch(h.memory())->moved(FrameWatch::Clock::now() + 1h));
    h.click("##prompt");
    h.frame(2);
    EXPECT_TRUE(find_frame_watch(h.memory())
                    ->moved(FrameWatch::Clock::now() +
                            std::chrono::milliseconds(int(CURSOR_BLINK_FRAME_STEP * 1000))));
}

}  // namespace
}  // namespace varek
