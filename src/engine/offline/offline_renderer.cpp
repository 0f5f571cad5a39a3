#include "engine/offline/offline_renderer.h"

#include <string>
#include <utility>

#include "engine/synth/block_snapshot.h"
#include "engine/synth/engine_globals.h"
#include "engine/synth/slot_sample_loading.h"
#include "engine/synth/song_edit_channel.h"
#include "framework/log.h"

namespace varek {
namespace {

// The renderer records nothing: its song edits go nowhere.
constexpr std::size_t UNUSED_SONG_EDIT_CAPACITY = 1;

void copy_patterns(Guarded<PatternSet>& live, const PatternBufferInput& input) {
    auto lock = live.lock();
    if (lock.abandoned()) {
        log_message(LogLevel::Warning, "Failed to lock patterns during offline setup");
        return;
    }
    publish_patterns(input, *lock);
}

// The song alone: the export always plays the song chain, never the pattern chain.
void copy_song(Guarded<Song>& live, const SongBufferInput& input) {
    auto song = live.lock();
    if (song.abandoned()) return;
    auto buffer = input->lock();
    buffer->input_buffer() = SongSnapshot{*song, {}};
    buffer->publish();
}

// Decodes every slot's file again and queues it for the engine's first
// block. A file deleted since it was loaded leaves the slot empty without a
// word.
void queue_samples(SamplePaths& samples, AudioCommandQueue& commands) {
    for (const SlotSampleFailure& failure : queue_slot_samples(samples, commands)) {
        if (!failure.missing)
            log_message(LogLevel::Warning, "Failed to load sample for export: " + failure.error);
    }
}

}  // namespace

OfflineRenderer::OfflineRenderer(std::shared_ptr<PluginParams> live_params, SongStore live_song,
                                 SharedPatternSet live_patterns, float sample_rate)
    : command_sender(std::make_shared<AudioCommandQueue>()),
      params(std::move(live_params)),
      song_store(std::move(live_song)) {
    auto [pattern_in, pattern_output] = make_pattern_buffer();
    pattern_input = std::move(pattern_in);
    copy_patterns(*live_patterns, pattern_input);

    auto [song_in, song_output] = make_song_buffer();
    song_input = std::move(song_in);
    copy_song(*song_store, song_input);

    // Dropping the receiver at the end of set-up makes every send fail.
    auto [song_edit_tx, song_edit_rx] = make_song_edit_channel(UNUSED_SONG_EDIT_CAPACITY);

    engine =
        std::make_unique<SynthEngine>(sample_rate, SynthEngineHandles{
                                                       .pattern_input = std::move(pattern_output),
                                                       .command_rx = command_sender,
                                                       .current_pattern = new_shared_index(0),
                                                       .queued_pattern = new_shared_index(0),
                                                       .song_input = std::move(song_output),
                                                       .song_mode = new_shared_flag(true),
                                                       .record_switch = new_shared_flag(false),
                                                       .song_edit_tx = std::move(song_edit_tx),
                                                       .song_index = new_shared_index(0),
                                                       .current_step = new_shared_index(0),
                                                       .mute = new_channel_flags(false),
                                                       .solo = new_channel_flags(false),
                                                       .enable = new_channel_flags(true),
                                                       .queued_enable = new_channel_enable_requests(),
                                                       .fill = new_shared_flag(false),
                                                       .channel_meters = std::make_shared<ChannelMeters>(),
                                                       .metrics = std::make_shared<KalidrawMetrics>(),
                                                   });
    // The master compressor and limiter run at the render rate like the voices.
    engine->set_sample_rate(sample_rate);
    engine->force_playing = true;
    // No shared pattern set: randomization changes the renderer's copy only.

    // The globals as the process entry writes them once per block, taken
    // once; the global morph first, since the snapshot blends each channel's
    // layers by its voice's morph. No channel waits for a MIDI arm.
    write_engine_globals(*params, *engine);
    engine->midi_gate_mode = false;
    queue_samples(*params->sample_paths, *command_sender);
    ParamChangeList unused_changes = make_param_change_list();
    snapshot_voice_params(*params, engine->voices, false, unused_changes);
}

}  // namespace varek
