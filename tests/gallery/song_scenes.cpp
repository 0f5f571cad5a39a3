// Pictures of the song timeline (song mode): an empty song, and a song of
// several blocks with one selected, automation marks and the playing block
// lit while the sequencer runs, and a block's right-click menu.

#include <memory>

#include "editor/build_editor.h"
#include "editor/varek_editor.h"
#include "gallery.h"
#include "plugin/drum_plugin.h"
#include "randomizer/patch_rng.h"
#include "support/editor/editor_harness.h"

namespace varek::gallery {
namespace {

struct SongInstrument {
    PatchRng kit_rng{1};
    DrumPlugin plugin{kit_rng};
    std::unique_ptr<PluginEditor> editor = build_editor(plugin, test::test_editor_services());

    void with_state(const std::function<void(EditorState&)>& change) {
        static_cast<VarekEditor&>(*editor).with_state(change);
    }
};

}  // namespace

GALLERY_SCENE(song_timeline) {
    SongInstrument instrument;
    instrument.with_state([](EditorState& state) {
        state.song_mode->store(true);
        *state.pattern_chain->lock() = {0, 1, 0, 2};
    });
    auto window = stage.open(*instrument.editor);
    stage.frames(2);
    stage.picture("song-timeline-empty");

    instrument.with_state([](EditorState& state) {
        {
            auto song = state.song->lock();
            song->patterns = {0, 1, 0, 2, 3, 3, 4, 0};
            song->has_automation_blocks = {false, true, false, false, true};
        }
        state.edited_song_block->store(3);
        state.song_position->store(2);
        state.params->seq_run.set_value(true);
    });
    stage.frames(2);
    stage.picture("song-timeline-blocks");
}

GALLERY_SCENE(song_automation_window) {
    SongInstrument instrument;
    instrument.with_state([](EditorState& state) {
        state.song_mode->store(true);
        {
            auto song = state.song->lock();
            song->patterns = {0, 1, 0};
            // A pitch rising to the knob's top over the third slot's first half,
            // every other step.
            for (std::uint64_t step = 0; step < 8; ++step)
                song->set_channel_automation(32 + 2 * step, 0, std::nullopt, std::nullopt,
                                             std::uint8_t(LaneParam::Pitch), 1000.f + 2000.f * float(step));
        }
        state.automation_open = true;
        state.automation_song_pos = 2;
        state.automation_param = std::uint8_t(LaneParam::Pitch);
    });
    auto window = stage.open(*instrument.editor);
    stage.frames(2);
    stage.picture("song-automation-window");
}

GALLERY_SCENE(song_block_menu) {
    SongInstrument instrument;
    instrument.with_state([](EditorState& state) {
        state.song_mode->store(true);
        state.song->lock()->patterns = {0, 1, 0, 2};
    });
    auto window = stage.open(*instrument.editor);
    stage.frames(2);
    if (stage.click("A##song_block2", 1)) {
        stage.frames(2);
        stage.picture("song-block-menu");
    }
}

}  // namespace varek::gallery
