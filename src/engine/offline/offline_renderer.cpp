#include "engine/offline/offline_renderer.h"

#include <algorithm>
#include <array>
#include <bit>
#include <limits>
#include <string>
#include <utility>

#include "engine/synth/engine_globals.h"
#include "engine/synth/moved_params.h"
#include "engine/synth/slot_sample_loading.h"
#include "engine/synth/song_edit_channel.h"
#include "engine/voice/layer_morph.h"
#include "framework/log.h"

namespace varek {
namespace {

// The renderer records nothing: its song edits go nowhere.
constexpr std::size_t UNUSED_SONG_EDIT_CAPACITY = 1;

std::shared_ptr<const PatternSet> copy_patterns(Guarded<PatternSet>& live) {
    auto lock = live.lock();
    if (lock.abandoned()) {
        log_message(LogLevel::Warning, "Failed to lock patterns during offline setup");
        return nullptr;
    }
    return std::make_shared<const PatternSet>(*lock);
}

// The song alone: the export always plays the song chain, never the pattern chain.
std::shared_ptr<const Song> copy_song(Guarded<Song>& live) {
    auto song = live.lock();
    if (song.abandoned()) return nullptr;
    return std::make_shared<const Song>(*song);
}

// What the renderer's pattern buffer holds: the engine takes its patterns
// straight from the copy, so the buffer's slots need no steps.
const PatternSet& stepless_patterns() {
    static const PatternSet set = [] {
        PatternSet s;
        for (Pattern& pattern : s.patterns)
            for (ChannelPattern& channel : pattern.channels) channel.steps = {};
        return s;
    }();
    return set;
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

}  // namespace

void OfflineRenderer::build_engine(const RenderedChannels& rendered) {
    auto [pattern_in, pattern_output] = PatternBuffer::make(stepless_patterns());
    pattern_input = std::make_shared<Guarded<PatternBuffer::Input>>(std::move(pattern_in));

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
                                           NO_VOICE_MEMORY);
    // What SynthEngine::set_sample_rate does; the voices, all alike, so that
    // any of them may render later (render_channels).
    engine->sample_rate = sample_rate;
    engine->compressor.set_sample_rate(sample_rate);
    engine->limiter.set_sample_rate(sample_rate);
    for (Voice& voice : engine->voices) voice.set_sample_rate(sample_rate);
    engine->split.rendered = rendered;
    engine->force_playing = true;
    // The copy, taken over as the first block would take it from the
    // buffer; whatever is published later is ignored (an abandoned set
    // leaves the engine's 13 default patterns).
    if (pattern_copy) engine->patterns = pattern_copy->patterns;
    engine->patterns_synced = true;
    // No shared pattern set: randomization changes the renderer's copy only.
    for (const AudioCommand& load : sample_loads) command_sender->enqueue(load);
}

OfflineRendererSeed take_offline_seed(std::shared_ptr<PluginParams> live_params, SongStore live_song,
                                      SharedPatternSet live_patterns, float rate) {
    OfflineRendererSeed seed{std::move(live_params),
                             std::move(live_song),
                             copy_patterns(*live_patterns),
                             nullptr,
                             {},
                             rate,
                             {},
                             {},
                             {},
                             std::numeric_limits<std::uint64_t>::max(),
                             TickRandom::from_system()};
    seed.song_copy = copy_song(*seed.song_store);
    seed.sample_loads = load_samples(*seed.params->sample_paths);
    // The globals as the process entry writes them once per block, taken
    // once; every voice starts from its channel's layers blended by the
    // global morph, and keeps what they were blended from for its own
    // morphs. No channel waits for a MIDI arm.
    seed.globals = read_engine_globals(*seed.params);
    seed.globals.midi_gate_mode = false;
    for (std::size_t c = 0; c < ENGINE_CHANNELS; ++c)
        seed.voice_params[c] =
            morph_channel_params(seed.params->channels[c], seed.globals.morph, seed.readings[c]);
    return seed;
}

OfflineRenderer::OfflineRenderer(std::shared_ptr<PluginParams> live_params, SongStore live_song,
                                 SharedPatternSet live_patterns, float rate, const RenderedChannels& rendered)
    : OfflineRenderer(
          take_offline_seed(std::move(live_params), std::move(live_song), std::move(live_patterns), rate),
          rendered, true) {}

OfflineRenderer::OfflineRenderer(const OfflineRendererSeed& seed, const RenderedChannels& rendered,
                                 bool mixes)
    : command_sender(std::make_shared<AudioCommandQueue>()),
      params(seed.params),
      song_store(seed.song_store),
      pattern_copy(seed.pattern_copy),
      song_copy(seed.song_copy),
      sample_loads(seed.sample_loads),
      sample_rate(seed.sample_rate) {
    build_engine(rendered);
    engine->split.mixes = mixes;
    put_engine_globals(seed.globals, *engine);
    for (std::size_t c = 0; c < ENGINE_CHANNELS; ++c) {
        Voice& voice = engine->voices[c];
        // As a live block snapshot leaves it: where the voice's morph moves
        // away from the global one, the voice blends the same values again
        // at its own morph, as a live voice does.
        voice.blended = BlendedRecord{.channel = &params->channels[c],
                                      .values_written = 0,
                                      .morph_bits = std::bit_cast<std::uint32_t>(seed.globals.morph),
                                      .record = seed.voice_params[c],
                                      .values = seed.readings[c]};
        voice.apply_params(seed.voice_params[c]);
    }
    engine->tick_limit = seed.tick_limit;
    engine->random = seed.random;
    allocate_voice_memory();
    follow_side_chain_keys();
}

OfflineRendererSeed OfflineRenderer::seed() const {
    OfflineRendererSeed s{params,
                          song_store,
                          pattern_copy,
                          song_copy,
                          sample_loads,
                          sample_rate,
                          take_engine_globals(*engine),
                          {},
                          {},
                          engine->tick_limit,
                          engine->random};
    for (std::size_t c = 0; c < ENGINE_CHANNELS; ++c) {
        s.voice_params[c] = engine->voices[c].params;
        s.readings[c] = engine->voices[c].blended.values;
    }
    return s;
}

void OfflineRenderer::render_channels(const RenderedChannels& rendered) {
    engine->split.rendered = rendered;
    allocate_voice_memory();
    follow_side_chain_keys();
}

void OfflineRenderer::allocate_voice_memory() {
    // Nothing moves an export's records but its own lanes and automation.
    static const Song NO_SONG;
    const ChannelMovedParams moved = sequencer_moved_params(
        pattern_copy ? std::span<const Pattern>(pattern_copy->patterns) : std::span<const Pattern>(),
        song_copy ? *song_copy : NO_SONG);
    for (std::size_t c = 0; c < ENGINE_CHANNELS; ++c) {
        Voice& voice = engine->voices[c];
        if (!engine->split.rendered[c]) continue;
        // A voice whose morph a step, the song or its modulation moves may
        // play any blend of its layers: the blends at both ends cover every
        // one. Any other plays its record's.
        const BlendedRecord& blended = voice.blended;
        const std::array<VoiceParams, 2> ends{blend_readings(*blended.channel, blended.values, 0.f),
                                              blend_readings(*blended.channel, blended.values, 1.f)};
        const bool morph_moves =
            moved[c].test(lane_param_id(LaneParam::Morph)) || modulation_reaches(ends, LaneParam::Morph);
        voice.allocate_memory(morph_moves ? voice_memory_needed(ends, moved[c])
                                          : voice_memory_needed(voice.params, moved[c]));
    }
}

void OfflineRenderer::follow_side_chain_keys() {
    ChannelSplit& split = engine->split;
    split.followed = {};
    for (std::size_t c = 0; c < ENGINE_CHANNELS; ++c) {
        const std::uint8_t source = engine->voices[c].params.sc_source;
        if (split.rendered[c] && source >= 1 && source <= ENGINE_CHANNELS) split.followed[source - 1] = true;
    }
}

}  // namespace varek
