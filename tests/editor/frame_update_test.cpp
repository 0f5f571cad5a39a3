// The frame's own steps around the panels: frames while the sequencer
// runs, the song hand-over, and what a closed and reopened window keeps.

#include <gtest/gtest.h>

#include <stdexcept>

#include "editor/editor_windows.h"
#include "editor/frame_selection.h"
#include "editor/song_handover.h"
#include "support/abandon.h"
#include "support/editor/editor_harness.h"

namespace varek {
namespace {

using test::abandon;
using test::EditorHarness;

// While stopped, four frames leave nothing due; raising seq_run makes one frame due, and after
// that frame another is due only when play_position moves, so a running sequencer with no new step
// asks for nothing.
TEST(FrameUpdate, ARunningSequencerBringsAFrameAtEachStepNotAtEachTick) {
    EditorHarness h;
    h.frame(4);
    EXPECT_FALSE(h.editor().animating());

    h.state().params->seq_run.set_plain_value(1.f);
    EXPECT_TRUE(h.editor().animating()) << "the host started it";
    h.frame();
    EXPECT_FALSE(h.editor().animating()) << "no step yet: nothing moved";
    // One fetch_add on play_position stands for one sequencer step; it is the value the frame
    // compares against the one it last saw.
    h.state().play_position->fetch_add(1);
    EXPECT_TRUE(h.editor().animating());
    h.frame();
    EXPECT_FALSE(h.editor().animating());
}

// Editing the song and chain under their locks is not enough; only a raised song_dirty makes the
// frame copy both into the engine's song input and clear the flag, and a later frame with the flag
// down publishes nothing more.
TEST(FrameUpdate, ARaisedSongFlagPublishesTheSongAndChainOnce) {
    EditorHarness h;
    SongBufferOutput& engine_side = h.plugin().engine->song_input;
    // update() is called once first, so a snapshot pending from the harness's start is not taken
    // for one these frames publish.
    engine_side.update();
    {
        auto song = h.state().song->lock();
        song->patterns = {0, 3, 3};
        song->set_global_automation(16, 55.f, std::nullopt, std::nullopt);
    }
    *h.state().pattern_chain->lock() = {1, 2};
    h.frame();
    EXPECT_FALSE(engine_side.updated()) << "an edit alone publishes nothing";

    h.state().song_dirty->store(true);
    h.frame();
    EXPECT_FALSE(h.state().song_dirty->load());
    ASSERT_TRUE(engine_side.update());
    const SongSnapshot& snapshot = engine_side.read();
    // The snapshot must equal the locked song as a whole, the patterns {0, 3, 3} and the
    // automation set above included.
    EXPECT_EQ(snapshot.song, *h.state().song->lock());
    EXPECT_EQ(snapshot.pattern_chain, (PatternChain{1, 2}));

    h.frame();
    EXPECT_FALSE(engine_side.updated()) << "published once";
}

// Runs twice, once with the song lock abandoned and once with the chain lock abandoned; in both
// cases the frame cannot read both, so song_dirty stays raised for a later try and nothing reaches
// the engine.
TEST(FrameUpdate, AnAbandonedSongOrChainLockKeepsTheFlagAndPublishesNothing) {
    for (bool song_abandoned : {true, false}) {
        EditorHarness h;
        SongBufferOutput& engine_side = h.plugin().engine->song_input;
        engine_side.update();
        if (song_abandoned) {
            abandon(*h.state().song);
        } else {
            abandon(*h.state().pattern_chain);
        }
        h.state().song_dirty->store(true);
        // Two frames show that a retry on the next frame does not clear the flag either.
        h.frame(2);
        EXPECT_TRUE(h.state().song_dirty->load()) << song_abandoned;
        EXPECT_FALSE(engine_side.updated()) << song_abandoned;
    }
}

// Closing and reopening keeps what lives in EditorState (names, clipboards, undo, scale, prompt),
// while the GuiMemory holding per-window values comes back empty.
TEST(FrameUpdate, AReopenedWindowKeepsTheStateAndForgetsTheGuiMemory) {
    EditorHarness h;
    h.frame();
    EditorState& state = h.state();
    state.channel_names->lock()->names[2] = "Snare Top";
    *state.layer_clipboard->lock() = ParsedPatch{{{"OscDcy", 30.f}}, {}, false};
    *state.range_clipboard.lock() = ChannelPattern{};
    state.undo_history.lock()->undo.push_back(ProjectSnapshot::whole_text("project text"));
    state.auto_scale_off->store(true);
    *state.zoom_request->lock() = 1.25f;
    state.sound_generator.prompt = "metal door";
    // Selects channel 5 on layer B, so the frame below also writes the per-channel
    // layer_b_initialized marker that the end of the test checks is gone.
    write_frame_selection(h.memory(), {5, true});
    h.memory().set(gui_id(MIDI_CC_WINDOW_OPEN), true);
    h.frame();

    h.close();
    // A new window starts at the host's zoom.
    h.shell().zoom_factor = 1.0f;
    h.open();
    EXPECT_FLOAT_EQ(h.shell().zoom_factor, 1.25f) << "the kept zoom is applied on opening";
    // GuiMemory is empty right after open, before any frame has written to it.
    EXPECT_EQ(h.memory().size(), 0u);
    h.frame();

    EXPECT_EQ(state.channel_names->lock()->names[2], "Snare Top");
    // A channel that was never renamed keeps its default name: index 0 shows as Ch 1.
    EXPECT_EQ(state.channel_names->lock()->names[0], "Ch 1");
    EXPECT_TRUE(state.layer_clipboard->lock()->has_value());
    EXPECT_TRUE(state.range_clipboard.lock()->has_value());
    ASSERT_EQ(state.undo_history.lock()->undo.size(), 1u);
    EXPECT_EQ(state.undo_history.lock()->undo.front().text(), "project text");
    EXPECT_FLOAT_EQ(*state.ui_scale->lock(), 1.25f);
    EXPECT_EQ(state.sound_generator.prompt, "metal door");
    // The window's own values start over: channel 1, layer A, no MIDI window,
    // no layer-B markers.
    const FrameSelection selection = read_frame_selection(h.memory());
    EXPECT_EQ(selection.channel, 0u);
    EXPECT_FALSE(selection.edit_layer_b);
    EXPECT_FALSE(h.memory().get(gui_id(MIDI_CC_WINDOW_OPEN), false));
    EXPECT_FALSE(h.memory().contains(gui_id("layer_b_initialized", 5)));
}

}  // namespace
}  // namespace varek
