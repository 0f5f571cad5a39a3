#pragma once
// A private copy of the instrument for one audio export: its own engine with
// its own copies of the song and the 13 patterns, its own channel flags and
// command queue, and voices holding the channels' current sounds and
// samples. The live engine, the editor and the user's pattern set go on
// untouched while it renders; nothing it does reaches them.
//
// What the copy starts from: song mode on, recording and fill off, every
// channel enabled, none muted or soloed, nothing queued, at the start of
// the song; live mute, solo, enables and the playing position play no part
// (song automation can still mute and solo, in the copy's own flags). The
// global parameters (but the tempo, which export_wav hands to every block)
// are taken once here: later edits do not reach a running export.

#include <array>
#include <memory>
#include <vector>

#include "engine/synth/audio_command.h"
#include "engine/synth/engine_globals.h"
#include "engine/synth/synth_engine.h"
#include "engine/voice/layer_morph.h"
#include "models/pattern_set.h"
#include "models/song_store.h"
#include "params/plugin_params.h"

namespace varek {

// The channels an engine renders, by channel index.
using RenderedChannels = std::array<bool, ENGINE_CHANNELS>;
inline constexpr RenderedChannels ALL_CHANNELS{true, true, true, true, true, true, true, true};
inline constexpr RenderedChannels NO_CHANNELS{};

// What another renderer of the same export starts from: all that the first
// one took from the live instrument, and its engine's state before it
// rendered anything.
struct OfflineRendererSeed {
    std::shared_ptr<PluginParams> params;
    SongStore song_store;
    std::shared_ptr<const PatternSet> pattern_copy;
    std::shared_ptr<const Song> song_copy;
    std::vector<AudioCommand> sample_loads;
    float sample_rate = 44100.f;
    EngineGlobals globals;
    // Every channel's record, blended at the global morph, and the values
    // it was blended from, which its voice blends again wherever its own
    // morph moves (a step's morph, modulation, the song's automation).
    std::array<VoiceParams, ENGINE_CHANNELS> voice_params{};
    std::array<BlendReadings, ENGINE_CHANNELS> readings{};
    std::uint64_t tick_limit = 0;
    TickRandom random;
};

// Export thread. What a renderer of the live state at `sample_rate` starts
// from: the pattern set and the song copied under their locks (blocking),
// the sample files of the 16 slots decoded again (the sample-path lock held
// only to copy the paths), the globals, every channel's parameters (read
// once, layers A and B morphed) and the sequencer's draws (seeded from the
// system); no tick limit. Cannot fail: an abandoned pattern set leaves 13 default
// patterns (with a log line), an abandoned song an empty one, a missing
// sample file an empty slot, an undecodable one an empty slot and a log line.
OfflineRendererSeed take_offline_seed(std::shared_ptr<PluginParams> params, SongStore song_store,
                                      SharedPatternSet patterns, float sample_rate);

struct OfflineRenderer {
    // Export thread. A renderer of the live state (take_offline_seed) that
    // mixes. `rendered`: the channels whose voices the engine renders (see
    // engine/synth/channel_split.h); the others' voices hold no memory
    // (engine/voice/voice_memory.h) and never render.
    OfflineRenderer(std::shared_ptr<PluginParams> params, SongStore song_store, SharedPatternSet patterns,
                    float sample_rate, const RenderedChannels& rendered = ALL_CHANNELS);

    // Export thread or an export worker. A private copy of the instrument
    // playing exactly what `seed` holds (engine, voices, compressor and
    // limiter at its rate; its samples queued for the engine's first block)
    // and rendering the voices of `rendered`. Only reads `seed`, so several
    // threads may build from one at once. Without `mixes` it mixes nothing:
    // its channels' frames come out of process_offline's channel outputs.
    OfflineRenderer(const OfflineRendererSeed& seed, const RenderedChannels& rendered, bool mixes);

    OfflineRenderer(const OfflineRenderer&) = delete;
    OfflineRenderer& operator=(const OfflineRenderer&) = delete;

    // Export thread, before the engine renders anything: what another
    // renderer of the same export starts from.
    OfflineRendererSeed seed() const;

    // Export thread, between blocks: the engine renders the voices of
    // `rendered` from now on and takes the other channels' frames from
    // split.input_l and input_r. A channel it starts rendering gets its
    // memory (it must not have been passed over before: its voice would
    // have missed what played meanwhile).
    void render_channels(const RenderedChannels& rendered);

    // Driven with SynthEngine::process_offline on the export thread.
    std::unique_ptr<SynthEngine> engine;
    // The writing end of the engine's command queue.
    std::shared_ptr<AudioCommandQueue> command_sender;
    // The live tree, only read.
    std::shared_ptr<PluginParams> params;
    // The live song store, kept for the renderer's life and not used after set-up.
    SongStore song_store;
    // The writing sides of the engine's own pattern and song buffers.
    PatternBufferInput pattern_input;
    SongBufferInput song_input;
    // What the engine was given, kept for second copies (which share them):
    // the pattern set and the song as copied (none when their lock was
    // abandoned) and the decoded samples.
    std::shared_ptr<const PatternSet> pattern_copy;
    std::shared_ptr<const Song> song_copy;
    std::vector<AudioCommand> sample_loads;
    float sample_rate;

private:
    // The engine and its buffers, from the copies above.
    void build_engine(const RenderedChannels& rendered);
    // The memories the rendered voices' records may run, at every morph
    // their voices may play (engine/voice/voice_memory.h), once the
    // records are in.
    void allocate_voice_memory();
    // The engine follows only the channels that key a rendered voice: the
    // copy shows no meters. Once the records are in.
    void follow_side_chain_keys();
};

}  // namespace varek
