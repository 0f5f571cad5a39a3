#include "engine/offline/offline_renderer.h"

#include <algorithm>
#include <optional>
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

std::optional<PatternSet> copy_patterns(Guarded<PatternSet>& live) {
    auto lock = live.lock();
    if (lock.abandoned()) {
        log_message(LogLevel::Warning, "Failed to lock patterns during offline setup");
        return std::nullopt;
    }
    return *lock;
}

// The song alone: the export always plays the song chain, never the pattern chain.
std::optional<Song> copy_song(Guarded<Song>& live) {
    auto song = live.lock();
    if (song.abandoned()) return std::nullopt;
    return *song;
}

void publish_song(const Song& song, const SongBufferInput& input) {
    auto buffer = input->lock();
    buffer->input_buffer() = SongSnapshot{song, {}};
    buffer->publish();
}

// Decodes every slot's file again. A file deleted since it was loaded
// leaves the slot empty without a word.
std::vector<AudioCommand> load_samples(SamplePaths& samples) {
    AudioCommandQueue decoded;
    for (const SlotSampleFailure& failure : queue_slot_samples(samples, decoded)) {
        if (!failure.missing)
            log_message(LogLevel::Warning, "Failed to load sample for export: " + failure.error);
    }
    std::vector<AudioCommand> loads;
    AudioCommand command;
    while (decoded.try_dequeue(command)) loads.push_back(std::move(command));
    return loads;
}

std::array<float, ENGINE_CHANNELS> voice_rates(float rate, const RenderedChannels& rendered) {
    std::array<float, ENGINE_CHANNELS> rates{};
    for (std::size_t c = 0; c < ENGINE_CHANNELS; ++c)
        rates[c] = rendered[c] ? rate : std::min(rate, UNRENDERED_VOICE_RATE);
    return rates;
}

}  // namespace

void OfflineRenderer::build_engine(const RenderedChannels& rendered) {
    auto [pattern_in, pattern_output] = make_pattern_buffer();
    pattern_input = std::move(pattern_in);
    if (pattern_copy) publish_patterns(pattern_input, *pattern_copy);

    auto [song_in, song_output] = make_song_buffer();
    song_input = std::move(song_in);
    if (song_copy) publish_song(*song_copy, song_input);

    // Dropping the receiver at the end of set-up makes every send fail.
    auto [song_edit_tx, song_edit_rx] = make_song_edit_channel(UNUSED_SONG_EDIT_CAPACITY);

    engine = std::make_unique<SynthEngine>(sample_rate,
                                           SynthEngineHandles{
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
                                           },
                                           voice_rates(sample_rate, rendered));
    // The master compressor and limiter run at the render rate like the
    // voices (what SynthEngine::set_sample_rate does, for the voices that render).
    engine->sample_rate = sample_rate;
    engine->compressor.set_sample_rate(sample_rate);
    engine->limiter.set_sample_rate(sample_rate);
    for (std::size_t c = 0; c < ENGINE_CHANNELS; ++c)
        if (rendered[c]) engine->voices[c].set_sample_rate(sample_rate);
    engine->split.rendered = rendered;
    engine->force_playing = true;
    // No shared pattern set: randomization changes the renderer's copy only.
    for (const AudioCommand& load : sample_loads) command_sender->enqueue(load);
}

OfflineRenderer::OfflineRenderer(std::shared_ptr<PluginParams> live_params, SongStore live_song,
                                 SharedPatternSet live_patterns, float rate, const RenderedChannels& rendered)
    : command_sender(std::make_shared<AudioCommandQueue>()),
      params(std::move(live_params)),
      song_store(std::move(live_song)),
      pattern_copy(copy_patterns(*live_patterns)),
      song_copy(copy_song(*song_store)),
      sample_rate(rate) {
    sample_loads = load_samples(*params->sample_paths);
    build_engine(rendered);
    // The globals as the process entry writes them once per block, taken
    // once; the global morph first, since the snapshot blends each channel's
    // layers by its voice's morph. No channel waits for a MIDI arm.
    write_engine_globals(*params, *engine);
    engine->midi_gate_mode = false;
    ParamChangeList unused_changes = make_param_change_list();
    snapshot_voice_params(*params, engine->voices, false, unused_changes);
}

OfflineRenderer::OfflineRenderer(const OfflineRenderer& source, const RenderedChannels& rendered)
    : command_sender(std::make_shared<AudioCommandQueue>()),
      params(source.params),
      song_store(source.song_store),
      pattern_copy(source.pattern_copy),
      song_copy(source.song_copy),
      sample_loads(source.sample_loads),
      sample_rate(source.sample_rate) {
    build_engine(rendered);
    engine->split.mixes = false;
    copy_engine_globals(*source.engine, *engine);
    for (std::size_t c = 0; c < ENGINE_CHANNELS; ++c)
        engine->voices[c].apply_params(source.engine->voices[c].params);
    engine->tick_limit = source.engine->tick_limit;
    engine->random = source.engine->random;
}

}  // namespace varek
