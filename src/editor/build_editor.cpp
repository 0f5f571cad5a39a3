/*
 * Fills a fresh EditorState from a plug-in instance. It first copies shared handles from the
 * plug-in and its engine, then makes the editor's own cells with their first values. It also loads
 * the text-to-sound settings once and spawns the drawing bridge. build_editor wraps that state,
 * together with the plug-in's parameters, in a VarekEditor.
 */
#include "editor/build_editor.h"

#include <utility>

#include "editor/varek_editor.h"

namespace varek {

std::unique_ptr<EditorState> build_editor_state(DrumPlugin& plugin, const EditorServices& services) {
    auto state = std::make_unique<EditorState>();
    EditorState& s = *state;
    SynthEngine& engine = *plugin.engine;

    // Clones of what the plug-in object and its engine hold.
    s.command_tx = plugin.command_sender;
    s.kalidraw_metrics = plugin.metrics;
    s.params = plugin.params;
    s.pattern_input = plugin.pattern_input;
    s.patterns = plugin.params->patterns;
    s.playing_pattern = engine.current_pattern;
    s.queued_pattern = engine.queued_pattern;
    s.song = plugin.song_store;
    s.song_mode = engine.song_mode;
    s.recording = engine.record_switch;
    s.song_position = engine.song_index;
    s.play_position = engine.current_step;
    s.channel_mute = engine.mute;
    s.channel_solo = engine.solo;
    s.channel_enabled = engine.enable;
    s.channel_queued = engine.queued_enable;
    s.pattern_chain = plugin.pattern_chain;
    s.song_input = plugin.song_input;
    s.fill_active = engine.fill;
    s.midi_cc_learn = plugin.midi_cc_learn;
    s.live_meters = plugin.meters;
    s.midi_input = plugin.midi_connection;
    s.sample_overviews = plugin.sample_overviews;
    s.sample_loader = plugin.sample_loader;

    // The editor's own cells.
    s.current_pattern = new_shared_index(engine.current_pattern->load(std::memory_order_relaxed));
    // At start no song block is being edited.
    s.edited_song_block = new_shared_index(NO_SONG_BLOCK);
    s.file_results = std::make_shared<FileResultQueue>();
    s.layer_clipboard = std::make_shared<Guarded<std::optional<ParsedPatch>>>();
    s.host_sample_rate = std::make_shared<Guarded<float>>(engine.sample_rate);
    s.slice_markers = std::make_shared<Guarded<SliceMarkers>>();

    // load_settings is called here, once per build, and its result and the saver go into the
    // sound-generator state together.
    s.sound_generator = sound_generator_state_from(services.load_settings(), services.save_settings);

    s.about_open = new_shared_flag(false);
    s.song_dirty = new_shared_flag(false);
    // Export starts idle and not running, with no status text.
    s.export_progress = std::make_shared<std::atomic<std::uint32_t>>(EXPORT_IDLE);
    s.export_running = new_shared_flag(false);
    s.export_status = std::make_shared<Guarded<std::optional<std::string>>>();

    // The bridge gets the same metrics handle that the state keeps in kalidraw_metrics, so both
    // refer to one set of counters.
    s.kalidraw = spawn_kalidraw_bridge(services.bridge_config(), plugin.metrics);
    *s.draw_config.lock() = default_draw_config();

    s.ui_scale = std::make_shared<Guarded<float>>(INITIAL_UI_SCALE);
    s.zoom_request = std::make_shared<Guarded<std::optional<float>>>();
    s.auto_scale_off = new_shared_flag(false);

    s.channel_names = std::make_shared<Guarded<ChannelNames>>();
    // The dialogs run through the runner from services, which is run_system_dialog unless the
    // caller gives another.
    s.dialogs = std::make_unique<FileDialogs>(services.file_dialog);
    return state;
}

std::unique_ptr<PluginEditor> build_editor(DrumPlugin& plugin, const EditorServices& services) {
    // The parameters are passed alongside the state, which already holds its own clone of the same
    // handle.
    return std::make_unique<VarekEditor>(plugin.params, build_editor_state(plugin, services));
}

}  // namespace varek
