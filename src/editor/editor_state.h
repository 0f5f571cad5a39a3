#pragma once
// The editor's one state record, built with the instance (build_editor) and
// kept until the instance goes, whether a window is ever opened or not. Every
// panel, window and editor worker reads and writes it.
//
// Most fields are shared handles of objects the plug-in object, its engine
// or a worker also hold, so a value written here is seen there without a
// message; the last holder frees each object. The rest only the editor uses.
// Nothing here is reset when the window closes: names, clipboards, undo,
// zoom and the text-to-sound fields survive a closed window. What only one
// opened window remembers lives in the GUI memory (editor/gui_memory.h).
//
// Threads: the record itself is reached only on the GUI thread, under the
// editor's lock, one frame at a time. Across threads:
//   - with the audio thread: command_tx (never-blocking sends), the two
//     triple-buffer inputs, the pattern indices, flags and counters
//     (atomics), `patterns` (the audio thread only try-locks it), the MIDI
//     learn cells, live_meters and kalidraw_metrics (written by it);
//   - with workers: the text-to-sound queues, file_results, the export
//     cells, sample_overviews, sample_loader, and params, patterns, song for
//     an export;
//   - `song` is also written by the engine's song worker.
// A lock whose holder failed (Guarded's "abandoned") makes the frame skip the
// step that needed it; the state is never rebuilt.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "editor/channel/slice_editor_windows.h"
#include "editor/dialogs/file_dialogs.h"
#include "editor/file_result.h"
#include "editor/sound_generator_state.h"
#include "editor/undo_history.h"
#include "engine/offline/wav_export.h"
#include "engine/synth/audio_command.h"
#include "engine/synth/channel_meters.h"
#include "engine/synth/engine_shared.h"
#include "engine/synth/metrics.h"
#include "kalidraw/bridge/kalidraw_bridge.h"
#include "kalidraw/draw_config.h"
#include "models/channel_pattern.h"
#include "models/lane_param.h"
#include "models/pattern_set.h"
#include "models/song_store.h"
#include "params/plugin_params.h"
#include "patch/parsed_patch.h"
#include "plugin/drum_plugin.h"
#include "plugin/midi_cc_learn.h"
#include "plugin/sample_file_loader.h"
#include "project/project.h"
#include "project/project_stores.h"
#include "project/project_text_cache.h"
#include "soundgen/sample_overview.h"
#include "util/guarded.h"

namespace varek {

// `edited_song_block` while no block is edited.
inline constexpr std::uint64_t NO_SONG_BLOCK = std::numeric_limits<std::uint64_t>::max();
// `export_progress` while no export ran since the editor was created (or the
// finished one was dismissed); the header then shows its EXP button.
inline constexpr std::uint32_t EXPORT_IDLE = 0xFFFFFFFFu;
// The zoom factor of a new editor, until the first frame fits the window.
inline constexpr float INITIAL_UI_SCALE = 0.8f;

template <class T>
using SharedGuarded = std::shared_ptr<Guarded<T>>;

// The MIDI device drop-down's list of input ports, as last read from the
// system.
struct MidiPortNames {
    // The readable port names, in the system's order.
    std::vector<std::string> names;
    // Why the system's MIDI could not be read at all; empty when it could.
    std::string unavailable;
};

struct EditorState {
    EditorState() = default;
    EditorState(const EditorState&) = delete;
    EditorState& operator=(const EditorState&) = delete;

    // Sample loads and auditions to the audio thread.
    std::shared_ptr<AudioCommandQueue> command_tx;
    SoundGeneratorState sound_generator;
    // The drawing bridge; its thread runs from the editor's creation until
    // this record goes, which stops and joins it.
    std::unique_ptr<KalidrawBridgeHandle> kalidraw;
    std::shared_ptr<KalidrawMetrics> kalidraw_metrics;
    Guarded<DrawConfig> draw_config;
    // Open-dialog threads send here; the sidebar drains it.
    std::shared_ptr<FileResultQueue> file_results;

    // The automation window: which song block, channel and parameter.
    std::uint64_t automation_song_pos = 0;
    std::uint64_t automation_pattern = 0;
    std::uint64_t automation_channel = 0;
    std::uint8_t automation_param = std::uint8_t(LaneParam::Level);
    bool automation_open = false;

    std::shared_ptr<PluginParams> params;
    PatternBufferInput pattern_input;
    // The tree's own pattern set, which the host state saves.
    SharedPatternSet patterns;
    // The pattern the engine plays (the engine writes it).
    SharedIndex playing_pattern;
    // The pattern shown for editing, 0..11; the fill pattern goes through
    // fill_active instead.
    SharedIndex current_pattern;
    SharedIndex queued_pattern;
    SongStore song;
    SharedFlag song_mode;
    SharedFlag recording;
    // The song chain entry the engine plays.
    SharedIndex song_position;
    SharedIndex edited_song_block;
    // The engine's tick counter: one per sixteenth while the sequencer plays.
    SharedIndex play_position;
    ChannelFlags channel_mute;
    ChannelFlags channel_solo;
    ChannelFlags channel_enabled;
    ChannelEnableRequests channel_queued;
    PatternChainStore pattern_chain;
    SharedGuarded<std::optional<ParsedPatch>> layer_clipboard;
    // The engine's rate when the editor was made (44100: the host activates
    // later); handed to exports.
    SharedGuarded<float> host_sample_rate;
    // The instance's: every sample delivery writes it.
    std::shared_ptr<SampleOverviewStore> sample_overviews;
    // The instance's loader of the samples an opened song names.
    std::shared_ptr<SampleFileLoader> sample_loader;
    SliceMarkerStore slice_markers;
    // The sample slots whose slice editor window is open.
    SliceEditorWindows slice_editor;
    SharedFlag about_open;
    ExportProgress export_progress;
    SharedFlag export_running;
    SharedGuarded<std::optional<std::string>> export_status;
    SongBufferInput song_input;
    // Raised by every song or chain edit; the next frame publishes the song.
    SharedFlag song_dirty;
    SharedFlag fill_active;
    MidiCcLearn midi_cc_learn;
    std::shared_ptr<ChannelMeters> live_meters;
    MidiConnectionHolder midi_input;
    SharedGuarded<float> ui_scale;
    SharedGuarded<std::optional<float>> zoom_request;
    // Once set, the window's size no longer drives the zoom.
    SharedFlag auto_scale_off;
    ChannelNameStore channel_names;
    Guarded<std::optional<ChannelPattern>> range_clipboard;
    Guarded<MidiPortNames> midi_port_names;
    Guarded<UndoHistory> undo_history;
    // The project text taken at the last pointer press, until the release.
    Guarded<std::optional<UndoSnapshot>> pending_snapshot;
    // The recorded take that is not an undo step yet.
    Guarded<TakeStep> take;
    // The draw routing as the undo steps last kept it, shared by every
    // step taken while it stays the same.
    std::shared_ptr<const DrawConfig> undo_draw_config;
    // The live project's text in parts, brought up to date for each undo
    // step and song save (project/project_text_cache.h).
    Guarded<ProjectTextCache> project_text;

    // Open and save dialogs, and the workers of dialogs and exports. Last,
    // so that it goes first: its threads are stopped and joined before
    // anything they were handed goes.
    std::unique_ptr<FileDialogs> dialogs;

    // GUI thread. The handles a project save, load or undo works on.
    ProjectHandles project_handles() const;
};

}  // namespace varek
